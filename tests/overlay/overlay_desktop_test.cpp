// The overlay over several monitors: what it covers, which monitor the
// pointer is on, where magnifier and panels go, and that every position
// handed back is a physical screen pixel on a real monitor.
#include <gtest/gtest.h>

#include "overlay/overlay.h"

namespace {

// Primary 1920 x 1080 at 96 DPI; a smaller monitor at 150 % to its left,
// lower down.
const std::vector<MonitorArea> kTwo = {
    {{0, 0, 1920, 1080}, 96},
    {{-1280, 56, 1280, 1024}, 144},
};
// Primary; a 125 % monitor to its left; a large 150 % monitor above the
// primary, sticking out on both sides.
const std::vector<MonitorArea> kThree = {
    {{0, 0, 1920, 1080}, 96},
    {{-1600, 180, 1600, 900}, 120},
    {{-320, -1440, 2560, 1440}, 144},
};

DesktopLayout Desktop(const std::vector<MonitorArea>& monitors) {
    return {VirtualBounds(monitors), monitors};
}

class OverlayDesktop : public testing::Test {
protected:
    OverlayState st;
    CaptureMode mode = CaptureMode::Range;

    OverlayActions Open(CaptureMode m, const std::vector<MonitorArea>& monitors, WindowBounds origin = {},
                        ScreenPoint pointer = {960, 540}) {
        mode = m;
        return OverlayOpen(st, m, Desktop(monitors), origin, {pointer, 0});
    }
    OverlayActions Move(int32_t x, int32_t y) { return OverlayPointerMove(st, mode, {{x, y}, 0}); }
    OverlayActions Down(int32_t x, int32_t y) { return OverlayLeftDown(st, mode, {x, y}); }
    OverlayActions Up(int32_t x, int32_t y) { return OverlayLeftUp(st, mode, {{x, y}, 0x00332211}); }
    OverlayActions Key(uint32_t code, int32_t x, int32_t y) {
        return OverlayKeyDown(st, mode, code, false, {{x, y}, 0x00332211});
    }
    void Drag(ScreenPoint from, ScreenPoint to) {
        Move(from.x, from.y);
        Down(from.x, from.y);
        Move(to.x, to.y);
        Up(to.x, to.y);
    }
};

TEST(DesktopLayout, VirtualScreenSurroundsEveryMonitor) {
    EXPECT_EQ(VirtualBounds(kTwo), (PixelRect{-1280, 0, 3200, 1080}));
    EXPECT_EQ(VirtualBounds(kThree), (PixelRect{-1600, -1440, 3840, 2520}));
    EXPECT_EQ(VirtualBounds({}), (PixelRect{}));
    const DesktopLayout single = SingleScreen(1280, 800);
    EXPECT_EQ(single.bounds, (PixelRect{0, 0, 1280, 800}));
    ASSERT_EQ(single.monitors.size(), 1u);
    EXPECT_EQ(single.monitors[0].dpi, 96);
}

TEST(DesktopLayout, MonitorUnderThePointerOrTheNearestOne) {
    const DesktopLayout d = Desktop(kThree);
    const struct {
        ScreenPoint p;
        int monitor;
        bool real;
    } cases[] = {
        {{0, 0}, 0, true},
        {{1919, 1079}, 0, true},
        {{-1, 500}, 1, true},
        {{-1600, 180}, 1, true},
        {{-1601, 180}, 1, false},
        {{-1, 179}, 0, false},  // a corner between three: the first nearest
        {{-320, -1440}, 2, true},
        {{2239, -1}, 2, true},
        {{2000, -1}, 2, true},
        {{-1000, -100}, 1, false},  // the gap left of the primary, below the top monitor
        {{1930, 100}, 0, false},    // right of the primary: beyond the virtual screen
        {{2240, 0}, 2, false},      // the gap right of the primary, below the top monitor
        {{-1600, 1079}, 1, true},
        {{-1600, 1080}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y));
        EXPECT_EQ(MonitorAt(d, c.p), kThree[c.monitor]);
        EXPECT_EQ(OnFrozenPixel(d, c.p), c.real);
    }
}

