// Where dictionary glyphs match in a binarised range: every position whose
// box agrees with the glyph on at least the similarity's share of its
// pixels. recognise_reference.h finds the same matches by trying every glyph
// at every position; this finds them by skipping what cannot match:
// - glyphs of one size share their work: a position is tried only when its
//   box holds a number of text pixels that a glyph of the size could match
//   (pixel counts from a table of running sums), and only for the glyphs
//   whose own count lies that close;
// - rows of positions whose band of rows holds too few text pixels, and
//   stretches of 64 positions whose boxes hold none, are passed over whole;
// - a candidate is compared row by row, 64 pixels at a time (packed_bits),
//   until its mismatches exceed what the similarity allows.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "text/packed_bits.h"

struct GlyphHit {
    int glyph = 0;  // index into the glyphs given
    int x = 0;      // top-left corner in the range
    int y = 0;
    int agree = 0;  // pixels of the box that agree
};

// More candidate matches than this are not collected: only a similarity so
// low that glyphs match nearly everywhere comes near it, and its answer is
// noise whatever is done.
inline constexpr size_t kMaxGlyphHits = size_t{1} << 22;

// Every match of the glyphs that `use` marks (all when empty), in no
// particular order.
std::vector<GlyphHit> ScanGlyphs(const PackedBits& image, std::span<const PackedGlyph> glyphs,
                                 std::span<const bool> use, double similarity);

// The pixels of a w × h box that must agree for a match at the similarity.
int RequiredAgreement(double similarity, int area);
