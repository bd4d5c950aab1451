/*
 * Converts text between GBK and UTF-8 by way of UTF-16. GbkToUtf8 widens from code page 936 and
 * narrows to UTF-8; Utf8ToGbk does the reverse. Either returns nullopt when a step meets bytes or
 * characters it cannot convert exactly.
 */
#include <windows.h>

#include <string>

#include "text/gbk_text.h"

namespace {

constexpr UINT kGbkCodePage = 936;

std::optional<std::wstring> Widen(UINT codePage, std::string_view text) {
    // Empty input returns at once because the conversion calls treat a zero input length as an
    // error, which would turn empty text into nullopt.
    if (text.empty()) return std::wstring();
    const int size = static_cast<int>(text.size());
    // The first call only measures the output. MB_ERR_INVALID_CHARS makes any byte sequence that
    // is invalid in the code page fail the call with zero.
    const int wide = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (wide <= 0) return std::nullopt;
    std::wstring out(static_cast<size_t>(wide), L'\0');
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, out.data(), wide) != wide) {
        return std::nullopt;
    }
    return out;
}

// WC_NO_BEST_FIT_CHARS and the "default used" flag together refuse every
// character the code page has no exact byte form for.
std::optional<std::string> Narrow(UINT codePage, const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size = static_cast<int>(text.size());
    // UTF-8 output uses WC_ERR_INVALID_CHARS to refuse unpaired surrogates, and for CP_UTF8 the
    // default-used pointer must be null, so only the GBK direction can set usedDefault.
    const DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* used = codePage == CP_UTF8 ? nullptr : &usedDefault;
    const int bytes = WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr, used);
    if (bytes <= 0 || usedDefault) return std::nullopt;
    std::string out(static_cast<size_t>(bytes), '\0');
    if (WideCharToMultiByte(codePage, flags, text.data(), size, out.data(), bytes, nullptr, used) != bytes ||
        usedDefault) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<std::string> GbkToUtf8(std::string_view gbk) {
    std::optional<std::wstring> wide = Widen(kGbkCodePage, gbk);
    if (!wide) return std::nullopt;
    return Narrow(CP_UTF8, *wide);
}

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
    std::optional<std::wstring> wide = Widen(CP_UTF8, utf8);
    if (!wide) return std::nullopt;
    return Narrow(kGbkCodePage, *wide);
}
