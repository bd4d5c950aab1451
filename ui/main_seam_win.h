// What the pages may use of the main window: its controls by name, its
// handle, its scale and its named timers. The main window attaches itself
// when it is created and detaches when it goes; without it the lookups find
// nothing and the timers do nothing. Pages include this, never app/.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

class ControlSet;

struct MainWindowSeam {
    HWND hwnd = nullptr;
    const ControlSet* controls = nullptr;
    // Starts the timer of that name at `milliseconds`, or stops it at 0.
    std::function<void(std::string_view timerName, UINT milliseconds)> setTimer;
};

// The main window, at WM_CREATE before its controls' Created handlers run.
void AttachMainWindow(MainWindowSeam seam);
// The main window when it goes; a later window already attached stays.
void DetachMainWindow(HWND hwnd);

// Lookups on the main window, for handlers.
HWND MainControl(std::string_view name);
std::string MainControlText(std::string_view name);
void SetMainControlText(std::string_view name, std::string_view text);
HWND MainHwnd();
// The main window's pages, in the order of its tabs.
enum class MainPage { Colour = 0, Picture = 1 };
// The page the tab control shows now.
MainPage ShownMainPage();
// Shows the page as a click on its tab does (the tab's change handlers run).
void ShowMainPage(MainPage page);
// The DPI the main window's controls are laid out at now (96 without it).
int MainDpi();
// Starts or stops (0) one of the main window's named timers.
void SetMainTimer(std::string_view timerName, UINT milliseconds);
