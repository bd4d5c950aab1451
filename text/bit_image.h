// A binarised range or a glyph: one byte a pixel, 1 for a text pixel and 0
// for background, rows top-down. The text engine packs it into machine
// words where it matches (glyph_match.h); this form is what callers draw,
// cut and compare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct BitImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bits;  // row-major, 1 = text pixel

    friend bool operator==(const BitImage&, const BitImage&) = default;
};

inline BitImage MakeBitImage(int width, int height) {
    BitImage image;
    image.width = width > 0 && height > 0 ? width : 0;
    image.height = width > 0 && height > 0 ? height : 0;
    image.bits.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
    return image;
}

inline bool BitAt(const BitImage& image, int x, int y) {
    return image.bits[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] !=
           0;
}

inline void SetBit(BitImage& image, int x, int y, bool on) {
    image.bits[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] =
        on ? 1 : 0;
}

// Set pixels of the image.
int CountBits(const BitImage& image);

// The smallest part of the image that holds all its set pixels, and where
// that part's top-left corner was; an empty image (0 × 0) when none is set.
struct TrimmedImage {
    BitImage image;
    int left = 0;
    int top = 0;
};
TrimmedImage TrimToText(const BitImage& image);

// The part of the image at (left, top) of the given size; pixels outside the
// image are background.
BitImage CropBits(const BitImage& image, int left, int top, int width, int height);
