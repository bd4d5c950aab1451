/*
 * Counts set pixels, and trims an image to its text by finding the bounding box of its set bits
 * and cutting that box out with CropBits, which treats anything outside the source as background.
 */
#include "text/bit_image.h"

#include <algorithm>

int CountBits(const BitImage& image) {
    int count = 0;
    for (std::uint8_t bit : image.bits) count += bit != 0;
    return count;
}

TrimmedImage TrimToText(const BitImage& image) {
    // The starting values sit past both ends, so any set bit pulls them inward; right stays -1
    // only when no bit is set.
    int left = image.width, right = -1, top = image.height, bottom = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!BitAt(image, x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    // Set bits at (2,1) and (4,3) give a 3 × 3 crop with left 2 and top 1.
    return {CropBits(image, left, top, right - left + 1, bottom - top + 1), left, top};
}

BitImage CropBits(const BitImage& image, int left, int top, int width, int height) {
    BitImage part = MakeBitImage(width, height);
    for (int y = 0; y < part.height; ++y) {
        for (int x = 0; x < part.width; ++x) {
            const int sx = left + x, sy = top + y;
            if (sx >= 0 && sy >= 0 && sx < image.width && sy < image.height && BitAt(image, sx, sy)) {
                SetBit(part, x, y, true);
            }
        }
    }
    return part;
}
