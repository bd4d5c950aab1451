// The size rules every window beside the main window keeps, checked in the
// real window at the desktop's scale (96 DPI with the other Windows tests,
// 144 DPI in the scale run, where the 1280 x 800 screen is lower than most
// windows' design).
#pragma once

#include <windows.h>

#include <functional>

// `window`, just opened for `owner`: it stands wholly on the work area of the
// owner's monitor and has a sizing border; it keeps a smallest size
// (WM_GETMINMAXINFO) that fits that work area, and at that size and at the
// size of the whole work area every control stands inside the client area,
// apart from every control it stood apart from when opened, and every label
// shows its whole text; `main` (its list or picture) is larger in both
// directions in the larger window.
void ExpectFitsTheWorkAreaAndFollowsItsSize(HWND window, HWND owner, HWND main);
// The same for a window whose main part is no control: `mainSize` measures it.
void ExpectFitsTheWorkAreaAndFollowsItsSize(HWND window, HWND owner, const std::function<SIZE()>& mainSize);
