/*
 * Builds pixel frames for tests. TestFrame fills its visible area with one colour and leaves the
 * padding after each row in a separate colour. RandomFrames takes every choice from one seeded
 * generator, so the same seed and the same calls give the same frame.
 */
#include "tests/support/test_frames.h"

#include <cstdio>

TestFrame::TestFrame(int w, int h, uint32_t fill, int padding, uint32_t paddingColour)
    : width(w), height(h), stride(w + padding), pixels(static_cast<size_t>(stride) * h, paddingColour) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) At(x, y) = fill;
    }
}

std::string Hex6(uint32_t colour) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(colour & 0xFFFFFF));
    return text;
}

TestFrame RandomFrames::Make(int w, int h, const FrameColours& colours) {
    std::vector<uint32_t> palette;
    const int count = Int(2, colours.maxColours);
    for (int i = 0; i < count; ++i) palette.push_back(static_cast<uint32_t>(Int(0, 0xFFFFFF)));
    const int padding = Int(0, 3);
    TestFrame frame(w, h, 0, padding, colours.paddingApart ? palette[0] ^ 0x808080 : palette[0]);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t c = palette[Int(0, count - 1)];
            if (Chance(colours.jitterPercent))
                c ^= static_cast<uint32_t>(Int(0, colours.jitterMax)) << (8 * Int(0, 2));
            frame.At(x, y) = c | (static_cast<uint32_t>(Int(0, 255)) << 24);
        }
    }
    return frame;
}
