// The capture overlay's selection state machine: a full-screen overlay over a
// frozen copy of the screen where the author selects a search rectangle,
// picks colour points or cuts out a screenshot.
//
// The overlay window is a thin translator. Each of its handlers reads the
// pointer (and, in Points mode, the frozen screen's pixel under it), calls one
// Overlay... function below with `overlayState` and `captureMode`, and then
// carries out the OverlayActions it gets back, in the order of the fields.
// Everything here is plain data and free functions, so the whole behaviour
// is tested without a window.
//
// Owners: the overlay writes `captureMode` when it opens, from the mode its
// opener asks for (it is the mode of the overlay open now, or of the last
// one); the overlay's handlers are the only writers of `overlayState`, on
// the GUI thread. The window's drawing
// resources (frozen screen copy, scratch surface, pen, the seven cursors) are
// members of the window, not of this state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "overlay/overlay_layout.h"

// Half-width of the square around a handle point that counts as the handle,
// and the margin of the handle box around the rectangle.
constexpr int32_t kHandleTolerance = 10;

// `activeHandle` values besides the handles 0 ... 7 (= handle 1 ... 8).
constexpr int32_t kNoHandle = -1;
constexpr int32_t kMoveWhole = 8;

// Windows virtual-key codes the overlay answers to.
constexpr uint32_t kKeyEnter = 0x0D;
constexpr uint32_t kKeyEscape = 0x1B;
constexpr uint32_t kKeyLeft = 0x25;
constexpr uint32_t kKeyUp = 0x26;
constexpr uint32_t kKeyRight = 0x27;
constexpr uint32_t kKeyDown = 0x28;
constexpr uint32_t kKeyPick = 0xC0;  // the key with the grave accent and the tilde

// The file a screenshot is cut into in workFolder, which the picture page shows.
inline constexpr char kScreenshotFile[] = "screen.bmp";

// Caption of the two corner labels at opening.
inline constexpr char kNoCornerText[] = "0,0";

struct OverlayState {
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    // Outer rectangle of the window in 编辑框_窗口句柄; everything handed back
    // is relative to its top-left corner (the screen's when there is none).
    WindowBounds captureOrigin;
    // The two corners. While a rectangle is drawn, rangeStart is the press
    // point and rangeEnd follows the pointer; after release rangeStart is the
    // top-left and rangeEnd the bottom-right corner.
    ScreenPoint rangeStart;
    ScreenPoint rangeEnd;
    std::array<ScreenPoint, 8> handles{};  // handle k + 1 at index k
    int32_t handleTolerance = kHandleTolerance;
    int32_t activeHandle = kNoHandle;  // what a drag changes: 0 ... 7, kMoveWhole or kNoHandle
    ScreenPoint grabOffsetStart;       // press point - rangeStart
    ScreenPoint grabOffsetEnd;         // rangeEnd - press point
    ScreenPoint pressPoint;
    bool buttonHeld = false;                 // the left button went down in the overlay and is still down
    bool rangeDone = false;                  // a rectangle has been completed and not discarded since
    std::string pixelColour;                 // BBGGRR of the frozen pixel under the pointer (Points mode)
    std::vector<std::string> pickLog;        // one pick text per point picked since opening
    std::array<std::string, 8> recentPicks;  // captions of 标签_颜色1 ... 标签_颜色8
    int32_t magnifierLeft = 0;
    PanelSide panelSide = PanelSide::Left;
    // What the overlay covers (all monitors), and the monitor the magnifier
    // and the mode's panel stand on now, at its top edge.
    DesktopLayout desktop;
    MonitorArea magnifierMonitor;
    int32_t magnifierTop = 0;
    bool magnifierShown = false;  // drawn since opening (from the first pointer move on)
};

extern CaptureMode captureMode;    // overlay, at opening
extern OverlayState overlayState;  // overlay

// What the window knows about the pointer at an event: its screen position
// and the Windows colour value (0x00BBGGRR) of the frozen screen there. The
// colour is read only in Points mode; the window may leave it 0 otherwise.
// Reading it from the frozen copy gives what the overlay shows there.
struct PointerSample {
    ScreenPoint at;
    uint32_t colour = 0;
};

