// The scheme library in the program: the library in use, the window
// "方案库", the name box, and the actions of the menu "方案库" and of the
// scheme grid's menu. app/ wires them to the menus.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "library/code_reader.h"
#include "library/library.h"

// The library in use. Written only here.
extern Library schemeLibrary;

// What "匹配分析" of an entry does; the library does not know the explorer,
// so whoever opens the window hands this in. `pictureBytes`: a picture
// entry's bitmap file.
using EntryAnalysis = void (*)(HWND owner, const LibraryEntry& entry, const std::string& pictureBytes);
// What "载入" of a text entry does: the window "字库" on it, which the
// library does not know either.
using TextSchemeOpener = void (*)(HWND owner, const TextScheme& scheme);

// At start: opens the library used last (noted beside the default library),
// or the default one; a message owned by `owner` tells about a corrupt or
// newer file.
void OpenStartLibrary(HWND owner);

// When the author closes the main window: the table's rows go into the
// group "上次关闭时". When the library cannot take them (it cannot be read or
// written, it is read-only, or there is none), a question says so and offers
// to keep them in another library file, to close without them, or not to
// close. False: the window stays open.
bool KeepRowsBeforeClose(HWND owner);
// When the main window goes without being closed by the author (the
// program's own end): the rows as above, with nobody to ask.
void KeepRowsAtClose();

// "保存当前方案…": the current row, or the picture page's picture when that
// page shows.
void SaveCurrentToLibrary(HWND owner);
// "保存到方案库…" of the scheme grid's menu: the current row.
void SaveRowToLibrary(HWND owner);
// "打开方案库": the window (one at a time).
HWND OpenLibraryWindow(HWND owner, EntryAnalysis analyse, TextSchemeOpener openText = nullptr);
// "保存到方案库" of the window "字库": the text scheme under a name asked for.
bool SaveTextScheme(HWND owner, const TextScheme& scheme);
// "粘贴代码": the clipboard's lines into rows (then into the library) or
// onto the picture page. `read` turns the clipboard's text into lines; the
// caller may hand in one that also knows the author's own languages.
using PastedCodeReader = PastedCode (*)(std::string_view text);
void PasteCode(HWND owner, PastedCodeReader read = ReadPastedCode);
// "打开其他方案库…" and "另存方案库为…": a file box, then the library there.
void OpenOtherLibrary(HWND owner);
void SaveLibraryAsOther(HWND owner);
// The same without the file box (tests, and the boxes' result).
void UseLibraryAt(HWND owner, const std::string& path);
// The file the author chose in "打开其他方案库…": a file that is there but is
// no library Tessel can read (another program's file, an empty one) is left
// as it is, and so is the library in use, with a message; otherwise as
// UseLibraryAt.
void OpenChosenLibrary(HWND owner, const std::string& path);
void SaveLibraryTo(HWND owner, const std::string& path);

// "载入" of an entry: a scheme into a new row, a picture onto the page
// "找图". False when nothing was loaded (the table was full).
// A text entry goes to `openText`; without one a message says where it opens.
bool LoadEntry(HWND owner, const LibraryEntry& entry, TextSchemeOpener openText = nullptr);

// The name box: asks for a name with `offered` filled in and selected, so
// Enter alone takes it. Nothing when it was cancelled.
std::optional<std::string> AskName(HWND owner, std::string_view caption, std::string_view offered);

// The window's class, for tests.
inline constexpr wchar_t kLibraryWindowClass[] = L"TesselLibraryWindow";
inline constexpr wchar_t kNameBoxClass[] = L"TesselNameBox";
