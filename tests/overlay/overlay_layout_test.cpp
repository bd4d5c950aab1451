/*
 * Checks the overlay's pure layout helpers against worked values: hex and colour text, a midpoint
 * that floors, the stroke lists for handle marks, the range outline and the magnifier grid, the
 * magnifier's source block, footprint and placement, the rules for when it jumps sides, and text
 * relative to a capture origin. Each test feeds a table of cases to one function and prints the
 * input when a case fails. No state is shared between tests, so they can run in any order.
 */
#include "overlay/overlay_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

// The placement, clipping and jump cases are written as offsets from these, so kW - 210 means 210
// pixels in from the right edge of a 1920-wide screen.
constexpr int32_t kW = 1920;
constexpr int32_t kH = 1080;

TEST(OverlayLayout, HexTextIsEightUppercaseDigits) {
    struct Case {
        uint32_t value;
        const char* text;
    } cases[] = {
        {0, "00000000"},
        {0x0A, "0000000A"},
        {0x00FF0000, "00FF0000"},
        {0xDEADBEEF, "DEADBEEF"},
    };
    for (const auto& c : cases) EXPECT_EQ(HexText(c.value), c.text) << c.value;
}

// The text is the low 24 bits as six uppercase hex digits, highest first. A value laid out as
// 0x00BBGGRR therefore reads BBGGRR, and red, held in the low byte, comes last.
TEST(OverlayLayout, PixelColourTextReadsBlueGreenRed) {
    struct Case {
        uint32_t colour;
        const char* text;
    } cases[] = {
        {0x000000FF, "0000FF"},  // pure red
        {0x00FF0000, "FF0000"},  // pure blue
        {0x0000FF00, "00FF00"},
        {0xFF123456, "123456"},  // the top byte is not a colour
    };
    for (const auto& c : cases) EXPECT_EQ(PixelColourText(c.colour), c.text) << c.colour;
}

