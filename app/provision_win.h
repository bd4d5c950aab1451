#pragma once

#include <windows.h>

#include <string>

// Makes sure the plug-in folder, the cursor files and the plug-in DLLs are in
// place; runs on the UI thread before MainWindow is shown.
void ProvisionPlugin();

// What the plug-in start-up thread is handed by the UI thread.
struct PluginStart {
    HWND mainWindow = nullptr;  // whose title shows the plug-in's version
    HWND uiCourier = nullptr;   // a window of the UI thread that runs the plug-in steps there, then goes
    std::string pluginFolder;   // where dmreg.dll and dm.dll are, trailing separator
};

// Body of the plug-in start-up thread: prepares the plug-in's loader, has the
// UI thread create the plug-in object (which the UI thread uses from then on),
// store its version in appInfo, set its path and rewrite the title.
void PluginStartThread(const PluginStart& start);

// Starts PluginStartThread on a new thread that is never joined.
void StartPluginThread();
