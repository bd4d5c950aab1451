/*
 * Picks an evenly spread grid of pixels, with the row and column counts first clamped to the
 * rectangle's size.
 */
#include "search/frame_sample.h"

#include <algorithm>
#include <cstddef>

std::vector<uint32_t> SamplePixels(const PixelView& view, const SearchRect& r, int rows, int columns) {
    std::vector<uint32_t> sample;
    const int height = r.bottom - r.top + 1;
    const int width = r.right - r.left + 1;
    rows = std::min(rows, height);
    columns = std::min(columns, width);
    sample.reserve(static_cast<size_t>(rows) * static_cast<size_t>(columns));
    for (int i = 0; i < rows; ++i) {
        // Row i is the middle of the i-th of `rows` equal bands, rounded down: height 100 and 48
        // rows give top + 1 for i = 0 and top + 98 for i = 47.
        const int y = r.top + static_cast<int>((static_cast<long long>(height) * (2 * i + 1)) / (2 * rows));
        const uint32_t* row = view.pixels + static_cast<ptrdiff_t>(y) * view.stride;
        for (int j = 0; j < columns; ++j) {
            const int x =
                r.left + static_cast<int>((static_cast<long long>(width) * (2 * j + 1)) / (2 * columns));
            sample.push_back(row[x]);
        }
    }
    return sample;
}
