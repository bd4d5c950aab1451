#include "plugin/colour_pattern.h"

#include <algorithm>
#include <cmath>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Exactly six hexadecimal digits, most significant first.
std::optional<uint32_t> ParseHex6(std::string_view text) {
    if (text.size() != 6) return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        int digit = HexDigit(c);
        if (digit < 0) return std::nullopt;
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return value;
}

ColourAllowance AllowanceOf(uint32_t rgb) {
    return {static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
            static_cast<int>(rgb & 0xFF)};
}

// "RRGGBB" or "RRGGBB-DRDGDB", the allowance widened by `widen`.
std::optional<ColourTerm> ParseTerm(std::string_view text, int widen) {
    ColourTerm term;
    std::string_view colourText = text;
    if (size_t dash = text.find('-'); dash != std::string_view::npos) {
        colourText = text.substr(0, dash);
        auto delta = ParseHex6(text.substr(dash + 1));
        if (!delta) return std::nullopt;
        term.allowance = AllowanceOf(*delta);
    }
    auto colour = ParseHex6(colourText);
    if (!colour) return std::nullopt;
    term.colour = *colour;
    term.allowance.red = std::min(255, term.allowance.red + widen);
    term.allowance.green = std::min(255, term.allowance.green + widen);
    term.allowance.blue = std::min(255, term.allowance.blue + widen);
    return term;
}

// Alternatives joined by "|", none of them empty.
bool ParseTerms(std::string_view text, int widen, ColourChoice& choice) {
    while (true) {
        size_t bar = text.find('|');
        auto term = ParseTerm(text.substr(0, bar), widen);
        if (!term) return false;
        choice.alternatives.push_back(*term);
        if (bar == std::string_view::npos) return true;
        text.remove_prefix(bar + 1);
    }
}

// Optional sign and decimal digits, no further than kMaxColourOffset.
std::optional<int> ParseOffset(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > kMaxColourOffset) return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<OffsetColour> ParseOffsetItem(std::string_view item, int widen) {
    size_t first = item.find('|');
    if (first == std::string_view::npos) return std::nullopt;
    size_t second = item.find('|', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    auto dx = ParseOffset(item.substr(0, first));
    auto dy = ParseOffset(item.substr(first + 1, second - first - 1));
    if (!dx || !dy) return std::nullopt;
    OffsetColour offset;
    offset.dx = *dx;
    offset.dy = *dy;
    if (!ParseTerms(item.substr(second + 1), widen, offset.colour)) return std::nullopt;
    return offset;
}

}  // namespace

std::optional<MultiColourScheme> ParseMultiColour(std::string_view first, std::string_view offsets,
                                                  double similarity) {
    if (std::isnan(similarity)) return std::nullopt;
    int widen = SimilarityWidening(similarity);

    MultiColourScheme scheme;
    if (!ParseTerms(first, widen, scheme.first)) return std::nullopt;
    while (!offsets.empty()) {
        size_t comma = offsets.find(',');
        std::string_view item = offsets.substr(0, comma);
        if (!item.empty()) {
            auto offset = ParseOffsetItem(item, widen);
            if (!offset) return std::nullopt;
            scheme.offsets.push_back(std::move(*offset));
        }
        if (comma == std::string_view::npos) break;
        offsets.remove_prefix(comma + 1);
    }
    return scheme;
}

std::optional<ColourAllowance> ParseAllowance(std::string_view deltaText) {
    if (deltaText.empty()) return ColourAllowance{};
    auto delta = ParseHex6(deltaText);
    if (!delta) return std::nullopt;
    return AllowanceOf(*delta);
}
