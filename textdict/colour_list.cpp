/*
 * Turns edits of the colour list into changes of a ColourFormat, and turns its entries back into
 * the list's cells. A clicked colour is appended with the default tolerance. Each colour is
 * written as upper-case hex, or a grey level as "#" and a decimal. A typed tolerance is checked
 * and written into one colour. None of these functions writes the format text; the window rewrites
 * it afterwards from the changed format, so a refused edit leaves both untouched.
 */
#include "textdict/colour_list.h"

#include <algorithm>

namespace {

// Accepts hex digits in either case and returns -1 for any other character, which is how ParseHex
// refuses a whole text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes exactly `digits` digits, most significant first, and drops any bits above them:
// Hex(0x1FF, 2) gives "FF" and Hex(0x10, 2) gives "10".
std::string Hex(uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(static_cast<size_t>(digits), '0');
    for (int i = 0; i < digits; ++i) text[i] = kDigits[(value >> (4 * (digits - 1 - i))) & 0xF];
    return text;
}

// An empty text gives 0 because the loop never runs, so callers reject empty input before calling
// this.
std::optional<uint32_t> ParseHex(const std::string& text) {
    uint32_t value = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
}

}  // namespace

bool AddClickedColour(ColourFormat& format, uint32_t rgb) {
    // Only the low 24 bits take part, so a pixel's top byte never makes a known colour look new.
    rgb &= 0xFFFFFF;
    if (format.colours.size() >= kMaxFormatColours) return false;
    // Grey entries are left out of the comparison, so a colour whose value equals a grey level
    // still joins the list.
    const bool known = std::any_of(format.colours.begin(), format.colours.end(),
                                   [&](const FormatColour& c) { return !c.grey && c.colour == rgb; });
    if (known) return false;
    FormatColour colour;
    colour.colour = rgb;
    colour.toleranceRed = colour.toleranceGreen = colour.toleranceBlue = kDefaultTolerance;
    format.colours.push_back(colour);
    return true;
}

std::string ColourCell(const FormatColour& colour) {
    if (colour.grey) return "#" + std::to_string(colour.level);
    return Hex(colour.colour, 6);
}

std::string ToleranceCell(const FormatColour& colour) {
    if (colour.grey) return std::to_string(colour.toleranceGrey);
    return Hex(static_cast<uint32_t>(colour.toleranceRed), 2) +
           Hex(static_cast<uint32_t>(colour.toleranceGreen), 2) +
           Hex(static_cast<uint32_t>(colour.toleranceBlue), 2);
}

bool SetTolerance(FormatColour& colour, const std::string& typed) {
    if (typed.empty()) return false;
    if (colour.grey) {
        // At most three decimal digits keeps stoi from throwing or going negative; "256" passes
        // this test and is refused by the range check below.
        if (typed.size() > 3 ||
            !std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        const int value = std::stoi(typed);
        if (value > 255) return false;
        colour.toleranceGrey = value;
        return true;
    }
    // The lengths accepted are 1, 2 or 6: "8" sets every channel to 8, and "0A1020" gives red
    // 0x0A, green 0x10 and blue 0x20.
    if (typed.size() > 2 && typed.size() != 6) return false;
    const std::optional<uint32_t> value = ParseHex(typed);
    if (!value) return false;
    // One or two hex digits are at most 0xFF, so the value fits every channel unchanged.
    if (typed.size() <= 2) {
        colour.toleranceRed = colour.toleranceGreen = colour.toleranceBlue = static_cast<int>(*value);
    } else {
        colour.toleranceRed = static_cast<int>(*value >> 16);
        colour.toleranceGreen = static_cast<int>((*value >> 8) & 0xFF);
        colour.toleranceBlue = static_cast<int>(*value & 0xFF);
    }
    return true;
}

std::string ToleranceProblem(const std::string& typed) {
    return "容差“" + typed +
           "”无法识别：颜色的容差写六位十六进制（如 101010）或两位（各通道相同），灰度的容差写 0–255。";
}
