/*
 * Reads a colour-format text into a ColourFormat, writes one back as text, and decides whether a
 * pixel is text under it. ParseColourFormat trims blanks, strips the "b@" prefix, splits off the
 * separator at the first comma, then reads each "|"-separated item through ReadColour, stopping at
 * the first item it cannot read. Every refusal quotes the whole original text. IsTextPixel tries
 * the colours in order and inverts the answer for background formats.
 */
#include "text/colour_format.h"

#include <cstdio>

namespace {

constexpr std::string_view kBackgroundPrefix = "b@";

// The messages of a format that cannot be read; each names the text.
constexpr char kEmptyFormat[] = "颜色格式为空：请写出文字的颜色，如 FFFFFF-101010";
constexpr char kBadFormatHead[] = "颜色格式“";
constexpr char kNoColour[] = "”有误：没有颜色，请写出文字的颜色，如 FFFFFF-101010";
constexpr char kEmptyItem[] = "”有误：“|”之间少了颜色";
constexpr char kBadItemHead[] = "”有误：“";
constexpr char kBadItemTail[] = "”不是 RRGGBB-DRDGDB（十六进制）或 #NN-DD（灰度 0–255）形式的颜色";
constexpr char kHsvItemTail[] = "”是 HSV 形式，此版本还不能读取 HSV 颜色，请改用 RRGGBB-DRDGDB 或 #NN-DD";
constexpr char kTooManyTail[] = "”有误：最多写 10 种颜色";

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Needs exactly six hex digits of either case, read most significant first, so "FF8000" gives
// 0xFF8000.
std::optional<uint32_t> ReadHex6(std::string_view text) {
    if (text.size() != 6) return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return value;
}

// 0…255 in one to three decimal digits.
std::optional<int> ReadLevel(std::string_view text) {
    if (text.empty() || text.size() > 3) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > 255) return std::nullopt;
    return value;
}

// Splits at the first dash; a missing tolerance means 0, but a dash with nothing after it is
// refused. "#128-10" gives grey level 128 with tolerance 10; "FF8000-102030" gives colour 0xFF8000
// with red, green and blue tolerances 16, 32 and 48.
std::optional<FormatColour> ReadColour(std::string_view item) {
    FormatColour colour;
    const size_t dash = item.find('-');
    std::string_view value = item.substr(0, dash);
    std::string_view tolerance = dash == std::string_view::npos ? std::string_view() : item.substr(dash + 1);
    if (dash != std::string_view::npos && tolerance.empty()) return std::nullopt;
    if (!value.empty() && value.front() == '#') {
        colour.grey = true;
        std::optional<int> level = ReadLevel(value.substr(1));
        std::optional<int> spread = tolerance.empty() ? std::optional<int>(0) : ReadLevel(tolerance);
        if (!level || !spread) return std::nullopt;
        colour.level = *level;
        colour.toleranceGrey = *spread;
        return colour;
    }
    std::optional<uint32_t> rgb = ReadHex6(value);
    std::optional<uint32_t> spread = tolerance.empty() ? std::optional<uint32_t>(0) : ReadHex6(tolerance);
    if (!rgb || !spread) return std::nullopt;
    colour.colour = *rgb;
    colour.toleranceRed = static_cast<int>(*spread >> 16 & 0xFF);
    colour.toleranceGreen = static_cast<int>(*spread >> 8 & 0xFF);
    colour.toleranceBlue = static_cast<int>(*spread & 0xFF);
    return colour;
}

// "H.S.V" or "H.S.V-DH.DS.DV": three numbers with points between.
bool LooksLikeHsv(std::string_view item) {
    // The caller refuses empty items first, so front() always has a character; a grey item with a
    // point falls through to ReadColour and is refused there.
    return item.find('.') != std::string_view::npos && item.front() != '#';
}

// Both helpers give a result with no format and a message quoting the whole text, so every refusal
// reaches the caller the same way.
ColourFormatResult Refuse(std::string_view text, const char* tail) {
    ColourFormatResult result;
    result.message = std::string(kBadFormatHead) + std::string(text) + tail;
    return result;
}

ColourFormatResult RefuseItem(std::string_view text, std::string_view item, const char* tail) {
    ColourFormatResult result;
    result.message =
        std::string(kBadFormatHead) + std::string(text) + kBadItemHead + std::string(item) + tail;
    return result;
}

int Distance(int a, int b) { return a > b ? a - b : b - a; }

}  // namespace

