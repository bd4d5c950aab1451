/*
 * Builds the packed one-bit images the glyph scan reads, with column x at bit x % 64 of word x /
 * 64 in its row. MakePackedBits allocates zeroed rows one word longer than the width needs.
 * PackBits copies a BitImage into such rows, and BinarisePacked fills them from a pixel view by
 * testing each pixel against a ColourFormat. PackGlyph packs a glyph with no spare word and counts
 * its set pixels. CountMismatches compares a packed glyph with the image at one position, stopping
 * early once the mismatches pass a limit.
 */
#include "text/packed_bits.h"

#include <bit>

PackedBits MakePackedBits(int width, int height) {
    PackedBits bits;
    // A zero or negative size gives a PackedBits with no words.
    if (width <= 0 || height <= 0) return bits;
    bits.width = width;
    bits.height = height;
    bits.wordsPerRow = (width + 63) / 64 + 1;
    bits.words.assign(static_cast<size_t>(bits.wordsPerRow) * static_cast<size_t>(height), 0);
    return bits;
}

PackedBits PackBits(const BitImage& image) {
    PackedBits bits = MakePackedBits(image.width, image.height);
    for (int y = 0; y < bits.height; ++y) {
        uint64_t* row = bits.Row(y);
        for (int x = 0; x < bits.width; ++x) {
            if (BitAt(image, x, y)) row[x >> 6] |= uint64_t{1} << (x & 63);
        }
    }
    return bits;
}

PackedBits BinarisePacked(const PixelView& view, const SearchRect& rect, const ColourFormat& format) {
    const SearchRect clipped = ClipToView(view, rect);
    // A rectangle that clips to nothing gives an empty PackedBits.
    if (clipped.right < clipped.left || clipped.bottom < clipped.top) return {};
    PackedBits bits = MakePackedBits(clipped.right - clipped.left + 1, clipped.bottom - clipped.top + 1);
    // The common formats (one colour, or one grey) get a loop of their own:
    // the whole-frame searches spend most of their time here.
    const bool single = format.colours.size() == 1 && !format.colours[0].grey;
    const FormatColour& first = format.colours.front();
    // The colour is packed with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, the
    // same layout the pixels are read with.
    const int r0 = static_cast<int>(first.colour >> 16 & 0xFF),
              g0 = static_cast<int>(first.colour >> 8 & 0xFF), b0 = static_cast<int>(first.colour & 0xFF);
    // With `background` set, the matched colours are background, so every bit is inverted to leave
    // text pixels set.
    const uint64_t flip = format.background ? ~uint64_t{0} : 0;
    for (int y = 0; y < bits.height; ++y) {
        const uint32_t* pixels =
            view.pixels + static_cast<ptrdiff_t>(clipped.top + y) * view.stride + clipped.left;
        uint64_t* row = bits.Row(y);
        for (int base = 0; base < bits.width; base += 64) {
            const int count = bits.width - base < 64 ? bits.width - base : 64;
            uint64_t word = 0;
            if (single) {
                for (int k = 0; k < count; ++k) {
                    const uint32_t p = pixels[base + k];
                    const int dr = static_cast<int>(p >> 16 & 0xFF) - r0;
                    const int dg = static_cast<int>(p >> 8 & 0xFF) - g0;
                    const int db = static_cast<int>(p & 0xFF) - b0;
                    const bool in = (dr < 0 ? -dr : dr) <= first.toleranceRed &&
                                    (dg < 0 ? -dg : dg) <= first.toleranceGreen &&
                                    (db < 0 ? -db : db) <= first.toleranceBlue;
                    word |= static_cast<uint64_t>(in) << k;
                }
            } else {
                for (int k = 0; k < count; ++k) {
                    bool in = false;
                    for (const FormatColour& colour : format.colours) {
                        if (FormatColourMatches(colour, pixels[base + k])) {
                            in = true;
                            break;
                        }
                    }
                    word |= static_cast<uint64_t>(in) << k;
                }
            }
            word ^= flip;
            // The inversion also set the bits past the last column. Masking clears them, so a
            // width of 70 keeps 6 bits in its second word.
            if (count < 64) word &= (uint64_t{1} << count) - 1;
            row[base >> 6] = word;
        }
    }
    return bits;
}

PackedGlyph PackGlyph(const BitImage& bits) {
    PackedGlyph glyph;
    glyph.width = bits.width;
    glyph.height = bits.height;
    // There is no spare word here, and the width alone decides how many words a row takes: 64
    // columns take one and 65 take two.
    glyph.wordsPerRow = (bits.width + 63) / 64;
    glyph.rows.assign(static_cast<size_t>(glyph.wordsPerRow) * static_cast<size_t>(bits.height), 0);
    for (int y = 0; y < bits.height; ++y) {
        for (int x = 0; x < bits.width; ++x) {
            if (!BitAt(bits, x, y)) continue;
            glyph.rows[static_cast<size_t>(y) * glyph.wordsPerRow + (x >> 6)] |= uint64_t{1} << (x & 63);
            ++glyph.setBits;
        }
    }
    return glyph;
}

int CountMismatches(const PackedBits& image, const PackedGlyph& glyph, int x, int y, int limit) {
    int misses = 0;
    if (glyph.wordsPerRow == 1) {
        // A mask of width 64 is built separately because shifting a 64-bit one by 64 is undefined.
        const uint64_t mask = glyph.width == 64 ? ~uint64_t{0} : (uint64_t{1} << glyph.width) - 1;
        for (int r = 0; r < glyph.height; ++r) {
            misses += std::popcount((image.Window(y + r, x) & mask) ^ glyph.rows[static_cast<size_t>(r)]);
            if (misses > limit) return misses;
        }
        return misses;
    }
    for (int r = 0; r < glyph.height; ++r) {
        const uint64_t* rows = glyph.rows.data() + static_cast<size_t>(r) * glyph.wordsPerRow;
        for (int k = 0; k < glyph.wordsPerRow; ++k) {
            const int left = glyph.width - 64 * k;
            const uint64_t mask = left >= 64 ? ~uint64_t{0} : (uint64_t{1} << left) - 1;
            misses += std::popcount((image.Window(y + r, x + 64 * k) & mask) ^ rows[k]);
        }
        // Wider glyphs test the limit after each full row, so the returned count may exceed
        // `limit` by up to one row's mismatches.
        if (misses > limit) return misses;
    }
    return misses;
}
