/*
 * Converts between the program's UTF-8 strings and the UTF-16 that Win32 calls take. On top of
 * that it reads and sets window text, shows message boxes and moves text through the clipboard,
 * converting at each call and keeping nothing between calls.
 */
#include "platform/text_win.h"

#include <vector>

namespace {
constexpr std::string_view kMessageTitle = "提示";
}

std::wstring ToWide(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    // The conversion may set the thread's last error, so it is saved and restored for callers that
    // check GetLastError afterwards.
    DWORD lastError = GetLastError();
    // The first call, with no buffer, returns the UTF-16 length needed; the second fills a string
    // of exactly that size.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    SetLastError(lastError);
    return wide;
}

std::string ToUtf8(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    DWORD lastError = GetLastError();
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string utf8(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr,
                        nullptr);
    SetLastError(lastError);
    return utf8;
}

std::string GetWindowTextUtf8(HWND hwnd) {
    int n = GetWindowTextLengthW(hwnd);
    if (n <= 0) {
        return {};
    }
    // One extra character for the terminating null GetWindowTextW writes; the string is then cut
    // to the count actually copied.
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(static_cast<size_t>(n < 0 ? 0 : n));
    return ToUtf8(text);
}

void SetWindowTextUtf8(HWND hwnd, std::string_view text) { SetWindowTextW(hwnd, ToWide(text).c_str()); }

void ShowMessage(HWND owner, std::string_view text) {
    MessageBoxW(owner, ToWide(text).c_str(), ToWide(kMessageTitle).c_str(), MB_OK);
}

bool SetClipboardText(HWND owner, std::string_view text) {
    std::wstring wide = ToWide(text);
    if (!OpenClipboard(owner)) {
        return false;
    }
    EmptyClipboard();
    bool ok = false;
    // The terminating null is copied too, as CF_UNICODETEXT text ends with one.
    size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* target = GlobalLock(memory)) {
            memcpy(target, wide.c_str(), bytes);
            GlobalUnlock(memory);
            ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        }
        // Once SetClipboardData succeeds, the clipboard owns the memory; it is freed here only on
        // failure.
        if (!ok) {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
    return ok;
}

std::string GetClipboardText(HWND owner) {
    std::string text;
    if (!OpenClipboard(owner)) {
        return text;
    }
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = ToUtf8(chars);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}