ColourFormatResult ParseColourFormat(std::string_view text) {
    std::string_view body = TrimBlanks(text);
    if (body.empty()) return ColourFormatResult{std::nullopt, kEmptyFormat};
    ColourFormat format;
    // The prefix is tested after trimming, so blanks before "b@" are allowed.
    if (body.substr(0, kBackgroundPrefix.size()) == kBackgroundPrefix) {
        format.background = true;
        body.remove_prefix(kBackgroundPrefix.size());
    }
    // The separator is everything after the first comma, blanks included:
    // the author may want ", " between lines.
    const size_t comma = body.find(',');
    if (comma != std::string_view::npos) {
        // Cut from the untrimmed text rather than body, so blanks that TrimBlanks removed from the
        // end stay part of the separator; a trailing comma with nothing after it leaves no
        // separator.
        std::string_view separator = text.substr(text.find(',') + 1);
        if (!separator.empty()) format.separator = std::string(separator);
        body = body.substr(0, comma);
    }
    body = TrimBlanks(body);
    // Reached for texts such as "b@" or ",SEP" that hold no colour.
    if (body.empty()) return Refuse(text, kNoColour);
    size_t start = 0;
    while (true) {
        const size_t bar = body.find('|', start);
        std::string_view item = TrimBlanks(
            body.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        // Catches "a||b" as well as a leading or trailing bar.
        if (item.empty()) return Refuse(text, kEmptyItem);
        // Tested before ReadColour so such items get the HSV message rather than the general one.
        if (LooksLikeHsv(item)) return RefuseItem(text, item, kHsvItemTail);
        std::optional<FormatColour> colour = ReadColour(item);
        if (!colour) return RefuseItem(text, item, kBadItemTail);
        // Checked only after the item reads, so a malformed eleventh item gets its own message; a
        // valid one after ten colours refuses the text.
        if (format.colours.size() == kMaxFormatColours) return Refuse(text, kTooManyTail);
        format.colours.push_back(*colour);
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return ColourFormatResult{std::move(format), {}};
}

// The tolerance is written even when zero, and colour fields are masked to their bytes so each hex
// part has its fixed width, as in "FFFFFF-101010" or "#128-10".
std::string FormatColourFormat(const ColourFormat& format) {
    std::string text;
    if (format.background) text += kBackgroundPrefix;
    for (size_t i = 0; i < format.colours.size(); ++i) {
        const FormatColour& c = format.colours[i];
        char item[32];
        if (c.grey) {
            std::snprintf(item, sizeof item, "#%d-%d", c.level, c.toleranceGrey);
        } else {
            std::snprintf(item, sizeof item, "%06X-%02X%02X%02X", c.colour & 0xFFFFFFu, c.toleranceRed & 0xFF,
                          c.toleranceGreen & 0xFF, c.toleranceBlue & 0xFF);
        }
        if (i > 0) text += '|';
        text += item;
    }
    if (format.separator) {
        text += ',';
        text += *format.separator;
    }
    return text;
}

bool FormatColourMatches(const FormatColour& colour, uint32_t pixel) {
    const int red = static_cast<int>(pixel >> 16 & 0xFF);
    const int green = static_cast<int>(pixel >> 8 & 0xFF);
    const int blue = static_cast<int>(pixel & 0xFF);
    if (colour.grey) {
        // The mean's fraction is 0, 1/3 or 2/3, so adding 1 before dividing
        // rounds it to the nearest whole number.
        const int grey = (red + green + blue + 1) / 3;
        // Channels 10, 10, 11 give grey (31 + 1) / 3 = 10, while 10, 11, 11 give (32 + 1) / 3 =
        // 11.
        return Distance(grey, colour.level) <= colour.toleranceGrey;
    }
    // Every channel must lie within its own tolerance; a tolerance of 0 asks for an exact channel.
    return Distance(red, static_cast<int>(colour.colour >> 16 & 0xFF)) <= colour.toleranceRed &&
           Distance(green, static_cast<int>(colour.colour >> 8 & 0xFF)) <= colour.toleranceGreen &&
           Distance(blue, static_cast<int>(colour.colour & 0xFF)) <= colour.toleranceBlue;
}

bool IsTextPixel(const ColourFormat& format, uint32_t pixel) {
    bool matches = false;
    for (const FormatColour& colour : format.colours) {
        if (FormatColourMatches(colour, pixel)) {
            matches = true;
            break;
        }
    }
    // Acts as an exclusive or: under "b@", a pixel matching any colour is background and one
    // matching none is text.
    return matches != format.background;
}