// A rectangle relative to captureOrigin, as left, top, right, bottom: a
// SearchRange for SetCurrentRowRange, or x1, y1, x2, y2 for Capture.
struct RelativeRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    friend bool operator==(const RelativeRect&, const RelativeRect&) = default;
};

// How to redraw the rubber band.
enum class BandDrawing {
    None,             // leave the window as it is
    Clear,            // restore the whole window from the frozen copy
    Band,             // Clear, then BandStrokes(state, false) (Screenshot)
    BandWithHandles,  // Clear, then BandStrokes(state, true) (Range)
};

// A magnifier to draw for the pointer, at magnifierLeft (top 0). When it has
// changed sides, first restore `erase` from the frozen copy and move the
// mode's panel to `panelAt`.
struct MagnifierUpdate {
    ScreenPoint pointer;
    int32_t magnifierLeft = 0;
    int32_t magnifierTop = 0;
    int32_t cell = kZoom;  // of the monitor the magnifier stands on
    std::optional<PixelRect> erase;
    std::optional<ScreenPoint> panelAt;
    // The panel has come onto a monitor of another DPI: size it for this one.
    std::optional<int32_t> panelDpi;
    // Points mode only: captions of 标签_颜色值 and 标签_相对位置.
    std::string colourText;
    std::string positionText;
};

// One picked point for AddPointToCurrentRow: relative position and BBGGRR.
struct PickedPoint {
    ScreenPoint point;
    std::string colour;
    friend bool operator==(const PickedPoint&, const PickedPoint&) = default;
};

enum class OverlayPanel { None, Range, Colour };  // 外形框_范围, 外形框_取色

// What an event asks of the window, in the order the window carries it out.
struct OverlayActions {
    OverlayPanel showPanel = OverlayPanel::None;  // at opening: show this panel at panelAt
    ScreenPoint panelAt;
    std::optional<PickedPoint> pick;  // AddPointToCurrentRow (before the magnifier resamples)
    BandDrawing band = BandDrawing::None;
    std::optional<MagnifierUpdate> magnifier;
    std::optional<std::string> startCornerText;  // caption of 标签_起点坐标
    std::optional<std::string> endCornerText;    // caption of 标签_终点坐标
    bool pickLabels = false;                     // 标签_颜色1 ... 8 = overlayState.recentPicks
    std::optional<int32_t> cursor;               // make "<n>.cur" the overlay class's cursor
    std::optional<ScreenPoint> movePointer;      // SetCursorPos
    std::optional<RelativeRect> commitRange;     // SetCurrentRowRange
    // plugin.Capture(x1, y1, x2, y2, kScreenshotFile); then load workFolder +
    // kScreenshotFile into 图片框_图片. A failed Capture leaves an older file
    // there, so only a successful one should be loaded.
    std::optional<RelativeRect> capture;
    // AutoScheme and TextBox mode, Enter: hand the frozen screen and this
    // box to the opener (none when no box with an area stands).
    bool handBox = false;
    std::optional<RelativeRect> handedBox;
    bool close = false;
};

// --- Events -------------------------------------------------------------------

// AutoScheme and TextBox mode look and handle like Range mode; only Enter
// differs: it hands the box and the frozen screen back.
CaptureMode SelectionMode(CaptureMode mode);
bool HandsBoxBack(CaptureMode mode);

// The overlay has been sized to the screen and is not yet visible: start
// afresh (no rectangle, no picks, arrow cursor, magnifier on the left).
OverlayActions OverlayOpen(OverlayState& state, CaptureMode mode, int32_t screenWidth, int32_t screenHeight,
                           const WindowBounds& captureOrigin, PointerSample pointer);
// The same over every monitor: the overlay covers desktop.bounds (its size
// is screenWidth x screenHeight), and magnifier and panel start on the
// monitor under the pointer.
OverlayActions OverlayOpen(OverlayState& state, CaptureMode mode, const DesktopLayout& desktop,
                           const WindowBounds& captureOrigin, PointerSample pointer);
OverlayActions OverlayPointerMove(OverlayState& state, CaptureMode mode, PointerSample pointer);
OverlayActions OverlayLeftDown(OverlayState& state, CaptureMode mode, ScreenPoint at);
OverlayActions OverlayLeftUp(OverlayState& state, CaptureMode mode, PointerSample pointer);
// Closes in every mode; nothing is handed back. Esc does the same.
OverlayActions OverlayRightDown();

