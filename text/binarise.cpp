/*
 * Clips the rectangle to the view and sets one bit for each pixel of the clipped area that the
 * format calls text.
 */
#include "text/binarise.h"

BitImage Binarise(const PixelView& view, const SearchRect& rect, const ColourFormat& format) {
    const SearchRect clipped = ClipToView(view, rect);
    if (clipped.right < clipped.left || clipped.bottom < clipped.top) return {};
    BitImage image = MakeBitImage(clipped.right - clipped.left + 1, clipped.bottom - clipped.top + 1);
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* row =
            view.pixels + static_cast<ptrdiff_t>(clipped.top + y) * view.stride + clipped.left;
        for (int x = 0; x < image.width; ++x) {
            if (IsTextPixel(format, row[x])) SetBit(image, x, y, true);
        }
    }
    return image;
}
