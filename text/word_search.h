// FindStr's texts as chains of glyph matches. A text occurs where matches
// of glyphs whose labels, joined, spell it stand one after another on a
// line: each next glyph starts right of the previous one's box, at most half
// the taller of the two glyphs' height further, its rows overlap the
// previous one's, and no text pixel lies between the two boxes (in the
// columns between them, over the rows of both). Where occurrences of one
// text overlap (their first glyphs' boxes do), only the one whose first
// glyph scores best is kept (ties as reading_order.h chooses). Only the
// glyphs a text can use take part, so the answer does not depend on the
// rest of the dictionary.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/glyph_scan.h"
#include "text/packed_bits.h"

struct TextHit {
    int index = -1;  // of the text in the list
    int x = -1;      // top-left corner of its first glyph
    int y = -1;
};

// "a|b|c" as its texts; empty parts keep their index and are never found.
std::vector<std::string> SplitTexts(std::string_view texts);

// Which labels can take part: those that are a part of one of the texts.
std::vector<bool> LabelsOfTexts(std::span<const std::string> labels, std::span<const std::string> texts);

// Every kept occurrence, top to bottom, then left to right, then by index.
std::vector<TextHit> FindTexts(const PackedBits& image, std::span<const GlyphHit> hits,
                               std::span<const PackedGlyph> glyphs, std::span<const std::string> labels,
                               std::span<const std::string> texts);

// The first kept occurrence of the first text (in list order) that occurs.
TextHit FirstText(std::span<const TextHit> found);
