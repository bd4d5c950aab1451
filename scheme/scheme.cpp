/*
 * Converts range texts and picture names between the forms the pages type and the forms the scheme
 * values store, by splitting and joining at commas without reading any numbers.
 */
#include "scheme/scheme.h"

std::vector<std::string> SplitNonEmpty(std::string_view text, std::string_view separator) {
    if (separator.empty()) separator = ",";
    std::vector<std::string> parts;
    size_t start = 0;
    // The loop runs once more when start reaches the end, so a trailing separator ends cleanly:
    // "a,,b," gives "a" and "b", and an empty text gives no parts.
    while (start <= text.size()) {
        const size_t next = text.find(separator, start);
        const size_t end = next == std::string_view::npos ? text.size() : next;
        if (end > start) parts.emplace_back(text.substr(start, end - start));
        if (next == std::string_view::npos) break;
        start = next + separator.size();
    }
    return parts;
}

std::string RangeToText(const SearchRange& range) {
    return std::to_string(range.left) + "," + std::to_string(range.top) + "," + std::to_string(range.right) +
           "," + std::to_string(range.bottom);
}

std::optional<std::array<std::string, 4>> SplitRangeText(std::string_view rangeText) {
    std::vector<std::string> parts = SplitNonEmpty(rangeText, ",");
    // Empty parts are dropped before counting, so "1,,2,3,4" still gives 1, 2, 3 and 4.
    if (parts.size() < 4) return std::nullopt;
    return std::array<std::string, 4>{std::move(parts[0]), std::move(parts[1]), std::move(parts[2]),
                                      std::move(parts[3])};
}

std::array<std::string, 4> RangeEditTexts(const SearchRange& range) {
    return {std::to_string(range.left), std::to_string(range.top), std::to_string(range.right),
            std::to_string(range.bottom)};
}

std::string JoinRangeEdits(std::string_view leftX, std::string_view leftY, std::string_view rightX,
                           std::string_view rightY) {
    std::string text;
    text.append(leftX).append(",").append(leftY).append(",").append(rightX).append(",").append(rightY);
    return text;
}

std::string JoinRangeEdits(const std::array<std::string, 4>& edits) {
    return JoinRangeEdits(edits[0], edits[1], edits[2], edits[3]);
}

std::array<std::string, 4> RangeEditsOfText(std::string_view rangeText) {
    std::array<std::string, 4> edits;
    size_t start = 0;
    for (size_t i = 0; i < edits.size(); ++i) {
        if (start > rangeText.size()) break;
        // Only the first three commas split; the fourth edit takes the rest, so "1,2,3,4,5" gives
        // a fourth edit "4,5".
        const size_t comma = i < 3 ? rangeText.find(',', start) : std::string_view::npos;
        const size_t end = comma == std::string_view::npos ? rangeText.size() : comma;
        edits[i] = rangeText.substr(start, end - start);
        // After the last part, start is set beyond the text so the next round breaks and leaves
        // the remaining edits empty: "1,2" fills only the first two.
        start = comma == std::string_view::npos ? rangeText.size() + 1 : comma + 1;
    }
    return edits;
}

std::string FirstPictureName(const PictureScheme& scheme) {
    return scheme.pictures.empty() ? std::string() : scheme.pictures.front();
}