// The line at the foot of the mode's panel: the mode and its keys (Enter,
// right button or Esc). Empty for Screenshot, which shows no panel: nothing
// of the overlay may stand in the picture it cuts.
std::string_view OverlayHint(CaptureMode mode);
// The overlay was covered and is shown again: what to draw over the frozen
// picture so that it looks as before (band and handle marks as they stand,
// the magnifier in its place for the pointer at `pointer`). The window
// restores the uncovered part from the frozen copy first.
OverlayActions OverlayRepaint(const OverlayState& state, CaptureMode mode, ScreenPoint pointer);
// isRepeat: the key is held and this is the keyboard's auto-repeat. The
// modifier keys are not looked at.
OverlayActions OverlayKeyDown(OverlayState& state, CaptureMode mode, uint32_t keyCode, bool isRepeat,
                              PointerSample pointer);

// --- The selection's geometry -------------------------------------------------

// Fills handles from rangeStart (s) and rangeEnd (e): 1 (s.x, s.y), 2 (half,
// s.y), 3 (e.x, s.y), 4 (s.x, half), 5 (e.x, half), 6 (s.x, e.y), 7 (half,
// e.y), 8 (e.x, e.y), with half = HalfWay.
void ComputeHandles(OverlayState& state);

// What the pointer at p is over, for a rectangle with ordered corners: the
// handle (0 ... 7), kMoveWhole (inside) or kNoHandle (outside); nothing in
// the band along the edges between the handles. All bounds are strict; a
// later handle wins where squares overlap.
std::optional<int32_t> HitTestHandles(const std::array<ScreenPoint, 8>& handles, int32_t tolerance,
                                      ScreenPoint p);

// HitTestHandles into activeHandle; returns the cursor to show when a test
// held (in the band nothing changes).
std::optional<int32_t> HitTestRange(OverlayState& state, ScreenPoint p);

// The cursor file number ("<n>.cur") for an activeHandle value: corners
// 3 and 4 (diagonals), edges 1 (vertical) and 2 (horizontal), 5 inside, 0 outside.
int32_t CursorForHandle(int32_t activeHandle);

// Applies a drag of activeHandle to pointer p, then ComputeHandles. Nothing
// is clamped and corners may cross while the button is held.
void AdjustRange(OverlayState& state, ScreenPoint p);

// p lies beyond the handle box: more than handleTolerance outside the rectangle.
bool OutsideHandleBox(const OverlayState& state, ScreenPoint p);

// Puts the corners in order: s top-left, e bottom-right.
void OrderCorners(ScreenPoint& s, ScreenPoint& e);

// The rectangle Enter confirms in Range mode, ordered and relative to
// captureOrigin; none while no rectangle stands. One row or one column of
// pixels (zero width or height) is a rectangle too.
std::optional<RelativeRect> SelectedRange(const OverlayState& state);

// The rectangle Enter captures in Screenshot mode: one pixel inside the band
// on every side; none when no band stands or nothing lies inside it.
std::optional<RelativeRect> ScreenshotRect(const OverlayState& state);

// What DrawRange (withHandles) or DrawScreenshotBand draws after erasing:
// the eight handle marks in handle order, then the outline.
std::vector<Segment> BandStrokes(const OverlayState& state, bool withHandles);

// --- Picking points -----------------------------------------------------------

// "NN：x,y   BBGGRR": the pick's number (earlierPicks + 1) with a leading 0
// for the first nine ("01" ... "09", "10", ...), the relative position and
// the colour.
std::string PickText(std::size_t earlierPicks, ScreenPoint relative, const std::string& colour);

// The last eight texts of the log, oldest first, padded with empty texts.
std::array<std::string, 8> RecentPicks(const std::vector<std::string>& pickLog);

// Logs a pick of the pointer at p with the current pixelColour and updates
// recentPicks; returns what goes to AddPointToCurrentRow.
PickedPoint PickPoint(OverlayState& state, ScreenPoint p);

// Where the pointer goes for an arrow key: one pixel over, kept on a monitor.
ScreenPoint NudgePointer(const OverlayState& state, ScreenPoint pointer, int32_t dx, int32_t dy);
