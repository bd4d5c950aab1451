/*
 * Checks the DPI scaling helpers. ScaleLength multiplies a length by dpi/96, as the cases show,
 * and rounds half away from zero. UnscaleLength undoes it at the usual scales. ScaleRect scales a
 * rectangle's edges and takes its sizes as differences of the scaled edges, so controls that touch
 * keep touching.
 */
#include <gtest/gtest.h>

#include "platform/dpi_scale.h"

namespace {

// 5 at 144 is 7.5 and becomes 8, and -5 becomes -8. A DPI of zero or below leaves the length
// unchanged.
TEST(DpiScale, LengthsRoundHalfAwayFromZero) {
    const struct {
        int value;
        int dpi;
        int expected;
    } cases[] = {
        {24, 96, 24},  {24, 144, 36}, {24, 120, 30}, {24, 168, 42},   {-12, 144, -18}, {-12, 120, -15},
        {5, 144, 8},   {-5, 144, -8}, {1, 144, 2},   {3, 120, 4},     {0, 144, 0},     {210, 144, 315},
        {10, 144, 15}, {17, 0, 17},   {17, -40, 17}, {490, 192, 980},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScaleLength(c.value, c.dpi), c.expected) << c.value << " at " << c.dpi;
    }
}

// Every value from -50 to 500 must survive the round trip, so no two lengths may scale to the same
// result at these DPIs.
TEST(DpiScale, UnscaleUndoesScaleAtCommonScales) {
    for (int dpi : {96, 120, 144, 168, 192}) {
        for (int value = -50; value <= 500; ++value) {
            ASSERT_EQ(UnscaleLength(ScaleLength(value, dpi), dpi), value) << value << " at " << dpi;
        }
    }
}

TEST(DpiScale, RectanglesAtDesignDpiStayExactlyAsTheyAre) {
    const ControlRect rects[] = {{0, 0, 0, 0}, {3, 5, 7, 11}, {104, 3, 90, 24}, {-10, -20, 30, 1}};
    for (const ControlRect& r : rects) {
        const ControlRect s = ScaleRect(r, kDesignDpi);
        EXPECT_EQ(s.left, r.left);
        EXPECT_EQ(s.top, r.top);
        EXPECT_EQ(s.width, r.width);
        EXPECT_EQ(s.height, r.height);
    }
}

TEST(DpiScale, NeighboursThatTouchKeepTouchingAtEveryScale) {
    // Odd positions and sizes, where scaling position and size separately
    // would leave gaps or overlaps of a pixel.
    for (int dpi : {120, 144, 168, 192, 110, 137}) {
        for (int left = 0; left < 40; ++left) {
            for (int width = 1; width < 40; ++width) {
                const ControlRect a = ScaleRect({left, 3, width, 5}, dpi);
                const ControlRect b = ScaleRect({left + width, 3, 9, 5}, dpi);
                ASSERT_EQ(a.left + a.width, b.left) << left << "+" << width << " at " << dpi;
            }
        }
    }
}

// Edges are scaled and sizes are taken as differences. The right edge 104 + 90 = 194 becomes 291,
// so the width is 291 - 156 = 135.
TEST(DpiScale, RectanglesGrowByTheScale) {
    const ControlRect s = ScaleRect({104, 3, 90, 24}, 144);
    EXPECT_EQ(s.left, 156);
    EXPECT_EQ(s.top, 5);  // 4.5 rounds up
    EXPECT_EQ(s.width, 135);
    EXPECT_EQ(s.height, 36);  // 27 * 1.5 = 40.5 -> 41, minus 5
}

}  // namespace
