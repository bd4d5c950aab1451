// The built-in automation component: an in-process COM object offering, by
// IDispatch and name, the plug-in methods the program calls. It takes the
// plug-in's place where the plug-in's class cannot be created, and the rest
// of the program cannot tell the difference.
//
// Methods (names case-insensitive; every argument may come by value or by
// reference; intX and intY must come by reference to receive the position):
//   SetShowErrorMsg(show) → 1          SetParam64ToPointer() → 1
//   Ver() → kBuiltinComponentVersion   SetPath(folder) → 1
//   BindWindowEx(hwnd, display, mouse, keypad, public, mode) → 1 bound, 0 not
//   UnBindWindow() → 1
//   Capture(x1, y1, x2, y2, file) → 1 written, 0 not
//   FindMultiColor(x1, y1, x2, y2, first, offsets, sim, dir, intX, intY) → 1 found, 0 not
//   FindPic(x1, y1, x2, y2, names, delta, sim, dir, intX, intY) → index, −1 none
//   FindPicE(x1, y1, x2, y2, names, delta, sim, dir) → "index|x|y"
//   MoveTo(x, y) → 1 / 0               LeftClick() → 1 / 0
//   FindMultiColorEx(x1, y1, x2, y2, first, offsets, sim, dir) → "x,y|x,y…", "" none
//   FindPicEx(x1, y1, x2, y2, names, delta, sim, dir) → "index,x,y|index,x,y…", "" none
// Text (text/recognise.h; colour formats text/colour_format.h):
//   SetDict(index, file) → 1 / 0       UseDict(index) → 1 / 0      (indexes 0…9)
//   AddDict(index, line) → 1 / 0       SaveDict(index, file) → 1 / 0
//   GetDict(index, n) → line, ""       GetDictCount(index) → count
//   ClearDict(index) → 1 / 0           GetNowDict() → index in use
//   Ocr(x1, y1, x2, y2, format, sim) → text
//   OcrEx(x1, y1, x2, y2, format, sim) → "label$x$y|…", "" none
//   FindStr(x1, y1, x2, y2, texts, format, sim, intX, intY) → index, −1 none
//   FindStrFast(…same…) → as FindStr   FindStrEx(x1, y1, x2, y2, texts, format, sim) → "index,x,y|…"
//   FetchWord(x1, y1, x2, y2, format, word) → dictionary line, "" no text pixel
// Files are taken in the SetPath folder unless absolute.
//
// Unbound, coordinates are screen pixels. Bound, they are relative to the
// top-left corner of the bound window's outer rectangle. The object is
// free-threaded: it may be called from any thread, with or without COM
// initialised there.
#pragma once

#include <windows.h>

#include "platform/com_win.h"

// The text Ver() returns; it ends the main window's title.
inline constexpr char kBuiltinComponentVersion[] = "内置组件 1.0";

// A new component with a reference owned by the caller.
ComPtr<IDispatch> CreateBuiltinComponent();
