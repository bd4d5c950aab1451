// What Ocr reads out of the matches: the best ones that do not overlap
// (higher score first; on equal scores the wider glyph, then the taller,
// then the one with more set pixels, then the earlier in the dictionary,
// then the upper and the more left position), grouped into lines by
// vertical overlap and each line read left to right.
#pragma once

#include <span>
#include <vector>

#include "text/glyph_scan.h"
#include "text/packed_bits.h"

struct PlacedGlyph {
    int glyph = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int agree = 0;
};

PlacedGlyph Place(const GlyphHit& hit, std::span<const PackedGlyph> glyphs);

// Whether a is chosen before b (the order above).
bool ChosenBefore(const PlacedGlyph& a, const PlacedGlyph& b);

// The lines of the chosen matches, top to bottom: a match joins the first
// line (in the order lines were begun, matches taken top to bottom) whose
// rows it overlaps, and widens that line's rows.
std::vector<std::vector<PlacedGlyph>> ReadLines(std::span<const GlyphHit> hits,
                                                std::span<const PackedGlyph> glyphs, int width, int height);

// The grouping alone, on matches already chosen.
std::vector<std::vector<PlacedGlyph>> GroupLines(std::vector<PlacedGlyph> chosen);