TEST(DesktopLayout, PointsAreKeptOnTheNearestMonitor) {
    const DesktopLayout d = Desktop(kThree);
    const struct {
        ScreenPoint p, kept;
    } cases[] = {
        {{500, 500}, {500, 500}},       {{-1700, 500}, {-1600, 500}}, {{-1000, -100}, {-1000, 180}},
        {{3000, -2000}, {2239, -1440}}, {{1920, 1080}, {1919, 1079}}, {{-5, 1200}, {-5, 1079}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeepOnDesktop(d, c.p), c.kept) << c.p.x << "," << c.p.y;
    }
}

TEST(DesktopLayout, MagnifierSourceCrossesMonitorEdgesButNotTheVirtualScreen) {
    const PixelRect bounds = VirtualBounds(kThree);
    // Across the edge between the left monitor and the primary: all of it.
    EXPECT_EQ(MagnifierSourceBlock({3, 500}, bounds), (MagnifierSource{{-7, 490, 21, 21}, {0, 0}}));
    // At the virtual screen's left edge: only what lies on it.
    EXPECT_EQ(MagnifierSourceBlock({-1595, 500}, bounds), (MagnifierSource{{-1600, 490, 16, 21}, {5, 0}}));
    EXPECT_EQ(MagnifierSourceBlock({100, -1435}, bounds), (MagnifierSource{{90, -1440, 21, 16}, {0, 5}}));
    EXPECT_EQ(MagnifierSourceBlock({-1700, 500}, bounds), (MagnifierSource{}));
}

TEST(DesktopLayout, MetricsGrowWithTheScale) {
    const MagnifierMetrics at96 = MetricsForDpi(96);
    EXPECT_EQ(at96, MagnifierMetrics{});
    EXPECT_EQ(at96.size, 210);
    const MagnifierMetrics at144 = MetricsForDpi(144);
    EXPECT_EQ(at144.cell, 15);
    EXPECT_EQ(at144.size, 315);
    EXPECT_EQ(at144.footprint, 316);
    EXPECT_EQ(at144.rangePanelHeight, 105);
    EXPECT_EQ(at144.colourPanelWidth, 225);
    const MagnifierMetrics at120 = MetricsForDpi(120);
    EXPECT_EQ(at120.cell, 13);
    EXPECT_EQ(at120.rangePanelWidth, at120.size) << "the range panel stands flush below the magnifier";
    EXPECT_EQ(at120.colourPanelHeight, at120.size + 25)
        << "the colour panel's key line reaches below the magnifier";

    // The grid and the marks keep their shape with bigger cells.
    const std::vector<Segment> lines = MagnifierLines({-320, -1440}, 15);
    EXPECT_EQ(lines[0], (Segment{{-320, -1440}, {-320, -1440 + 316}}));
    EXPECT_EQ(lines[3], (Segment{{-305, -1440}, {-305, -1440 + 315}}));
    EXPECT_EQ(CentreMarks({-320, -1440}, 15)[0], (PixelRect{-320 + 151, -1440 + 136, 14, 14}));
}

