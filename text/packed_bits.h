// Binarised pixels and glyphs packed 64 to a machine word, the form the
// recognition matches on: a glyph row against a range row is one XOR and
// one population count for every 64 pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "search/search_engine.h"
#include "text/bit_image.h"
#include "text/colour_format.h"

// Rows of bits, bit k of word j standing for pixel 64 j + k. Every row has a
// zero word after its last pixel, so a 64-pixel window may start anywhere
// in the row.
struct PackedBits {
    int width = 0;
    int height = 0;
    int wordsPerRow = 0;
    std::vector<uint64_t> words;

    const uint64_t* Row(int y) const { return words.data() + static_cast<size_t>(y) * wordsPerRow; }
    uint64_t* Row(int y) { return words.data() + static_cast<size_t>(y) * wordsPerRow; }

    // The 64 pixels from x on (0 ≤ x < width).
    uint64_t Window(int y, int x) const {
        const uint64_t* row = Row(y) + (x >> 6);
        const int shift = x & 63;
        return shift == 0 ? row[0] : (row[0] >> shift) | (row[1] << (64 - shift));
    }
    bool At(int x, int y) const { return (Row(y)[x >> 6] >> (x & 63) & 1) != 0; }
};

PackedBits MakePackedBits(int width, int height);
PackedBits PackBits(const BitImage& image);

// Binarise (binarise.h) straight into the packed form.
PackedBits BinarisePacked(const PixelView& view, const SearchRect& rect, const ColourFormat& format);

// A glyph's rows as words (wordsPerRow = (width + 63) / 64, unused high
// bits zero).
struct PackedGlyph {
    int width = 0;
    int height = 0;
    int setBits = 0;
    int wordsPerRow = 0;
    std::vector<uint64_t> rows;
};

PackedGlyph PackGlyph(const BitImage& bits);

// Pixels of the glyph's box at (x, y) (inside the image) that disagree
// with it, counted row by row until they exceed `limit`: the result is
// exact when it is at most `limit`, and some value above it otherwise.
int CountMismatches(const PackedBits& image, const PackedGlyph& glyph, int x, int y, int limit);
