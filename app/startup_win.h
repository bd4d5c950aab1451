// Program entry pieces: the globals' lifetime and the start-up sequence.
#pragma once

#include "ui/globals.h"

// workFolder (per-user temporary folder), pluginFolder ("C:\dmdll\") and
// desktopFolder (the user's desktop), each with a trailing separator.
Folders LookUpFolders();

// Creates every global with its initial value.
void InitGlobals(const Folders& lookedUp);
// Releases every global; the main window is closed if it still exists.
void FreeGlobals();

// Settings, title texts, provisioning, MainWindow, plug-in start-up thread.
// quitOnClose: closing MainWindow ends the message loop.
bool StartUp(bool quitOnClose = true);

// Runs the event loop until MainWindow has been closed; returns the exit code.
int RunMessageLoop();
