// The window side of platform/window_placement.h: a tool window that opens
// wholly on the work area of its owner's monitor (beside the owner where
// there is room), can be resized and maximised, keeps a smallest size, and
// whose controls follow its client area. Every new window of the program
// beside the main window opens this way:
//
//   in WM_CREATE:   controls.SetLayout(layout); controls.Build(...);
//   in HandleMessage: if (HandleResizeMessage(Hwnd(), controls, layout, msg, lp)) ...
//   to open it:     CreateResizableWindow(window, class, caption, owner, layout);
#pragma once

#include <windows.h>

#include <string_view>

#include "platform/controls_win.h"
#include "platform/window_placement.h"
#include "platform/window_win.h"

// The style of such a window: caption, system menu, minimise and maximise
// boxes, sizing border.
inline constexpr DWORD kResizableWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME;

// Creates `window` with its client area at the layout's design size, scaled
// to the DPI of the owner's monitor (the primary's without an owner), and
// placed by PlaceBesideOwner on that monitor's work area, shrunk to it where
// it is smaller. The window is not shown. False when it could not be
// created.
bool CreateResizableWindow(WindowBase& window, const wchar_t* className, std::string_view caption, HWND owner,
                           const ResizableLayout& layout);

// For the window's HandleMessage: WM_GETMINMAXINFO keeps the smallest client
// size at the window's scale; WM_SIZE lets the controls follow. True when the
// message was one of them and is handled (the window may still act on
// WM_SIZE itself, after this).
bool HandleResizeMessage(HWND window, ControlSet& controls, const ResizableLayout& layout, UINT msg,
                         LPARAM lp);
