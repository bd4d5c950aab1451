// A dictionary entry taught from the screen: the binarised range trimmed to
// its text pixels, labelled with the word it shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/bit_image.h"
#include "text/glyph_dict.h"

// The glyph of the image's text pixels (trimmed); none when the image holds
// no text pixel.
std::optional<Glyph> FetchGlyph(const BitImage& image, std::string_view word);

// FetchGlyph as one dictionary line (FormatDictLine); empty when the image
// holds no text pixel, or the word cannot be a label (LabelProblem), or the
// text is larger than kMaxGlyphSide.
std::string FetchWord(const BitImage& image, std::string_view word);
