/*
 * Converts typed ranges and the component's answers to values and back. Parsing goes through Split
 * and ReadInt, which refuse anything but whole integers. FoundTextBox rebuilds the box of a found
 * text from the dictionary's glyphs, stepping through the text one label or one UTF-8 character at
 * a time.
 */
#include "textdict/text_results.h"

#include <algorithm>
#include <charconv>

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The whole trimmed text must be one integer: "12" gives 12, but "12a", "1 2" and "" give nothing,
// and from_chars accepts a leading minus but not a plus.
std::optional<int> ReadInt(std::string_view text) {
    text = Trim(text);
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}

// Always returns at least one part: an empty text gives one empty part and "a,,b" gives "a", "",
// "b", so field counts and empty fields survive.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

}  // namespace

std::string RangeText(const SearchRect& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) +
           "," + std::to_string(rect.bottom);
}

std::optional<SearchRect> ReadRangeText(std::string_view text) {
    const std::vector<std::string_view> parts = Split(text, ',');
    if (parts.size() != 4) return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<int> value = ReadInt(parts[i]);
        if (!value) return std::nullopt;
        values[i] = *value;
    }
    // A zero-width range such as "5,5,5,9" passes; only right before left or bottom above top is
    // refused.
    if (values[2] < values[0] || values[3] < values[1]) return std::nullopt;
    return SearchRect{values[0], values[1], values[2], values[3]};
}

std::string RangeProblem(std::string_view text) {
    return "范围“" + std::string(text) + "”无法识别：请写 左,上,右,下 四个整数，右不小于左，下不小于上。";
}

std::vector<OcrExGlyph> ParseOcrEx(std::string_view answer) {
    std::vector<OcrExGlyph> glyphs;
    if (answer.empty()) return glyphs;
    for (std::string_view part : Split(answer, '|')) {
        // The label may itself hold "$"-free text of any length; x and y
        // are the last two fields.
        const size_t second = part.rfind('$');
        if (second == std::string_view::npos || second == 0) continue;
        const size_t first = part.rfind('$', second - 1);
        if (first == std::string_view::npos || first == 0) continue;
        const std::optional<int> x = ReadInt(part.substr(first + 1, second - first - 1));
        const std::optional<int> y = ReadInt(part.substr(second + 1));
        if (!x || !y) continue;
        glyphs.push_back({std::string(part.substr(0, first)), *x, *y});
    }
    return glyphs;
}

std::vector<std::string> SplitFindTexts(std::string_view texts) {
    std::vector<std::string> out;
    for (std::string_view part : Split(texts, '|')) out.emplace_back(part);
    return out;
}

std::string FirstCharacter(std::string_view text) {
    if (text.empty()) return {};
    const auto lead = static_cast<unsigned char>(text[0]);
    // The length comes from the UTF-8 lead byte and is cut at the text's end, so a non-empty text
    // always yields at least one byte and FoundTextBox's skip always advances.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return std::string(text.substr(0, std::min(length, text.size())));
}

PieceRect FoundTextBox(std::span<const Glyph> glyphs, std::string_view text, int x, int y) {
    PieceRect box{x, y, 0, 0};
    int right = x;
    while (!text.empty()) {
        const Glyph* best = nullptr;
        for (const Glyph& glyph : glyphs) {
            // Empty labels are passed over because they would match without shortening the text;
            // on equal lengths the earlier glyph wins.
            if (glyph.label.empty() || text.substr(0, glyph.label.size()) != glyph.label) continue;
            if (best == nullptr || glyph.label.size() > best->label.size()) best = &glyph;
        }
        if (best == nullptr) {
            text.remove_prefix(FirstCharacter(text).size());
            continue;
        }
        // Glyph widths 5 and 7 give a box 13 wide; with no glyph matched the box stays 0 by 0.
        if (right > x) ++right;  // at least one column between glyphs
        right += best->bits.width;
        box.height = std::max(box.height, best->bits.height);
        text.remove_prefix(best->label.size());
    }
    box.width = right - x;
    return box;
}
