#include "net/header_texts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/ascii_text.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kCookieSeparator = "; ";
constexpr std::string_view kSetCookieName = "Set-Cookie";
constexpr std::string_view kSetCookieLabel = "Set-Cookie:";
constexpr std::string_view kQuotePlaceholder = "#引号";
constexpr std::string_view kDeletedValue = "deleted";

bool MatchesAt(std::string_view text, size_t at, std::string_view what, bool ignoreCase) {
    if (at > text.size() || what.size() > text.size() - at) {
        return false;
    }
    for (size_t i = 0; i < what.size(); ++i) {
        char a = text[at + i];
        char b = what[i];
        if (ignoreCase ? AsciiLower(a) != AsciiLower(b) : a != b) {
            return false;
        }
    }
    return true;
}

// Index of the first occurrence of `what` at or after index `from`.
size_t FindForward(std::string_view text, std::string_view what, size_t from, bool ignoreCase) {
    if (what.empty() || from > text.size() || what.size() > text.size() - from) {
        return std::string_view::npos;
    }
    for (size_t at = from; at + what.size() <= text.size(); ++at) {
        if (MatchesAt(text, at, what, ignoreCase)) {
            return at;
        }
    }
    return std::string_view::npos;
}

// Index of the last occurrence of `what` beginning at or before index `last`.
size_t FindBackward(std::string_view text, std::string_view what, size_t last, bool ignoreCase) {
    if (what.empty() || what.size() > text.size()) {
        return std::string_view::npos;
    }
    size_t at = std::min(last, text.size() - what.size());
    for (;; --at) {
        if (MatchesAt(text, at, what, ignoreCase)) {
            return at;
        }
        if (at == 0) {
            return std::string_view::npos;
        }
    }
}

// Splits at every separator, keeping empty items; an empty separator leaves
// the text whole.
std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> items;
    if (separator.empty()) {
        items.emplace_back(text);
        return items;
    }
    size_t from = 0;
    for (;;) {
        size_t at = text.find(separator, from);
        if (at == std::string_view::npos) {
            items.emplace_back(text.substr(from));
            return items;
        }
        items.emplace_back(text.substr(from, at - from));
        from = at + separator.size();
    }
}

std::string_view TrimSpaces(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with) {
    std::string result;
    size_t from = 0;
    for (;;) {
        size_t at = text.find(what, from);
        if (at == std::string_view::npos) {
            result.append(text.substr(from));
            return result;
        }
        result.append(text.substr(from, at - from));
        result.append(with);
        from = at + what.size();
    }
}

// Cookie items, trimmed, with the empty ones left out: a trailing "; " or
// "; ; " must not turn into a cookie without a name, and "a=1 ;b=2" must not
// send a value with a space in it.
std::vector<std::string> SplitCookieItems(std::string_view cookies) {
    std::vector<std::string> items;
    for (const std::string& item : Split(cookies, kCookieSeparator)) {
        std::string_view trimmed = TrimSpaces(item);
        if (!trimmed.empty()) {
            items.emplace_back(trimmed);
        }
    }
    return items;
}

// A server deletes a cookie by setting its value to "deleted"; a value that
// merely ends in "=deleted" (such as "a=b=deleted") is an ordinary value.
bool IsDeletedCookie(std::string_view item) {
    size_t equals = item.find('=');
    return equals != std::string_view::npos && TrimSpaces(item.substr(equals + 1)) == kDeletedValue;
}

void TrimCookieText(std::string& cookies) {
    cookies = std::string(TrimSpaces(cookies));
    if (!cookies.empty() && cookies.back() == ';') {
        cookies += ' ';
    }
}

// Length of the well-formed UTF-8 sequence at `at`, or 0 when the bytes there
// are not one (stray continuation byte, overlong form, surrogate, beyond
// U+10FFFF, or cut short by the end of the text).
size_t Utf8SequenceLength(std::string_view text, size_t at) {
    auto byteAt = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byteAt(at);
    size_t length = 0;
    uint8_t secondLow = 0x80;
    uint8_t secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) secondLow = 0xA0;
        if (lead == 0xED) secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) secondLow = 0x90;
        if (lead == 0xF4) secondHigh = 0x8F;
    } else {
        return 0;
    }
    if (length > text.size() - at) {
        return 0;
    }
    if (byteAt(at + 1) < secondLow || byteAt(at + 1) > secondHigh) {
        return 0;
    }
    for (size_t i = 2; i < length; ++i) {
        if (byteAt(at + i) < 0x80 || byteAt(at + i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string NormaliseHeaderNames(std::string_view text) {
    std::string result;
    for (const std::string& line : Split(text, kCrLf)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::vector<std::string> words = Split(std::string_view(line).substr(0, colon), "-");
        for (size_t i = 0; i < words.size(); ++i) {
            if (i > 0) {
                result += '-';
            }
            result += CapitaliseFirst(words[i]);
        }
        result.append(line, colon);
        result += kCrLf;
    }
    if (result.ends_with(kCrLf)) {
        result.resize(result.size() - kCrLf.size());
    }
    return result;
}

std::string CapitaliseFirst(std::string_view text) {
    std::string result(text);
    if (!result.empty() && result[0] >= 'a' && result[0] <= 'z') {
        result[0] = static_cast<char>(result[0] - 'a' + 'A');
    }
    return result;
}

std::string HeaderName(std::string_view line) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        return {};
    }
    return std::string(TrimSpaces(line.substr(0, colon)));
}

std::string HeaderValue(std::string_view line) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        return {};
    }
    return std::string(TrimSpaces(line.substr(colon + 1)));
}

