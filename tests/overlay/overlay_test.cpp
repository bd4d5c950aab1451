/*
 * Tests the overlay's state machine. Each event function takes the shared OverlayState, the mode
 * and one event (a pointer move, a left press or release, a key, a right press or a repaint) and
 * returns OverlayActions telling the window what to draw, what to hand back and whether to close.
 * The fixture owns one state and one mode and replays events with the pointer where it is. Open
 * must come first, since it resets the state and fixes the mode that the other helpers pass on.
 * Geometry tests call the handle, hit-test, cursor and adjust functions directly; the rest drive
 * each mode through whole gestures.
 */
#include "overlay/overlay.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kW = 1920;
constexpr int32_t kH = 1080;
// Escape is passed as a raw key code; the other keys use the header's constants.
constexpr uint32_t kEsc = 0x1B;

// Drives the state machine the way the window does: every event with the
// pointer where it is.
class Overlay : public testing::Test {
protected:
    // Reopening resets this state, which lets the table-driven tests loop over their cases with
    // one fixture.
    OverlayState st;
    CaptureMode mode = CaptureMode::Range;

    OverlayActions Open(CaptureMode m, WindowBounds origin = {}, uint32_t colour = 0) {
        mode = m;
        // The first pointer sample sits at the screen centre with the given colour. A Points test
        // shows that this colour becomes the pixel text before any move.
        return OverlayOpen(st, m, kW, kH, origin, {{kW / 2, kH / 2}, colour});
    }
    OverlayActions Move(int32_t x, int32_t y, uint32_t colour = 0) {
        return OverlayPointerMove(st, mode, {{x, y}, colour});
    }
    OverlayActions Down(int32_t x, int32_t y) { return OverlayLeftDown(st, mode, {x, y}); }
    OverlayActions Up(int32_t x, int32_t y, uint32_t colour = 0) {
        return OverlayLeftUp(st, mode, {{x, y}, colour});
    }
    OverlayActions Key(uint32_t code, int32_t x = 500, int32_t y = 500, bool repeat = false,
                       uint32_t colour = 0) {
        return OverlayKeyDown(st, mode, code, repeat, {{x, y}, colour});
    }
    // Press at `from`, move to `to`, release there.
    void Drag(ScreenPoint from, ScreenPoint to) {
        // Moving before the press matters: the press acts on what the last move's hit test found,
        // as the edge-band test shows.
        Move(from.x, from.y);
        Down(from.x, from.y);
        Move(to.x, to.y);
        Up(to.x, to.y);
    }
    // Enter is pressed with the pointer at (500, 500). Only the range it would commit is returned.
    std::optional<RelativeRect> Enter() { return Key(kKeyEnter).commitRange; }
};

// --- Geometry -------------------------------------------------------------------

TEST(OverlayGeometry, ComputeHandlesInTableOrder) {
    // Handles run in this order: the start corner, the middle of the start row, the other corner
    // of that row, the middle of the start column, the middle of the end column, then the end row
    // in the same way. Middles use HalfWay, so 100 and 301 give 200. The order follows start and
    // end rather than the screen, so crossed corners give the table reversed.
    struct Case {
        ScreenPoint s, e;
        std::array<ScreenPoint, 8> handles;
    } cases[] = {
        {{100, 200},
         {301, 401},
         {{{100, 200}, {200, 200}, {301, 200}, {100, 300}, {301, 300}, {100, 401}, {200, 401}, {301, 401}}}},
        // Crossed while dragged up-left: the middle handles stay between the corners.
        {{301, 401},
         {100, 200},
         {{{301, 401}, {200, 401}, {100, 401}, {301, 300}, {100, 300}, {301, 200}, {200, 200}, {100, 200}}}},
        {{50, 50},
         {50, 50},
         {{{50, 50}, {50, 50}, {50, 50}, {50, 50}, {50, 50}, {50, 50}, {50, 50}, {50, 50}}}},
    };
    for (const auto& c : cases) {
        OverlayState st;
        st.rangeStart = c.s;
        st.rangeEnd = c.e;
        ComputeHandles(st);
        EXPECT_EQ(st.handles, c.handles) << c.s.x << "," << c.s.y;
    }
}

