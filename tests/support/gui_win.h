// Helpers for tests that drive the real windows: temporary folders, a
// started Tessel inside the test process, clicks, texts, message boxes.
#pragma once

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "ui/globals.h"

// A fresh folder under the system temporary folder, removed at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // UTF-8, with a trailing backslash.
    const std::string& Path() const { return path_; }
    std::filesystem::path FsPath() const;

private:
    std::string path_;
};

// Processes window messages for the given time.
void PumpFor(int milliseconds);
// Processes messages until the predicate holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, int timeoutMilliseconds = 5000);

// Clicks a button the way a user does (BM_CLICK), from the test thread.
void ClickButton(HWND button);

std::string TextOf(HWND hwnd);

// The middle of a window's outer rectangle, in screen coordinates.
POINT CentreOf(HWND window);

// Starts the program beside this test program (tessel.exe, the demo
// target) with its working folder there; with `tempFolder` (UTF-8) its TMP
// and TEMP point at that folder. hProcess is null when it could not start.
PROCESS_INFORMATION StartSiblingProgram(const wchar_t* exeName, const std::string& tempFolder = {});
// The same for a program anywhere, started in its own folder.
PROCESS_INFORMATION StartProgram(const std::filesystem::path& exePath, const std::string& tempFolder = {});

// The visible top-level window of `process` with this class (and this
// title, unless empty), or nullptr. Works for other processes too.
HWND FindProcessWindow(DWORD process, const wchar_t* className, std::string_view title = {});
// Waits for that window (any title) to appear; nullptr when the time is up.
HWND WaitForProcessWindow(DWORD process, const wchar_t* className, int timeoutMilliseconds = 15000);

// Command id of the item with this caption in the window's menu bar (any
// popup); 0 when there is none.
UINT MenuItemId(HWND window, const std::string& caption);
// Chooses that item as a click on it does and returns when its handler has
// run; false when there is no such item.
bool ChooseMenuItem(HWND window, const std::string& caption);
void TypeText(HWND edit, const std::string& text);

// Presses and releases a key through the system's input, as a user does,
// with Shift held when asked, and processes the messages it brings. The
// key goes to the window that has the keyboard focus.
void SendKeyPress(WORD key, bool shift = false);

// Watches for a message box of this process with the title "提示" while the
// test thread is blocked inside a handler; reads its text and closes it.
class MessageBoxWatcher {
public:
    // `answer`: the button that closes the box (IDYES for a question).
    explicit MessageBoxWatcher(int answer = IDOK);
    ~MessageBoxWatcher();
    // Text of the first message box seen, or empty when none appeared.
    std::string Text();
    bool Seen() const { return seen_; }

private:
    void Run();
    std::atomic<bool> stop_{false};
    std::atomic<bool> seen_{false};
    int answer_ = IDOK;
    std::string text_;
    std::thread thread_;
};

// The whole program inside the test process, with temporary folders:
// InitGlobals, StartUp (closing the window does not end the process),
// and at the end closes everything and FreeGlobals.
class RunningApp {
public:
    // `appDataFolder`: the roaming folder to use (a test that starts Tessel
    // twice hands in the same one); empty: a fresh one.
    explicit RunningApp(const std::string& appDataFolder = {});
    ~RunningApp();
    bool Started() const { return started_; }
    HWND Main() const;
    HWND Control(const char* name) const;
    const Folders& UsedFolders() const { return used_; }

    TempFolder work;
    TempFolder plugins;
    TempFolder desktop;
    TempFolder appData;
    TempFolder data;  // Tessel's folder under the application data

private:
    Folders used_;
    bool started_ = false;
};

std::string ReadFileText(const std::string& utf8Path);