std::string TextBefore(std::string_view text, std::string_view delimiter, int start, bool ignoreCase) {
    size_t found = std::string_view::npos;
    if (start >= 0) {
        size_t from = start == 0 ? 0 : static_cast<size_t>(start) - 1;
        found = FindForward(text, delimiter, from, ignoreCase);
    } else {
        // Position length + 1 + start, counted from 1; before the text when
        // the start reaches back further than the text is long.
        long long lastPosition = static_cast<long long>(text.size()) + 1 + start;
        if (lastPosition >= 1) {
            found = FindBackward(text, delimiter, static_cast<size_t>(lastPosition - 1), ignoreCase);
        }
    }
    if (found == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(0, found));
}

std::string TextBetween(std::string_view text, std::string_view left, std::string_view right, int start,
                        bool ignoreCase) {
    std::string leftText = ReplaceAll(left, kQuotePlaceholder, "\"");
    std::string rightText = ReplaceAll(right, kQuotePlaceholder, "\"");
    size_t from = start < 1 ? 0 : static_cast<size_t>(start) - 1;
    size_t leftAt = FindForward(text, leftText, from, ignoreCase);
    if (leftAt == std::string_view::npos) {
        return {};
    }
    // The right delimiter is looked for only after the whole left one, so a
    // right delimiter that also occurs inside the left one cannot match there.
    size_t valueAt = leftAt + leftText.size();
    size_t rightAt = FindForward(text, rightText, valueAt, ignoreCase);
    if (rightAt == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(valueAt, rightAt - valueAt));
}

std::string CollectResponseCookies(std::string_view responseHeaders) {
    std::string result;
    for (const std::string& line : Split(responseHeaders, kCrLf)) {
        if (TextBefore(line, ": ") != kSetCookieName) {
            continue;
        }
        // The line begins with "Set-Cookie: "; the cookie is what follows, up
        // to its first attribute. Only that leading label is removed, so a
        // value that happens to hold the label's text stays whole.
        std::string_view value = std::string_view(line).substr(kSetCookieLabel.size());
        size_t semicolon = value.find(';');
        if (semicolon != std::string_view::npos) {
            value = value.substr(0, semicolon);
        }
        value = TrimSpaces(value);
        if (value.empty()) {
            continue;
        }
        result.append(value);
        result.append(kCookieSeparator);
    }
    if (result.ends_with(kCookieSeparator)) {
        result.resize(result.size() - kCookieSeparator.size());
    }
    return result;
}

std::string MergeCookies(std::string& oldCookies, std::string& newCookies) {
    TrimCookieText(oldCookies);
    TrimCookieText(newCookies);

    // A response may set one name twice (set, then delete again, or a fresh
    // value after "deleted"); as a browser would, the later item wins, at the
    // place of the first.
    std::vector<std::string> merged;
    std::vector<std::string> mergedNames;
    for (std::string& item : SplitCookieItems(newCookies)) {
        std::string name = CookieName(item);
        int position = IndexOfItem(mergedNames, name);
        if (position > 0) {
            merged[static_cast<size_t>(position) - 1] = std::move(item);
        } else {
            mergedNames.push_back(std::move(name));
            merged.push_back(std::move(item));
        }
    }
    for (std::string& item : SplitCookieItems(oldCookies)) {
        if (!HasCookieNamed(merged, CookieName(item))) {
            merged.push_back(std::move(item));
        }
    }

    std::string result;
    for (const std::string& item : merged) {
        if (IsDeletedCookie(item)) {
            continue;
        }
        if (!result.empty()) {
            result.append(kCookieSeparator);
        }
        result.append(item);
    }
    oldCookies = RemoveDuplicateItems(result, kCookieSeparator, kSplitAtSeparator);
    return oldCookies;
}

std::string CookieName(std::string_view item) {
    size_t equals = item.find('=');
    return std::string(TrimSpaces(equals == std::string_view::npos ? item : item.substr(0, equals)));
}

bool HasCookieNamed(const std::vector<std::string>& list, std::string_view name) {
    for (const std::string& item : list) {
        if (CookieName(item) == name) {
            return true;
        }
    }
    return false;
}

std::string RemoveDuplicateItems(std::string_view text, std::string_view separator, int mode) {
    std::vector<std::string> items;
    if (mode == kSplitIntoCharacters) {
        SplitCharacters(text, items);
    } else {
        items = Split(text, separator);
    }
    std::vector<std::string> seen;
    std::string result;
    for (std::string& item : items) {
        if (IndexOfItem(seen, item) != -1) {
            continue;
        }
        if (!seen.empty()) {
            result.append(separator);
        }
        result.append(item);
        seen.push_back(std::move(item));
    }
    return result;
}

int SplitCharacters(std::string_view text, std::vector<std::string>& list) {
    list.clear();
    size_t at = 0;
    while (at < text.size()) {
        size_t length = 1;
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
            length = 2;
        } else if (static_cast<uint8_t>(text[at]) >= 0x80) {
            length = Utf8SequenceLength(text, at);
            if (length == 0) {
                length = 1;
            }
        }
        list.emplace_back(text.substr(at, length));
        at += length;
    }
    return static_cast<int>(list.size());
}

int IndexOfItem(const std::vector<std::string>& list, std::string_view text) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == text) {
            return static_cast<int>(i) + 1;
        }
    }
    return -1;
}
