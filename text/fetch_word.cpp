#include "text/fetch_word.h"

// Trims the image to its set pixels and labels the result as a glyph, or writes it as one
// dictionary line through FormatDictLine.
std::optional<Glyph> FetchGlyph(const BitImage& image, std::string_view word) {
    TrimmedImage trimmed = TrimToText(image);
    if (trimmed.image.width == 0) return std::nullopt;
    return Glyph{std::string(word), std::move(trimmed.image)};
}

std::string FetchWord(const BitImage& image, std::string_view word) {
    std::optional<Glyph> glyph = FetchGlyph(image, word);
    if (!glyph) return {};
    return FormatDictLine(*glyph);
}