// A point less than 10 from a handle on both axes hits that handle, so (109, 91) hits handle 0. A
// point more than 10 inside all four edges is kMoveWhole, and one more than 10 outside any edge is
// kNoHandle. What remains, the band within 10 of an edge but on no handle, gives nullopt.
TEST(OverlayGeometry, HitTestStrictBoundsAndBands) {
    // Rectangle (100, 100) - (300, 200).
    OverlayState st;
    st.rangeStart = {100, 100};
    st.rangeEnd = {300, 200};
    ComputeHandles(st);
    struct Case {
        ScreenPoint p;
        std::optional<int32_t> hit;
    } cases[] = {
        {{100, 100}, 0},
        {{109, 91}, 0},
        {{200, 105}, 1},
        {{300, 100}, 2},
        {{100, 150}, 3},
        {{305, 150}, 4},
        {{100, 200}, 5},
        {{200, 195}, 6},
        {{309, 209}, 7},
        {{200, 150}, kMoveWhole},
        {{111, 111}, kMoveWhole},
        {{89, 150}, kNoHandle},
        {{311, 150}, kNoHandle},
        {{150, 211}, kNoHandle},
        {{150, 89}, kNoHandle},
        // Exactly 10 away from a handle or edge: the band, where nothing changes.
        {{110, 100}, std::nullopt},
        {{90, 100}, std::nullopt},
        {{110, 111}, std::nullopt},
        {{150, 210}, std::nullopt},
        {{150, 95}, std::nullopt},
        {{290, 150}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitTestHandles(st.handles, kHandleTolerance, c.p), c.hit) << c.p.x << "," << c.p.y;
}

TEST(OverlayGeometry, HitTestLaterHandleWinsOnSmallRectangles) {
    // On a 10 by 10 rectangle the handle squares overlap, and the highest-numbered hit wins. (105,
    // 105) is 5 from handle 7 at (110, 110). At (100, 100), handle 3 is 5 away, while handle 5 at
    // (100, 110) is exactly 10 away and so misses.
    OverlayState st;
    st.rangeStart = {100, 100};
    st.rangeEnd = {110, 110};
    ComputeHandles(st);
    EXPECT_EQ(HitTestHandles(st.handles, kHandleTolerance, {105, 105}), 7);
    EXPECT_EQ(HitTestHandles(st.handles, kHandleTolerance, {100, 100}), 3);  // handles 1, 2, 4 hold
}

TEST(OverlayGeometry, CursorByHitRegion) {
    // The array index is handle + 1, from kNoHandle (-1) to kMoveWhole (8). Corners on one
    // diagonal share a cursor: 0 and 7 give 3, and 2 and 5 give 4. The top and bottom middles give
    // 1, the left and right middles give 2, and moving the whole gives 5.
    const int32_t expected[] = {0, 3, 1, 4, 2, 2, 4, 1, 3, 5};  // for -1 ... 8
    for (int32_t handle = -1; handle <= kMoveWhole; ++handle)
        EXPECT_EQ(CursorForHandle(handle), expected[handle + 1]) << handle;
    // Numbers beyond kMoveWhole fall back to the plain cursor 0.
    EXPECT_EQ(CursorForHandle(9), 0);
}

TEST(OverlayGeometry, AdjustRangeByActiveHandle) {
    // With the pointer at (400, 50), a corner handle sets both coordinates of its corner and a
    // middle handle sets only one, so handle 2 takes end.x and start.y. Moving the whole puts the
    // start at the pointer minus grabOffsetStart and the end at the pointer plus grabOffsetEnd:
    // (350, 0) and (550, 100). The handles are recomputed in every case.
    struct Case {
        int32_t handle;
        ScreenPoint s, e;
    } cases[] = {
        {0, {400, 50}, {300, 200}},
        {1, {100, 50}, {300, 200}},
        {2, {100, 50}, {400, 200}},
        {3, {400, 100}, {300, 200}},
        {4, {100, 100}, {400, 200}},
        {5, {400, 100}, {300, 50}},
        {6, {100, 100}, {300, 50}},
        {7, {100, 100}, {400, 50}},
        // Grabbed at (150, 150): the whole rectangle follows the pointer.
        {kMoveWhole, {350, 0}, {550, 100}},
        {kNoHandle, {100, 100}, {300, 200}},
    };
    for (const auto& c : cases) {
        OverlayState st;
        st.rangeStart = {100, 100};
        st.rangeEnd = {300, 200};
        st.grabOffsetStart = {50, 50};
        st.grabOffsetEnd = {150, 50};
        st.activeHandle = c.handle;
        AdjustRange(st, {400, 50});
        EXPECT_EQ(st.rangeStart, c.s) << c.handle;
        EXPECT_EQ(st.rangeEnd, c.e) << c.handle;
        EXPECT_EQ(st.handles[0], c.s) << "handles follow";
        EXPECT_EQ(st.handles[7], c.e) << "handles follow";
    }
}

// --- Range mode ---------------------------------------------------------------

TEST_F(Overlay, OpeningStartsAfresh) {
    // The state is first dirtied with a pick and a finished rectangle, so the reopen can be seen
    // to clear every field and keep only the new origin and screen width. The opening actions put
    // the Range panel under the magnifier at (0, 210), the Colour panel beside it at (210, 0) in
    // Points, and no panel in Screenshot.
    Open(CaptureMode::Points);
    Up(10, 10);
    Open(CaptureMode::Range);
    Drag({100, 100}, {300, 200});

    const OverlayActions a = Open(CaptureMode::Range, {10, 20, 300, 200});
    EXPECT_FALSE(st.rangeDone);
    EXPECT_FALSE(st.buttonHeld);
    EXPECT_EQ(st.activeHandle, kNoHandle);
    EXPECT_EQ(st.rangeStart, (ScreenPoint{0, 0}));
    EXPECT_EQ(st.rangeEnd, (ScreenPoint{0, 0}));
    EXPECT_EQ(st.handles, (std::array<ScreenPoint, 8>{}));
    EXPECT_TRUE(st.pickLog.empty());
    EXPECT_EQ(st.recentPicks, (std::array<std::string, 8>{}));
    EXPECT_EQ(st.magnifierLeft, 0);
    EXPECT_EQ(st.panelSide, PanelSide::Left);
    EXPECT_EQ(st.captureOrigin, (WindowBounds{10, 20, 300, 200}));
    EXPECT_EQ(st.screenWidth, kW);
    EXPECT_EQ(a.cursor, 0);
    EXPECT_EQ(a.startCornerText, "0,0");
    EXPECT_EQ(a.endCornerText, "0,0");
    EXPECT_TRUE(a.pickLabels);
    EXPECT_EQ(a.showPanel, OverlayPanel::Range);
    EXPECT_EQ(a.panelAt, (ScreenPoint{0, 210}));

    const OverlayActions points = Open(CaptureMode::Points);
    EXPECT_EQ(points.showPanel, OverlayPanel::Colour);
    EXPECT_EQ(points.panelAt, (ScreenPoint{210, 0}));
    EXPECT_EQ(Open(CaptureMode::Screenshot).showPanel, OverlayPanel::None);
}

TEST_F(Overlay, DragInAnyDirectionGivesTheSameOrderedRectangle) {
    // These are the four ways to drag between the same two corners. Each must end ordered at
    // release, with the handles recomputed from the ordered corners.
    const ScreenPoint corners[][2] = {
        {{100, 100}, {300, 200}},
        {{300, 200}, {100, 100}},
        {{300, 100}, {100, 200}},
        {{100, 200}, {300, 100}},
    };
    for (const auto& c : corners) {
        Open(CaptureMode::Range);
        Drag(c[0], c[1]);
        EXPECT_TRUE(st.rangeDone);
        EXPECT_FALSE(st.buttonHeld);
        EXPECT_EQ(st.rangeStart, (ScreenPoint{100, 100}));
        EXPECT_EQ(st.rangeEnd, (ScreenPoint{300, 200}));
        EXPECT_EQ(st.handles[1], (ScreenPoint{200, 100}));
        EXPECT_EQ(st.handles[4], (ScreenPoint{300, 150}));
        // The default origin is empty, so the committed rectangle is in screen coordinates.
        EXPECT_EQ(Enter(), (RelativeRect{100, 100, 300, 200}));
    }
}

TEST_F(Overlay, DrawingFollowsThePointerAndShowsCorners) {
    // The origin (50, 20) is subtracted in the corner texts: (100, 100) reads 50,80 and (300, 200)
    // reads 250,180.
    Open(CaptureMode::Range, {50, 20, 800, 600});
    Move(100, 100);
    Down(100, 100);
    const OverlayActions a = Move(300, 200);
    EXPECT_EQ(a.band, BandDrawing::BandWithHandles);
    ASSERT_TRUE(a.magnifier);
    EXPECT_EQ(a.magnifier->pointer, (ScreenPoint{300, 200}));
    EXPECT_EQ(a.startCornerText, "50,80");
    EXPECT_EQ(a.endCornerText, "250,180");
    EXPECT_EQ(st.handles[7], (ScreenPoint{300, 200}));

    const OverlayActions up = Up(300, 200);
    EXPECT_EQ(up.startCornerText, "50,80");
    EXPECT_EQ(up.endCornerText, "250,180");
    EXPECT_EQ(up.cursor, 3);  // released on the bottom-right handle
    EXPECT_EQ(up.band, BandDrawing::None);
    EXPECT_EQ(Enter(), (RelativeRect{50, 80, 250, 180}));
}

TEST_F(Overlay, ClickWithoutDragMakesNoRectangle) {
    // A press and release on one spot gives a point, not a rectangle. The band is cleared, and
    // Enter just closes.
    Open(CaptureMode::Range);
    Move(400, 300);
    Down(400, 300);
    const OverlayActions up = Up(400, 300);
    EXPECT_FALSE(st.rangeDone);
    EXPECT_EQ(up.band, BandDrawing::Clear);
    EXPECT_TRUE(up.magnifier) << "the clear wipes the magnifier, so it is drawn again";
    EXPECT_EQ(up.cursor, 0);
    const OverlayActions enter = Key(kKeyEnter);
    EXPECT_FALSE(enter.commitRange);
    EXPECT_TRUE(enter.close);
}

TEST_F(Overlay, ClickFarFromARectangleDiscardsIt) {
    // The rectangle is dropped on the press itself, because (600, 600) is more than 10 outside it.
    Open(CaptureMode::Range);
    Drag({100, 100}, {300, 200});
    Move(600, 600);
    Down(600, 600);
    EXPECT_FALSE(st.rangeDone);
    Up(600, 600);
    EXPECT_FALSE(st.rangeDone);
    EXPECT_FALSE(Enter());
}

TEST_F(Overlay, EnterBeforeAnyRectangleHandsNothingBack) {
    Open(CaptureMode::Range, {30, 40, 100, 100});
    const OverlayActions a = Key(kKeyEnter);
    EXPECT_FALSE(a.commitRange);
    EXPECT_TRUE(a.close);
}

TEST_F(Overlay, PressJustOutsideKeepsTheRectangle) {
    // Each case first draws (100, 100) - (300, 200), then drags from press to to. The move case
    // shifts both corners by (10, 20).
    struct Case {
        ScreenPoint press, to;
        ScreenPoint s, e;
    } cases[] = {
        // On handle 8, within 10 pixels outside the corner: resizes.
        {{305, 205}, {400, 300}, {100, 100}, {400, 300}},
        // On handle 1.
        {{91, 91}, {50, 60}, {50, 60}, {300, 200}},
        // Inside: moves.
        {{200, 150}, {210, 170}, {110, 120}, {310, 220}},
        // More than 10 pixels outside: a new rectangle.
        {{89, 150}, {20, 30}, {20, 30}, {89, 150}},
        {{400, 400}, {500, 450}, {400, 400}, {500, 450}},
    };
    for (const auto& c : cases) {
        Open(CaptureMode::Range);
        Drag({100, 100}, {300, 200});
        Drag(c.press, c.to);
        EXPECT_EQ(st.rangeStart, c.s) << c.press.x << "," << c.press.y;
        EXPECT_EQ(st.rangeEnd, c.e) << c.press.x << "," << c.press.y;
    }
}

TEST_F(Overlay, PressInTheEdgeBandKeepsWhatThePointerShowed) {
    // The move to (150, 95) lands in the top band, so the active handle stays kMoveWhole from the
    // move to (200, 150). The press then grabs the whole rectangle, and the drag of (10, 10)
    // shifts it.
    Open(CaptureMode::Range);
    Drag({100, 100}, {300, 200});
    EXPECT_EQ(Move(200, 150).cursor, 5);  // inside: move
    EXPECT_FALSE(Move(150, 95).cursor);   // the top band changes nothing
    Down(150, 95);
    EXPECT_TRUE(st.rangeDone);
    Move(160, 105);
    Up(160, 105);
    EXPECT_EQ(st.rangeStart, (ScreenPoint{110, 110}));
    EXPECT_EQ(st.rangeEnd, (ScreenPoint{310, 210}));
}

TEST_F(Overlay, GrabbedHandleStaysGrabbedDuringAFastDrag) {
    // A move of more than 10 pixels between two events leaves the square of
    // the dragged corner; the drag must go on.
    Open(CaptureMode::Range);
    Drag({100, 100}, {300, 200});
    EXPECT_EQ(Move(300, 200).cursor, 3);
    Down(300, 200);
    // The handle is fixed at the press, and moves during the drag do not hit-test again, which is
    // why the corner still follows the pointer to (420, 330).
    Move(350, 260);
    Move(420, 330);
    Up(420, 330);
    EXPECT_EQ(st.rangeEnd, (ScreenPoint{420, 330}));

    // Moving the whole rectangle fast towards its right edge must not turn
    // into resizing that edge.
    Open(CaptureMode::Range);
    Drag({100, 100}, {300, 200});
    EXPECT_EQ(Move(280, 150).cursor, 5);
    Down(280, 150);
    Move(295, 150);  // on the right edge's handle square of the old rectangle
    Move(330, 150);
    Up(330, 150);
    // The press at 280 sets the grab offsets to 180 from the left edge and 20 from the right. At
    // 330 the rectangle therefore spans 150 to 350.
    EXPECT_EQ(st.rangeStart, (ScreenPoint{150, 100}));
    EXPECT_EQ(st.rangeEnd, (ScreenPoint{350, 200}));
}

TEST_F(Overlay, CornerDraggedPastTheOtherIsOrderedAtRelease) {
    Open(CaptureMode::Range);
    Drag({100, 100}, {300, 200});
    Move(300, 200);
    Down(300, 200);
    // While the button is held, the end corner may pass the start and stays crossed. Ordering and
    // recomputing the handles happen at release.
    const OverlayActions crossed = Move(50, 60);
    EXPECT_EQ(crossed.band, BandDrawing::BandWithHandles);
    EXPECT_EQ(st.rangeStart, (ScreenPoint{100, 100}));
    EXPECT_EQ(st.rangeEnd, (ScreenPoint{50, 60}));
    // Enter in the middle of the drag confirms the rectangle in order.
    EXPECT_EQ(SelectedRange(st), (RelativeRect{50, 60, 100, 100}));
    Up(50, 60);
    EXPECT_EQ(st.rangeStart, (ScreenPoint{50, 60}));
    EXPECT_EQ(st.rangeEnd, (ScreenPoint{100, 100}));
    EXPECT_EQ(st.handles[0], (ScreenPoint{50, 60}));
    EXPECT_EQ(st.handles[7], (ScreenPoint{100, 100}));
    // Handle 1 is the middle of the ordered top row: HalfWay(50, 100) = 75.
    EXPECT_EQ(st.handles[1], (ScreenPoint{75, 60}));
}

TEST_F(Overlay, EnterWhileDrawingHandsBackTheOrderedCorners) {
    Open(CaptureMode::Range);
    Move(300, 200);
    Down(300, 200);
    Move(100, 120);
    const OverlayActions a = Key(kKeyEnter);
    // Enter while the button is held commits the current corners in order, without waiting for a
    // release.
    EXPECT_EQ(a.commitRange, (RelativeRect{100, 120, 300, 200}));
    EXPECT_TRUE(a.close);
}

TEST_F(Overlay, RectangleSqueezedToOneColumnIsStillARange) {
    Open(CaptureMode::Range);
    Drag({100, 100}, {300, 200});
    Move(300, 150);
    Down(300, 150);  // right edge handle
    Move(100, 150);
    const OverlayActions up = Up(100, 150);
    EXPECT_TRUE(st.rangeDone);
    EXPECT_EQ(up.band, BandDrawing::None);
    // A zero width still counts because start and end differ; the range runs from (100, 100) to
    // (100, 200).
    EXPECT_EQ(Enter(), (RelativeRect{100, 100, 100, 200}));
}

TEST_F(Overlay, OneRowOrOneColumnDraggedIsARangeOnlyAClickIsNot) {
    const struct {
        ScreenPoint from, to;
        std::optional<RelativeRect> range;
    } cases[] = {
        {{100, 100}, {300, 100}, RelativeRect{100, 100, 300, 100}},  // one row
        {{300, 250}, {300, 100}, RelativeRect{300, 100, 300, 250}},  // one column, drawn upwards
        {{100, 100}, {100, 100}, std::nullopt},                      // a click
    };
    for (const auto& c : cases) {
        Open(CaptureMode::Range);
        Drag(c.from, c.to);
        EXPECT_EQ(st.rangeDone, c.range.has_value()) << c.to.x << "," << c.to.y;
        EXPECT_EQ(Enter(), c.range) << c.to.x << "," << c.to.y;
    }
    // Corner dragged onto the opposite corner: a point, no rectangle.
    Open(CaptureMode::Range);
    Drag({100, 100}, {300, 200});
    Move(300, 200);
    Down(300, 200);
    Move(100, 100);
    Up(100, 100);
    // Moving the end corner onto the start collapses the rectangle to one point, so rangeDone is
    // cleared and Enter commits nothing.
    EXPECT_FALSE(Enter());
}

TEST_F(Overlay, RectangleMovedOffTheScreenHandsBackWhatItCovers) {
    Open(CaptureMode::Range);
    Drag({100, 100}, {300, 200});
    Move(200, 150);
    Down(200, 150);
    Move(50, 20);
    Up(50, 20);
    // Grabbed at (200, 150) and dropped at (50, 20), the rectangle shifts by (-150, -130). Its
    // corners are handed back as they are, partly off the screen, without clipping.
    EXPECT_EQ(Enter(), (RelativeRect{-50, -30, 150, 70}));
}

TEST_F(Overlay, ReleaseWithoutPressIsIgnored) {
    Open(CaptureMode::Range);
    // A release with no press before it changes nothing and reports no corner texts.
    const OverlayActions a = Up(400, 300);
    EXPECT_FALSE(st.rangeDone);
    EXPECT_FALSE(a.startCornerText);
    EXPECT_FALSE(Enter());
}

TEST_F(Overlay, MovesAfterReleaseOnlyHitTest) {
    Open(CaptureMode::Range);
    Drag({100, 100}, {300, 200});
    // After release, moves only hit-test. The move to (100, 150) sets activeHandle to 3, the left
    // middle, and shows cursor 2, with no band and no corner text.
    const OverlayActions a = Move(100, 150);
    EXPECT_EQ(a.cursor, 2);
    EXPECT_EQ(st.activeHandle, 3);
    EXPECT_EQ(a.band, BandDrawing::None);
    EXPECT_FALSE(a.startCornerText);
    EXPECT_EQ(Move(700, 700).cursor, 0);
    EXPECT_EQ(st.activeHandle, kNoHandle);
}

// --- Screenshot mode ----------------------------------------------------------

TEST_F(Overlay, ScreenshotCapturesOnePixelInsideTheBand) {
    // Screenshot draws a plain band and no magnifier, and Enter hands back a capture rather than a
    // range. The capture is the inside of the band, one pixel in from each side: a band of
    // 100..300 by 100..200 gives 101..299 by 101..199, and the origin (10, 20) turns that into
    // (91, 81, 289, 179).
    Open(CaptureMode::Screenshot, {10, 20, 500, 500});
    Move(300, 200);
    Down(300, 200);
    const OverlayActions drawing = Move(100, 100);
    EXPECT_EQ(drawing.band, BandDrawing::Band);
    EXPECT_FALSE(drawing.magnifier);
    Up(100, 100);
    EXPECT_EQ(Move(150, 150).band, BandDrawing::None);
    const OverlayActions enter = Key(kKeyEnter);
    EXPECT_EQ(enter.capture, (RelativeRect{91, 81, 289, 179}));
    EXPECT_FALSE(enter.commitRange);
    EXPECT_TRUE(enter.close);
}

TEST_F(Overlay, ScreenshotEveryPressStartsANewBand) {
    // In Screenshot the handles are ignored: a press on a corner, inside the band or on a handle
    // square begins a new band there.
    const ScreenPoint presses[] = {{5, 5}, {0, 0}, {150, 150}, {305, 205}};
    for (const ScreenPoint p : presses) {
        Open(CaptureMode::Screenshot);
        Drag({100, 100}, {300, 200});
        Down(p.x, p.y);
        EXPECT_FALSE(st.rangeDone);
        Move(p.x + 40, p.y + 30);
        Up(p.x + 40, p.y + 30);
        EXPECT_EQ(st.rangeStart, p);
        EXPECT_EQ(st.rangeEnd, (ScreenPoint{p.x + 40, p.y + 30}));
    }
}

TEST_F(Overlay, ScreenshotWithNothingInsideCapturesNothing) {
    // The inside must be at least one pixel wide and high. Dragging to x 102 leaves only column
    // 101 as both left and right, which fails left < right, while (103, 103) leaves 101 and 102.
    // Enter closes either way, and with no band at all there is no capture.
    struct Case {
        ScreenPoint to;
        bool captures;
    } cases[] = {
        {{100, 100}, false},  // a click
        {{102, 300}, false},  // one pixel inside
        {{300, 101}, false},
        {{103, 103}, true},
    };
    for (const auto& c : cases) {
        Open(CaptureMode::Screenshot);
        Drag({100, 100}, c.to);
        const OverlayActions a = Key(kKeyEnter);
        EXPECT_EQ(a.capture.has_value(), c.captures) << c.to.x << "," << c.to.y;
        EXPECT_TRUE(a.close);
    }
    Open(CaptureMode::Screenshot);
    EXPECT_FALSE(Key(kKeyEnter).capture);
}

// --- Points mode --------------------------------------------------------------

TEST(OverlayPicks, PickText) {
    // The number is earlier + 1, written with at least two digits, followed by the position, three
    // spaces and the colour text.
    struct Case {
        std::size_t earlier;
        ScreenPoint p;
        const char* text;
    } cases[] = {
        {0, {5, 6}, "01：5,6   0000FF"},     {8, {5, 6}, "09：5,6   0000FF"},
        {9, {5, 6}, "10：5,6   0000FF"},     {99, {5, 6}, "100：5,6   0000FF"},
        {1, {-3, -4}, "02：-3,-4   0000FF"},
    };
    for (const auto& c : cases) EXPECT_EQ(PickText(c.earlier, c.p, "0000FF"), c.text) << c.earlier;
}

TEST(OverlayPicks, RecentPicksAreTheLastEightOldestFirst) {
    // For each log size, the labels must be the last eight entries oldest first, with empty
    // strings after them when there are fewer than eight. Twenty entries give 13 to 20.
    for (std::size_t n : {0u, 3u, 8u, 9u, 20u}) {
        std::vector<std::string> log;
        for (std::size_t i = 1; i <= n; ++i) log.push_back(std::to_string(i));
        const auto recent = RecentPicks(log);
        const std::size_t first = n > 8 ? n - 8 + 1 : 1;
        for (std::size_t i = 0; i < 8; ++i) {
            const std::size_t pick = first + i;
            EXPECT_EQ(recent[i], pick <= n ? std::to_string(pick) : "") << n << " " << i;
        }
    }
}

TEST_F(Overlay, ReleasePicksThePointUnderThePointer) {
    // In Points the press neither picks nor holds the button. The release picks, giving the
    // position relative to the origin, (130 - 100, 90 - 50), and the colour text, and it adds the
    // label.
    Open(CaptureMode::Points, {100, 50, 400, 300});
    EXPECT_FALSE(Down(130, 90).pick);
    EXPECT_FALSE(st.buttonHeld);
    const OverlayActions a = Up(130, 90, 0x000000FF);
    ASSERT_TRUE(a.pick);
    EXPECT_EQ(*a.pick, (PickedPoint{{30, 40}, "0000FF"}));
    EXPECT_TRUE(a.pickLabels);
    EXPECT_EQ(st.recentPicks[0], "01：30,40   0000FF");
    ASSERT_TRUE(a.magnifier);
    EXPECT_EQ(a.magnifier->colourText, "0000FF");
    EXPECT_EQ(a.magnifier->positionText, "30,40");
}

TEST_F(Overlay, PickBeforeAnyMoveTakesTheColourUnderThePointer) {
    Open(CaptureMode::Points, {}, 0x00FF0000);
    EXPECT_EQ(st.pixelColour, "FF0000");
}

TEST_F(Overlay, NinePicksShowPicksTwoToNine) {
    // Ten releases at (i, i) log ten picks. After the tenth is dropped, nine remain, and the
    // labels start from the second.
    Open(CaptureMode::Points);
    for (int i = 1; i <= 10; ++i) Up(i, i);
    EXPECT_EQ(st.pickLog[8], "09：9,9   000000");
    EXPECT_EQ(st.pickLog[9], "10：10,10   000000");
    st.pickLog.pop_back();
    EXPECT_EQ(RecentPicks(st.pickLog)[0], "02：2,2   000000");
    EXPECT_EQ(RecentPicks(st.pickLog)[7], "09：9,9   000000");
}

TEST_F(Overlay, PickKeyIgnoresAutoRepeat) {
    // A key event flagged as auto-repeat does not pick, so holding the key down adds only one
    // pick.
    Open(CaptureMode::Points);
    EXPECT_TRUE(Key(kKeyPick, 10, 10).pick);
    EXPECT_FALSE(Key(kKeyPick, 10, 10, true).pick);
    EXPECT_TRUE(Key(kKeyPick, 10, 10).pick);
    EXPECT_EQ(st.pickLog.size(), 2u);
}

TEST_F(Overlay, KeyTable) {
    // Arrows move the pointer only in Points. Enter and Esc close in every mode, and any other key
    // does nothing. Only the pick key adds to the log, and only in Points.
    struct Case {
        CaptureMode mode;
        uint32_t key;
        bool moves, picks, closes;
    } cases[] = {
        {CaptureMode::Points, kKeyLeft, true, false, false},
        {CaptureMode::Points, kKeyUp, true, false, false},
        {CaptureMode::Points, kKeyRight, true, false, false},
        {CaptureMode::Points, kKeyDown, true, false, false},
        {CaptureMode::Points, kKeyPick, false, true, false},
        {CaptureMode::Points, kKeyEnter, false, false, true},
        {CaptureMode::Points, kEsc, false, false, true},
        {CaptureMode::Range, kKeyLeft, false, false, false},
        {CaptureMode::Range, kKeyPick, false, false, false},
        {CaptureMode::Range, kKeyEnter, false, false, true},
        {CaptureMode::Range, kEsc, false, false, true},
        {CaptureMode::Screenshot, kKeyDown, false, false, false},
        {CaptureMode::Screenshot, kKeyPick, false, false, false},
        {CaptureMode::Screenshot, kKeyEnter, false, false, true},
        {CaptureMode::Screenshot, kEsc, false, false, true},
        {CaptureMode::AutoScheme, kEsc, false, false, true},
        {CaptureMode::TextBox, kEsc, false, false, true},
        {CaptureMode::Points, 0x41, false, false, false},
    };
    for (const auto& c : cases) {
        Open(c.mode);
        const OverlayActions a = Key(c.key);
        EXPECT_EQ(a.movePointer.has_value(), c.moves) << int(c.mode) << " " << c.key;
        EXPECT_EQ(a.pick.has_value(), c.picks) << int(c.mode) << " " << c.key;
        EXPECT_EQ(a.close, c.closes) << int(c.mode) << " " << c.key;
        EXPECT_EQ(st.pickLog.size(), c.picks ? 1u : 0u);
    }
}

TEST_F(Overlay, ArrowsMoveThePointerOnePixelAndStayOnTheScreen) {
    struct Case {
        uint32_t key;
        ScreenPoint from, to;
    } cases[] = {
        {kKeyLeft, {500, 400}, {499, 400}},    {kKeyUp, {500, 400}, {500, 399}},
        {kKeyRight, {500, 400}, {501, 400}},   {kKeyDown, {500, 400}, {500, 401}},
        {kKeyLeft, {0, 400}, {0, 400}},        {kKeyUp, {500, 0}, {500, 0}},
        {kKeyRight, {kW - 1, 5}, {kW - 1, 5}}, {kKeyDown, {5, kH - 1}, {5, kH - 1}},
    };
    // Each arrow moves one pixel from the sample's position and is clamped to 0 .. kW - 1 and 0 ..
    // kH - 1.
    Open(CaptureMode::Points);
    for (const auto& c : cases)
        EXPECT_EQ(Key(c.key, c.from.x, c.from.y).movePointer, c.to) << c.key << " " << c.from.x;
}

TEST_F(Overlay, RightButtonAndEscCloseInEveryModeHandingNothingBack) {
    // A drag is made first in each mode, so that there is something that could be handed back.
    for (bool esc : {false, true}) {
        for (CaptureMode m : {CaptureMode::Range, CaptureMode::Points, CaptureMode::Screenshot,
                              CaptureMode::AutoScheme, CaptureMode::TextBox}) {
            Open(m);
            Drag({100, 100}, {300, 200});
            const OverlayActions a = esc ? Key(kEsc) : OverlayRightDown();
            EXPECT_TRUE(a.close) << esc << " " << int(m);
            EXPECT_FALSE(a.commitRange) << esc << " " << int(m);
            EXPECT_FALSE(a.capture) << esc << " " << int(m);
            EXPECT_FALSE(a.handBox) << esc << " " << int(m);
            EXPECT_FALSE(a.pick) << esc << " " << int(m);
        }
    }
}

TEST(OverlayHints, EachPanelNamesItsModeAndItsKeys) {
    // Each mode has its own hint; Screenshot, which shows no panel, has an empty one.
    const struct {
        CaptureMode mode;
        std::string_view hint;
    } cases[] = {
        {CaptureMode::Range, "选取范围：回车确定，右键/Esc取消"},
        {CaptureMode::Points, "抓点：回车/右键/Esc结束"},
        {CaptureMode::AutoScheme, "智能取点：回车确定，右键/Esc取消"},
        {CaptureMode::TextBox, "框选文字：回车确定，右键/Esc取消"},
        {CaptureMode::Screenshot, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(OverlayHint(c.mode), c.hint) << int(c.mode);
}

TEST_F(Overlay, PointsMagnifierJumpsAwayAndBack) {
    // The magnifier opens on the left. (100, 100) is inside the left block, so the magnifier jumps
    // right, its old 211 by 211 area is erased and the panel moves with it. A move that causes no
    // jump sets neither erase nor panelAt. (kW - 360, 210) is inside the right block, since y 210
    // is within 230, so the magnifier jumps back.
    Open(CaptureMode::Points);
    OverlayActions a = Move(100, 100);
    ASSERT_TRUE(a.magnifier);
    EXPECT_EQ(a.magnifier->magnifierLeft, kW - 360);
    EXPECT_EQ(a.magnifier->panelAt, (ScreenPoint{kW - 150, 0}));
    EXPECT_EQ(a.magnifier->erase, (PixelRect{0, 0, 211, 211}));

    a = Move(kW / 2, 500);  // the middle never moves it
    EXPECT_EQ(a.magnifier->magnifierLeft, kW - 360);
    EXPECT_FALSE(a.magnifier->erase);
    EXPECT_FALSE(a.magnifier->panelAt);

    a = Move(kW - 360, 210);
    EXPECT_EQ(a.magnifier->magnifierLeft, 0);
    EXPECT_EQ(a.magnifier->panelAt, (ScreenPoint{210, 0}));
    EXPECT_EQ(a.magnifier->erase, (PixelRect{kW - 360, 0, 211, 211}));
}

TEST_F(Overlay, RangeMagnifierJumpsOnlyOverMagnifierAndPanel) {
    // In Range the block reaches x 210 and y 280. (215, 100) leaves the magnifier on the left,
    // while (210, 260) sends it right with the panel under it. Range shows no colour text.
    Open(CaptureMode::Range);
    EXPECT_EQ(Move(215, 100).magnifier->magnifierLeft, 0);
    const OverlayActions a = Move(210, 260);
    EXPECT_EQ(a.magnifier->magnifierLeft, kW - 210);
    EXPECT_EQ(a.magnifier->panelAt, (ScreenPoint{kW - 210, 210}));
    EXPECT_TRUE(a.magnifier->colourText.empty());
}

TEST_F(Overlay, BandStrokesDrawMarksThenOutline) {
    // The strokes are the five for each of the eight handles, in handle order, followed by the
    // four outline sides. Stroke 0 is the top row of handle 0 at (100, 100), and stroke 39 is the
    // bottom row of handle 7 at (300, 200).
    Open(CaptureMode::Range);
    Drag({100, 100}, {300, 200});
    const auto withHandles = BandStrokes(st, true);
    ASSERT_EQ(withHandles.size(), 8u * 5 + 4);
    EXPECT_EQ(withHandles[0], (Segment{{98, 98}, {102, 98}}));
    EXPECT_EQ(withHandles[39], (Segment{{298, 202}, {302, 202}}));
    EXPECT_EQ(withHandles[40], (Segment{{100, 100}, {100, 200}}));
    EXPECT_EQ(BandStrokes(st, false).size(), 4u);
}

}  // namespace

namespace {

// The auto-scheme box and the text box are drawn exactly as a range is
// (on a repaint too); Enter hands the box to the opener instead of the row's
// range, and closes.
TEST_F(Overlay, BoxForTheOpenerIsDrawnAsARangeAndHandedBackOnEnter) {
    // The box is drawn from (300, 300) to (200, 250) and ordered at release to (200, 250) - (300,
    // 300); the origin (20, 10) makes it (180, 240, 280, 290). A repaint redraws the band with
    // handles, and Enter hands back the box instead of a range.
    for (CaptureMode mode : {CaptureMode::AutoScheme, CaptureMode::TextBox}) {
        const OverlayActions open = Open(mode, {20, 10, 800, 600});
        EXPECT_EQ(open.showPanel, OverlayPanel::Range) << int(mode);
        Move(300, 300);
        Down(300, 300);
        EXPECT_EQ(Move(200, 250).band, BandDrawing::BandWithHandles) << int(mode);
        Up(200, 250);
        EXPECT_EQ(Move(200, 250).cursor, CursorForHandle(7)) << int(mode);  // handle 8 of the ordered box
        EXPECT_EQ(OverlayRepaint(st, mode, {200, 250}).band, BandDrawing::BandWithHandles) << int(mode);
        const OverlayActions enter = Key(kKeyEnter);
        EXPECT_FALSE(enter.commitRange) << int(mode);
        EXPECT_TRUE(enter.handBox) << int(mode);
        EXPECT_EQ(enter.handedBox, (RelativeRect{180, 240, 280, 290})) << int(mode);
        EXPECT_TRUE(enter.close) << int(mode);
    }
}

TEST_F(Overlay, AutoSchemeEnterWithoutABoxHandsBackNone) {
    // A click leaves no box, yet Enter still sets handBox, with handedBox empty. Opening
    // AutoScheme and pressing the right button do not set handBox.
    Open(CaptureMode::AutoScheme);
    Move(300, 300);
    Down(300, 300);
    Up(300, 300);  // a click: no box with an area
    const OverlayActions enter = Key(kKeyEnter);
    EXPECT_TRUE(enter.handBox);
    EXPECT_FALSE(enter.handedBox);
    EXPECT_TRUE(Open(CaptureMode::AutoScheme).handBox == false);
    EXPECT_TRUE(OverlayRightDown().close);
    EXPECT_FALSE(OverlayRightDown().handBox);
}

}  // namespace