// HalfWay gives the floor of the true midpoint whatever the argument order. 0 and 11 give 5 from
// either side, -3 and 0 give -2 (the floor of -1.5), and the two int32 extremes give -1 (the floor
// of -0.5) without overflowing.
TEST(OverlayLayout, HalfWayFloorsEvenWhenCrossed) {
    struct Case {
        int32_t a, b, half;
    } cases[] = {
        {0, 10, 5},
        {0, 11, 5},
        {5, 5, 5},
        {10, 0, 5},
        {11, 0, 5},
        {-3, 0, -2},
        {0, -3, -2},
        {100, 301, 200},
        {301, 100, 200},
        {INT32_MIN, INT32_MAX, -1},
        {INT32_MAX, INT32_MIN, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(HalfWay(c.a, c.b), c.half) << c.a << " " << c.b;
}

TEST(OverlayLayout, HandleMarkIsFiveStrokesAroundThePoint) {
    // The mark is a 5 by 5 square centred on the point, drawn as five horizontal strokes from x -
    // 2 to x + 2 on rows y - 2 to y + 2.
    const auto strokes = HandleMarkStrokes({10, 20});
    for (int k = 0; k < 5; ++k) EXPECT_EQ(strokes[k], (Segment{{8, 18 + k}, {12, 18 + k}})) << k;
}

TEST(OverlayLayout, OutlineIsTheSameWhicheverWayTheCornersLie) {
    // With ordered corners, the two sides through the start corner come first, then the two
    // through the end corner.
    const auto ordered = RangeOutline({100, 50}, {300, 200});
    const std::array<Segment, 4> expected = {{
        {{100, 50}, {100, 200}},
        {{100, 50}, {300, 50}},
        {{300, 200}, {100, 200}},
        {{300, 200}, {300, 50}},
    }};
    EXPECT_EQ(ordered, expected);

    // Lines as unordered point pairs: the four sides of the rectangle.
    auto sides = [](std::array<Segment, 4> lines) {
        std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> out;
        for (const auto& l : lines) {
            auto a = std::make_pair(l.from.x, l.from.y);
            auto b = std::make_pair(l.to.x, l.to.y);
            out.push_back(std::minmax(a, b));
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(sides(RangeOutline({300, 200}, {100, 50})), sides(ordered));
    EXPECT_EQ(sides(RangeOutline({300, 50}, {100, 200})), sides(ordered));
}

TEST(OverlayLayout, MagnifierLinesHaveFrameWithoutTopThenGrid) {
    const auto lines = MagnifierLines(50);
    ASSERT_EQ(lines.size(), 43u);
    EXPECT_EQ(lines[0], (Segment{{50, 0}, {50, 211}}));
    EXPECT_EQ(lines[1], (Segment{{260, 210}, {260, 0}}));
    EXPECT_EQ(lines[2], (Segment{{260, 210}, {50, 210}}));
    EXPECT_EQ(lines[3], (Segment{{60, 0}, {60, 210}}));   // vertical 1
    EXPECT_EQ(lines[4], (Segment{{50, 10}, {260, 10}}));  // horizontal 1
    EXPECT_EQ(lines[41], (Segment{{250, 0}, {250, 210}}));
    EXPECT_EQ(lines[42], (Segment{{50, 200}, {260, 200}}));
    for (const auto& l : lines) EXPECT_FALSE(l.from.y == 0 && l.to.y == 0) << "no line along the top edge";
}

TEST(OverlayLayout, CentreMarksSurroundTheUnmarkedPointerCell) {
    // With the magnifier at x 40, the pointer's cell is the middle one of 21: x 140 to 149 and y
    // 100 to 109. Each mark is a 9 by 9 square starting one pixel past a grid line in a
    // neighbouring cell, so it fills exactly that cell's inside.
    const auto marks = CentreMarks(40);
    const std::array<PixelRect, 4> expected = {{
        {141, 91, 9, 9},   // above
        {131, 101, 9, 9},  // left
        {151, 101, 9, 9},  // right
        {141, 111, 9, 9},  // below
    }};
    EXPECT_EQ(marks, expected);
    // The pointer's own cell (x 140 ... 149, y 100 ... 109) stays clear, and
    // no mark touches a grid line.
    for (const auto& m : marks) {
        const bool overlapsCell =
            m.left < 150 && m.left + m.width > 140 && m.top < 110 && m.top + m.height > 100;
        EXPECT_FALSE(overlapsCell);
        // Grid lines fall every 10 pixels from the magnifier's left edge and from y 0. A remainder
        // other than 0 means the mark does not start on one.
        EXPECT_NE((m.left - 40) % 10, 0);
        EXPECT_NE(m.top % 10, 0);
    }
}

TEST(OverlayLayout, MagnifierSourceIsClippedToTheScreen) {
    // The source is the 21 by 21 block centred on the pointer, cut to the screen; the offset is
    // where the cut block starts inside the full block. At (0, 0) the block spans -10 to 10, keeps
    // 0 to 10 (11 pixels) and starts 10 in. At (kW - 5, 3) it keeps x kW - 15 to kW - 1 and y 0 to
    // 13, starting 7 rows in. At (-50, 500) every column lies left of 0, so the result is empty.
    struct Case {
        ScreenPoint p;
        MagnifierSource expected;
    } cases[] = {
        {{500, 500}, {{490, 490, 21, 21}, {0, 0}}},
        {{0, 0}, {{0, 0, 11, 11}, {10, 10}}},
        {{5, 500}, {{0, 490, 16, 21}, {5, 0}}},
        {{kW - 1, kH - 1}, {{kW - 11, kH - 11, 11, 11}, {0, 0}}},
        {{kW - 5, 3}, {{kW - 15, 0, 15, 14}, {0, 7}}},
        {{-50, 500}, {}},  // nothing of the block on the screen
    };
    for (const auto& c : cases)
        EXPECT_EQ(MagnifierSourceBlock(c.p, kW, kH), c.expected) << c.p.x << "," << c.p.y;
}

TEST(OverlayLayout, MagnifierFootprintCoversFrameAndStaysOnScreen) {
    // The footprint is the frame's 211 by 211 area at the given left, with the width cut where it
    // would pass x kW - 1. At kW - 210 one column falls off, leaving 210.
    struct Case {
        int32_t left;
        PixelRect expected;
    } cases[] = {
        {0, {0, 0, 211, 211}},
        {kW - 210, {kW - 210, 0, 210, 211}},
        {kW - 360, {kW - 360, 0, 211, 211}},
    };
    for (const auto& c : cases) EXPECT_EQ(MagnifierFootprint(c.left, kW), c.expected) << c.left;
}

TEST(OverlayLayout, PlacementByModeAndSide) {
    // Range puts the panel under the magnifier at y 210. Points puts it beside, so the pair spans
    // 360 pixels (210 for the magnifier plus 150 for the panel). On the right, the Points
    // magnifier starts at kW - 360 and the panel at kW - 150.
    struct Case {
        CaptureMode mode;
        PanelSide side;
        MagnifierPlacement expected;
    } cases[] = {
        {CaptureMode::Range, PanelSide::Left, {0, {0, 210}}},
        {CaptureMode::Range, PanelSide::Right, {kW - 210, {kW - 210, 210}}},
        {CaptureMode::Points, PanelSide::Left, {0, {210, 0}}},
        {CaptureMode::Points, PanelSide::Right, {kW - 360, {kW - 150, 0}}},
    };
    for (const auto& c : cases) EXPECT_EQ(PlaceMagnifier(c.mode, c.side, kW), c.expected);
}

TEST(OverlayLayout, JumpBlocks) {
    // The block is the area the magnifier and its panel cover on their side, bounds included. In
    // Range it reaches x 210 and y 280, in Points x 360 and y 230, mirrored from kW on the right.
    // Screenshot has no block.
    struct Case {
        CaptureMode mode;
        PanelSide side;
        ScreenPoint p;
        bool inside;
    } cases[] = {
        {CaptureMode::Range, PanelSide::Left, {210, 280}, true},
        {CaptureMode::Range, PanelSide::Left, {211, 100}, false},
        {CaptureMode::Range, PanelSide::Left, {215, 100}, false},
        {CaptureMode::Range, PanelSide::Left, {100, 281}, false},
        {CaptureMode::Range, PanelSide::Right, {kW - 210, 0}, true},
        {CaptureMode::Range, PanelSide::Right, {kW - 211, 0}, false},
        {CaptureMode::Points, PanelSide::Left, {360, 230}, true},
        {CaptureMode::Points, PanelSide::Left, {361, 0}, false},
        {CaptureMode::Points, PanelSide::Left, {100, 231}, false},
        {CaptureMode::Points, PanelSide::Right, {kW - 360, 230}, true},
        {CaptureMode::Points, PanelSide::Right, {kW / 2, 100}, false},
        {CaptureMode::Screenshot, PanelSide::Left, {0, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InJumpBlock(c.mode, c.side, c.p, kW), c.inside) << c.p.x << "," << c.p.y;
}

TEST(OverlayLayout, JumpOnlyWhenTheOtherSideIsClear) {
    // The pair moves only when the pointer is in the current side's block and not in the other
    // side's. (100, 100) sends Left to Right, but with the pair on the right the same point lies
    // outside the block, so nothing changes.
    EXPECT_EQ(JumpMagnifier(CaptureMode::Points, PanelSide::Left, {100, 100}, kW), PanelSide::Right);
    EXPECT_EQ(JumpMagnifier(CaptureMode::Points, PanelSide::Right, {100, 100}, kW), PanelSide::Right);
    EXPECT_EQ(JumpMagnifier(CaptureMode::Points, PanelSide::Right, {kW - 100, 100}, kW), PanelSide::Left);
    EXPECT_EQ(JumpMagnifier(CaptureMode::Range, PanelSide::Left, {kW / 2, 100}, kW), PanelSide::Left);
    // 500 pixels wide: x 200 lies in both blocks; the pair must not swing
    // from side to side at every move.
    EXPECT_EQ(JumpMagnifier(CaptureMode::Points, PanelSide::Left, {200, 100}, 500), PanelSide::Left);
    EXPECT_EQ(JumpMagnifier(CaptureMode::Points, PanelSide::Right, {200, 100}, 500), PanelSide::Right);
}

TEST(OverlayLayout, RelativeText) {
    // An empty origin leaves screen coordinates. Otherwise the origin's left and top are
    // subtracted, so 100 - 150 and 50 - 20 give -50,30.
    EXPECT_EQ(RelativeText({100, 50}, {}), "100,50");
    EXPECT_EQ(RelativeText({100, 50}, {150, 20, 400, 300}), "-50,30");
}

}  // namespace
