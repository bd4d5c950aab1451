// UTF-8 inside, UTF-16 at the Win32 edge.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

std::wstring ToWide(std::string_view utf8);
std::string ToUtf8(std::wstring_view wide);

std::string GetWindowTextUtf8(HWND hwnd);
void SetWindowTextUtf8(HWND hwnd, std::string_view text);

// Every message box of the program: title "提示", OK only, owned by the
// window where the action happened.
void ShowMessage(HWND owner, std::string_view text);

// Replaces the clipboard's content by the text; false when the clipboard
// could not be opened.
bool SetClipboardText(HWND owner, std::string_view text);
std::string GetClipboardText(HWND owner);