TEST_F(OverlayDesktop, MagnifierAndPanelStayOnTheMonitorUnderThePointer) {
    const OverlayActions opened = Open(CaptureMode::Points, kThree, {}, {-800, 600});
    // Opening on the left monitor puts the pair at that monitor's top left.
    EXPECT_EQ(opened.panelAt, (ScreenPoint{-1600 + 273, 180}));
    EXPECT_EQ(st.magnifierLeft, -1600);
    EXPECT_EQ(st.magnifierTop, 180);

    // Onto the primary: the pair follows, sized for 96 DPI, and the old
    // place is restored from the frozen copy.
    OverlayActions a = Move(900, 700);
    ASSERT_TRUE(a.magnifier);
    EXPECT_EQ(a.magnifier->magnifierLeft, 0);
    EXPECT_EQ(a.magnifier->magnifierTop, 0);
    EXPECT_EQ(a.magnifier->cell, 10);
    EXPECT_EQ(a.magnifier->panelAt, (ScreenPoint{210, 0}));
    EXPECT_EQ(a.magnifier->panelDpi, 96);
    EXPECT_EQ(a.magnifier->erase, (PixelRect{-1600, 180, 274, 274}));

    // Near the primary's top left it jumps to the primary's right side.
    a = Move(100, 100);
    EXPECT_EQ(a.magnifier->magnifierLeft, 1920 - 360);
    EXPECT_EQ(a.magnifier->panelAt, (ScreenPoint{1920 - 150, 0}));
    EXPECT_FALSE(a.magnifier->panelDpi);

    // Up onto the 150 % monitor: its top left, cells of 15 pixels.
    a = Move(1000, -700);
    EXPECT_EQ(a.magnifier->magnifierLeft, -320);
    EXPECT_EQ(a.magnifier->magnifierTop, -1440);
    EXPECT_EQ(a.magnifier->cell, 15);
    EXPECT_EQ(a.magnifier->panelAt, (ScreenPoint{-320 + 315, -1440}));
    EXPECT_EQ(a.magnifier->panelDpi, 144);
    EXPECT_EQ(a.magnifier->erase, (PixelRect{1920 - 360, 0, 211, 211}));

    // Near that monitor's top left corner the pair takes its right side.
    a = Move(-300, -1400);
    EXPECT_EQ(a.magnifier->magnifierLeft, 2240 - 315 - 225);
    EXPECT_EQ(a.magnifier->panelAt, (ScreenPoint{2240 - 225, -1440}));
}

TEST_F(OverlayDesktop, RangePanelSitsBelowTheMagnifierOnEachMonitor) {
    Open(CaptureMode::Range, kTwo, {}, {500, 500});
    EXPECT_EQ(st.magnifierLeft, 0);
    const OverlayActions a = Move(-600, 600);
    ASSERT_TRUE(a.magnifier);
    EXPECT_EQ(a.magnifier->magnifierLeft, -1280);
    EXPECT_EQ(a.magnifier->magnifierTop, 56);
    EXPECT_EQ(a.magnifier->panelAt, (ScreenPoint{-1280, 56 + 315}));
    // The jump block is 315 x 420 at 150 %.
    EXPECT_FALSE(Move(-1280 + 316, 56 + 100).magnifier->panelAt);
    EXPECT_EQ(Move(-1280 + 315, 56 + 390).magnifier->panelAt, (ScreenPoint{-315, 56 + 315}));
}

TEST_F(OverlayDesktop, PicksAreScreenPixelsOrRelativeToTheBoundWindow) {
    Open(CaptureMode::Points, kThree);
    Up(-1500, 300);
    Up(100, -1000);
    ASSERT_EQ(st.pickLog.size(), 2u);
    EXPECT_EQ(st.pickLog[0], "01：-1500,300   332211");
    EXPECT_EQ(st.pickLog[1], "02：100,-1000   332211");

    // A window bound on the left monitor: positions are relative to it.
    Open(CaptureMode::Points, kThree, {-1590, 200, 800, 600});
    const OverlayActions a = Up(-1500, 300);
    ASSERT_TRUE(a.pick);
    EXPECT_EQ(a.pick->point, (ScreenPoint{90, 100}));
    EXPECT_EQ(a.magnifier->positionText, "90,100");
}

TEST_F(OverlayDesktop, NothingIsPickedOrSelectedBeyondTheFrozenPixels) {
    Open(CaptureMode::Points, kThree);
    for (ScreenPoint p : {ScreenPoint{-1000, -100}, ScreenPoint{2000, 500}, ScreenPoint{-1700, 300}}) {
        EXPECT_FALSE(Up(p.x, p.y).pick) << p.x << "," << p.y;
        EXPECT_FALSE(Key(kKeyPick, p.x, p.y).pick) << p.x << "," << p.y;
    }
    EXPECT_TRUE(st.pickLog.empty());

    Open(CaptureMode::Range, kThree);
    Down(-1000, -100);
    EXPECT_FALSE(st.buttonHeld);
    Up(-1000, -100);
    EXPECT_FALSE(st.rangeDone);
}

