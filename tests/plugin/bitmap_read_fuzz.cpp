// Any bytes given to the bitmap reader: it must neither crash, read out of
// bounds nor allocate more than the file could fill, and what it accepts must
// survive a write and a second read unchanged.
#include <cstdlib>

#include "plugin/bitmap_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto picture = ReadBitmap(std::span<const uint8_t>(data, size));
    if (!picture) return 0;
    if (picture->width <= 0 || picture->height <= 0 || picture->width > kMaxBitmapSide ||
        picture->height > kMaxBitmapSide ||
        picture->pixels.size() !=
            static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height)) {
        std::abort();
    }
    // Every pixel costs at least one byte of the file (the 8-bit palette
    // form; three in the 24-bit one).
    if (picture->pixels.size() > size) std::abort();

    const PixelView view = ViewOf(*picture);
    const std::vector<uint8_t> written = WriteBitmap24(view, {0, 0, picture->width - 1, picture->height - 1});
    auto again = ReadBitmap(written);
    if (!again || again->width != picture->width || again->height != picture->height ||
        again->pixels != picture->pixels) {
        std::abort();
    }
    // A picture is always found where it was cut from.
    if (picture->pixels.size() <= 4096) {
        FoundPoint p =
            FindPicture(view, {0, 0, picture->width - 1, picture->height - 1}, *picture, {}, 1.0, 4);
        if (!p.found || p.x != 0 || p.y != 0) std::abort();
    }
    return 0;
}
