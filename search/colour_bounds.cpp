/*
 * Turns a colour and its per-channel allowance into low-plus-width bounds, and packs bounds into a
 * low and a high pixel word for the vector kernels.
 */
#include "search/colour_bounds.h"

#include <algorithm>

ChannelBounds BoundsOf(uint32_t colour, const ColourAllowance& allowance) {
    const int channel[3] = {static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                            static_cast<int>(colour & 0xFF)};
    const int allow[3] = {allowance.red, allowance.green, allowance.blue};
    ChannelBounds bounds{};
    for (int i = 0; i < 3; ++i) {
        // A negative allowance acts as 0. The bounds are clamped to a byte: a channel of 250 with
        // an allowance of 10 gives low 240 and width 15.
        int a = std::clamp(allow[i], 0, 255);
        int low = std::max(0, channel[i] - a);
        int high = std::min(255, channel[i] + a);
        bounds.low[i] = static_cast<uint8_t>(low);
        bounds.width[i] = static_cast<uint8_t>(high - low);
    }
    return bounds;
}

PackedBounds Pack(const ChannelBounds& b) {
    auto byte = [](int v, int shift) { return static_cast<uint32_t>(v) << shift; };
    // The top byte runs from 0 in `low` to 0xFF in `high`, so it always lies in range.
    return {byte(b.low[0], 16) | byte(b.low[1], 8) | byte(b.low[2], 0),
            0xFF000000u | byte(b.low[0] + b.width[0], 16) | byte(b.low[1] + b.width[1], 8) |
                byte(b.low[2] + b.width[2], 0)};
}