TEST_F(OverlayDesktop, RangesSpanMonitorsAndCornersStayOnThem) {
    Open(CaptureMode::Range, kTwo);
    Drag({-100, 500}, {100, 600});
    EXPECT_EQ(Key(kKeyEnter, 0, 0).commitRange, (RelativeRect{-100, 500, 100, 600}));

    // A pointer reported beyond the left edge while the button is held
    // (the overlay has the mouse captured) pulls the corner only to the edge.
    Open(CaptureMode::Range, kTwo);
    Move(-1000, 300);
    Down(-1000, 300);
    Move(-1400, 200);
    Up(-1400, 200);
    EXPECT_EQ(Key(kKeyEnter, 0, 0).commitRange, (RelativeRect{-1280, 200, -1000, 300}));

    // A handle dragged beyond the monitors stops at their edge.
    Move(-1000, 250);  // right edge handle
    Down(-1000, 250);
    Move(2500, 250);
    Up(2500, 250);
    EXPECT_EQ(Key(kKeyEnter, 0, 0).commitRange, (RelativeRect{-1280, 200, 1919, 300}));
}

TEST_F(OverlayDesktop, ArrowsKeepThePointerOnTheMonitors) {
    Open(CaptureMode::Points, kThree);
    const struct {
        uint32_t key;
        ScreenPoint from, to;
    } cases[] = {
        {kKeyLeft, {-1600, 500}, {-1600, 500}}, {kKeyLeft, {0, 500}, {-1, 500}},
        {kKeyUp, {-1000, 180}, {-1000, 180}},   {kKeyUp, {100, 0}, {100, -1}},
        {kKeyRight, {2239, -5}, {2239, -5}},    {kKeyDown, {2000, -1}, {2000, -1}},  // nothing below
        {kKeyDown, {-500, 1079}, {-500, 1079}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Key(c.key, c.from.x, c.from.y).movePointer, c.to) << c.key << " " << c.from.x;
    }
}

TEST_F(OverlayDesktop, RepaintDrawsBandAndMagnifierWhereTheyStand) {
    Open(CaptureMode::Range, kTwo);
    OverlayActions a = OverlayRepaint(st, mode, {500, 500});
    EXPECT_EQ(a.band, BandDrawing::None);
    EXPECT_FALSE(a.magnifier) << "the magnifier shows from the first pointer move on";
    Move(500, 500);
    a = OverlayRepaint(st, mode, {500, 500});
    ASSERT_TRUE(a.magnifier);
    EXPECT_EQ(a.magnifier->magnifierLeft, 0);

    Drag({300, 300}, {500, 400});
    Move(-600, 600);  // the magnifier goes to the left monitor
    a = OverlayRepaint(st, mode, {-600, 600});
    EXPECT_EQ(a.band, BandDrawing::BandWithHandles);
    ASSERT_TRUE(a.magnifier);
    EXPECT_EQ(a.magnifier->magnifierLeft, -1280);
    EXPECT_EQ(a.magnifier->magnifierTop, 56);
    EXPECT_EQ(a.magnifier->cell, 15);
    EXPECT_FALSE(a.magnifier->erase) << "a repaint moves nothing";
    EXPECT_FALSE(a.magnifier->panelAt);
    EXPECT_EQ(st.rangeStart, (ScreenPoint{300, 300})) << "and changes nothing";

    Open(CaptureMode::Screenshot, kTwo);
    EXPECT_EQ(OverlayRepaint(st, mode, {0, 0}).band, BandDrawing::None);
    Drag({10, 10}, {90, 90});
    a = OverlayRepaint(st, mode, {0, 0});
    EXPECT_EQ(a.band, BandDrawing::Band);
    EXPECT_FALSE(a.magnifier);
}

}  // namespace
