#include "resources/picker_icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

std::uint32_t U16(std::span<const std::uint8_t> b, size_t at) { return b[at] | (b[at + 1] << 8); }

std::uint32_t U32(std::span<const std::uint8_t> b, size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }

// One pixel of the 32 x 32 image: blue, green, red, alpha.
struct Pixel {
    std::uint8_t b, g, r, a;
    bool maskedOut;  // the AND mask leaves the screen unchanged there
};

class PickerIcon : public ::testing::Test {
protected:
    static constexpr size_t kImage = 22;  // after the directory and its one entry
    static constexpr size_t kPixels = kImage + 40;
    static constexpr size_t kMask = kPixels + 32 * 32 * 4;

    Pixel At(int x, int y) const {
        // Rows are stored bottom-up.
        size_t row = 31 - y;
        size_t at = kPixels + (row * 32 + x) * 4;
        bool masked = (bytes[kMask + row * 4 + x / 8] >> (7 - x % 8)) & 1;
        return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3], masked};
    }

    std::span<const std::uint8_t> bytes = PickerIconBytes();
};

TEST_F(PickerIcon, IsOne32x32CursorWithItsHotSpotAtTheCentre) {
    ASSERT_EQ(bytes.size(), kMask + 32 * 4);
    EXPECT_EQ(U16(bytes, 0), 0u);    // reserved
    EXPECT_EQ(U16(bytes, 2), 2u);    // cursor
    EXPECT_EQ(U16(bytes, 4), 1u);    // one image
    EXPECT_EQ(bytes[6], 32);         // width
    EXPECT_EQ(bytes[7], 32);         // height
    EXPECT_EQ(U16(bytes, 10), 16u);  // hot spot x
    EXPECT_EQ(U16(bytes, 12), 16u);  // hot spot y
    EXPECT_EQ(U32(bytes, 14), bytes.size() - kImage);
    EXPECT_EQ(U32(bytes, 18), kImage);
    // The image: colour and mask stacked, hence twice the height.
    EXPECT_EQ(U32(bytes, kImage), 40u);
    EXPECT_EQ(U32(bytes, kImage + 4), 32u);
    EXPECT_EQ(U32(bytes, kImage + 8), 64u);
    EXPECT_EQ(U16(bytes, kImage + 12), 1u);
    EXPECT_EQ(U16(bytes, kImage + 14), 32u);
    EXPECT_EQ(U32(bytes, kImage + 16), 0u);  // uncompressed
}

TEST_F(PickerIcon, IsALightBlueRingAndCrosshairOnTransparency) {
    int opaque = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            Pixel p = At(x, y);
            // The mask agrees with the alpha channel.
            EXPECT_EQ(p.maskedOut, p.a == 0) << x << "," << y;
            if (p.a == 0) {
                continue;
            }
            ++opaque;
            // Light blue: blue leads, and none of it is dark.
            EXPECT_GE(p.b, p.g) << x << "," << y;
            EXPECT_GT(p.g, p.r) << x << "," << y;
            EXPECT_GE(p.b, 0xC0) << x << "," << y;
            EXPECT_GE(p.r, 0x40) << x << "," << y;
        }
    }
    EXPECT_GT(opaque, 150);
    EXPECT_LT(opaque, 500);

    struct Spot {
        int x, y;
        bool drawn;
    };
    const Spot spots[] = {
        {0, 0, false},   {31, 0, false},  {0, 31, false},  {31, 31, false},  // corners
        {16, 16, true},                                                      // centre mark
        {16, 4, true},   {16, 28, true},  {4, 16, true},   {28, 16, true},   // ring on the arms
        {8, 8, true},    {24, 24, true},  {24, 8, true},   {8, 24, true},    // ring on the diagonals
        {16, 10, true},  {22, 16, true},                                     // crosshair arms
        {12, 12, false}, {20, 20, false}, {20, 12, false}, {12, 20, false},  // inside the ring
    };
    for (const Spot& s : spots) {
        EXPECT_EQ(At(s.x, s.y).a > 0, s.drawn) << s.x << "," << s.y;
    }
    // Symmetric about the hot spot's row and column.
    for (int d = 1; d <= 15; ++d) {
        for (int t = 1; t <= 15; ++t) {
            EXPECT_EQ(At(16 + d, 16 + t).a, At(16 - d, 16 - t).a) << d << "," << t;
            EXPECT_EQ(At(16 + d, 16 - t).a, At(16 - d, 16 + t).a) << d << "," << t;
        }
    }
}

}  // namespace
