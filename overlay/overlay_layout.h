// Geometry and texts of everything the capture overlay draws: the magnifier,
// the two panels beside it, the rubber band with its handle marks, and the
// texts shown in the panels. Pure functions only; the overlay window asks
// them where to draw and draws exactly that.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Control names: the table rows use them, and so does whoever looks a control up.
inline constexpr char kRangePanelFrame[] = "外形框_范围";
inline constexpr char kColourPanelFrame[] = "外形框_取色";
inline constexpr char kStartCornerLabel[] = "标签_起点坐标";
inline constexpr char kEndCornerLabel[] = "标签_终点坐标";
inline constexpr char kRangeHintLabel[] = "标签_范围按键";
inline constexpr char kColourValueLabel[] = "标签_颜色值";
inline constexpr char kPositionLabel[] = "标签_相对位置";
inline constexpr char kColourHintLabel[] = "标签_取色按键";
// The colour panel's lines of the latest picks, newest first.
inline constexpr const char* kPickLabels[] = {"标签_颜色1", "标签_颜色2", "标签_颜色3", "标签_颜色4",
                                              "标签_颜色5", "标签_颜色6", "标签_颜色7", "标签_颜色8"};

// What the capture overlay is opened for: its opener says so, and the
// overlay keeps it in the global `captureMode` while it is open.
// 2 is not used.
enum class CaptureMode : int32_t {
    Range = 0,       // select a search rectangle
    Points = 1,      // pick colour points
    Screenshot = 3,  // cut a picture out of the screen
    AutoScheme = 4,  // box a target for the automatic choice of points; drawn as Range
    TextBox = 5,     // box a range of text for the window "字库"; drawn as Range
};

// A position in screen pixels.
struct ScreenPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// A window's outer rectangle as position and size.
struct WindowBounds {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const WindowBounds&, const WindowBounds&) = default;
};

// A block of pixels, as position and size (the shape of a BitBlt).
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// One pen stroke: MoveToEx(from) then LineTo(to); the end point is not drawn.
struct Segment {
    ScreenPoint from;
    ScreenPoint to;
    friend bool operator==(const Segment&, const Segment&) = default;
};

// Which side of the screen the magnifier and its panel stand on.
enum class PanelSide { Left, Right };

// --- The desktop the overlay covers ------------------------------------------

// One monitor: its rectangle in screen pixels and the DPI it is scaled to.
struct MonitorArea {
    PixelRect bounds;
    int32_t dpi = 96;
    friend bool operator==(const MonitorArea&, const MonitorArea&) = default;
};

// The virtual screen (the rectangle around every monitor, whose origin is
// negative when a monitor stands left of or above the primary) and the
// monitors in it. The overlay and its frozen copy cover `bounds`; only
// pixels on a monitor are real, the corners between monitors of different
// sizes are not.
struct DesktopLayout {
    PixelRect bounds;
    std::vector<MonitorArea> monitors;
};

// One monitor of the given size at (0, 0) and 96 DPI: the desktop as it was
// before more than one monitor was thought of.
DesktopLayout SingleScreen(int32_t width, int32_t height);

// The rectangle around the given monitors.
PixelRect VirtualBounds(const std::vector<MonitorArea>& monitors);

// The monitor p lies on, or the one nearest to it when p is on none (the
// first of equally near ones). A desktop without monitors gives its bounds.
MonitorArea MonitorAt(const DesktopLayout& desktop, ScreenPoint p);

// p lies on a monitor: the frozen copy holds a real pixel there.
bool OnFrozenPixel(const DesktopLayout& desktop, ScreenPoint p);

// p moved onto the nearest monitor (unchanged when it is on one).
ScreenPoint KeepOnDesktop(const DesktopLayout& desktop, ScreenPoint p);

// --- Constants of the drawing ------------------------------------------------

constexpr int32_t kZoom = 10;             // each screen pixel becomes a 10 x 10 cell
constexpr int32_t kMagnifierSource = 21;  // 21 x 21 source pixels around the pointer
constexpr int32_t kMagnifierReach = 10;   // source block from pointer - 10
constexpr int32_t kMagnifierSize = 210;   // kMagnifierSource * kZoom
// The frame's right and bottom lines stand one pixel beyond the stretched block.
constexpr int32_t kMagnifierFootprint = kMagnifierSize + 1;
// Each panel ends in one line that names the mode and its keys.
constexpr int32_t kHintLineHeight = 20;
constexpr int32_t kRangePanelWidth = 210;
constexpr int32_t kRangePanelHeight = 50 + kHintLineHeight;
constexpr int32_t kColourPanelWidth = 150;
constexpr int32_t kColourPanelHeight = kMagnifierSize + kHintLineHeight;

// Outline pen and centre marks, as Windows colour values 0x00BBGGRR.
constexpr uint32_t kOutlineColour = 0x0082640A;     // red 10, green 100, blue 130
constexpr uint32_t kCentreMarkColour = 0x000000FF;  // red 255

// --- Magnifier and panels -----------------------------------------------------

// Sizes of magnifier and panels on a monitor of a given DPI: the cells grow
// with the scale, and so does everything laid out around them. At 96 DPI
// these are the constants above.
struct MagnifierMetrics {
    int32_t cell = kZoom;           // one source pixel on screen
    int32_t size = kMagnifierSize;  // kMagnifierSource cells
    int32_t footprint = kMagnifierFootprint;
    int32_t rangePanelWidth = kRangePanelWidth;
    int32_t rangePanelHeight = kRangePanelHeight;
    int32_t colourPanelWidth = kColourPanelWidth;
    int32_t colourPanelHeight = kColourPanelHeight;
    friend bool operator==(const MagnifierMetrics&, const MagnifierMetrics&) = default;
};
MagnifierMetrics MetricsForDpi(int32_t dpi);

// Where magnifier and panel stand for a mode and side: the magnifier's left
// edge (its top is always 0) and the panel's top-left corner. Range: the
// range panel sits below the magnifier; Points: the colour panel sits right of
// it. Screenshot has neither (both come back as 0).
struct MagnifierPlacement {
    int32_t magnifierLeft = 0;
    ScreenPoint panelAt;
    int32_t magnifierTop = 0;
    friend bool operator==(const MagnifierPlacement&, const MagnifierPlacement&) = default;
};
MagnifierPlacement PlaceMagnifier(CaptureMode mode, PanelSide side, int32_t screenWidth);
// The same within one monitor, at its top and sized for its DPI.
MagnifierPlacement PlaceMagnifier(CaptureMode mode, PanelSide side, const MonitorArea& monitor);

// True when p lies in the block near `side` that makes the pair jump away:
// Range x <= 210 (or >= screenWidth - 210) and y <= 260; Points x <= 360 (or
// >= screenWidth - 360) and y <= 210. Never true in Screenshot mode.
bool InJumpBlock(CaptureMode mode, PanelSide side, ScreenPoint p, int32_t screenWidth);
// The same within one monitor, with the blocks sized for its DPI.
bool InJumpBlock(CaptureMode mode, PanelSide side, ScreenPoint p, const MonitorArea& monitor);

// The side the pair should stand on after the pointer moved to p. It leaves
// its side when the pointer enters that side's block, but not when the
// pointer is in the other side's block as well: on a screen too narrow for
// the two blocks to be apart it would otherwise jump back and forth at every
// pointer move.
PanelSide JumpMagnifier(CaptureMode mode, PanelSide side, ScreenPoint p, int32_t screenWidth);
PanelSide JumpMagnifier(CaptureMode mode, PanelSide side, ScreenPoint p, const MonitorArea& monitor);

// Everything the magnifier draws with its left edge at magnifierLeft (frame
// and grid included), clipped to the screen's width: what must be restored
// from the frozen copy when the magnifier leaves that place.
PixelRect MagnifierFootprint(int32_t magnifierLeft, int32_t screenWidth);
// The same for a magnifier of the given cell size at (left, top), clipped to
// the virtual screen.
PixelRect MagnifierFootprint(ScreenPoint at, int32_t cell, const PixelRect& bounds);

// The part of the 21 x 21 source block around p that lies on the screen, and
// where it lands in the 21 x 21 scratch block. Near an edge the rest of the
// scratch block is not covered; the window fills it (black) before copying.
struct MagnifierSource {
    PixelRect source;  // screen pixels to copy; width or height 0 when none
    ScreenPoint dest;  // top-left of the copy within the scratch block
    friend bool operator==(const MagnifierSource&, const MagnifierSource&) = default;
};
MagnifierSource MagnifierSourceBlock(ScreenPoint p, int32_t screenWidth, int32_t screenHeight);
// The same on the virtual screen: `source` in screen coordinates, clipped
// to `bounds`. Beyond the virtual screen there is nothing to show.
MagnifierSource MagnifierSourceBlock(ScreenPoint p, const PixelRect& bounds);

// Frame (left, right and bottom lines, none at the top) followed by the 20
// vertical and 20 horizontal grid lines (vertical i then horizontal i, for
// i = 1 ... 20), drawn with the outline pen in this order.
std::vector<Segment> MagnifierLines(int32_t magnifierLeft);
// The same for a magnifier at (left, top) with cells of `cell` pixels.
std::vector<Segment> MagnifierLines(ScreenPoint at, int32_t cell);

// The 9 x 9 insides of the four cells above, left of, right of and below the
// pointer's cell (which is the cell at magnifierLeft + 100, 100), filled with
// kCentreMarkColour in this order.
std::array<PixelRect, 4> CentreMarks(int32_t magnifierLeft);
std::array<PixelRect, 4> CentreMarks(ScreenPoint at, int32_t cell);

// --- Rubber band --------------------------------------------------------------

// a + floor((b - a) / 2): the middle handles' coordinate. Floor also when the
// rectangle is crossed (b < a), so a middle handle never lies outside [b, a].
int32_t HalfWay(int32_t a, int32_t b);

// The five horizontal strokes of a handle mark at (x, y): from x - 2 to x + 2
// at y - 2 ... y + 2.
std::array<Segment, 5> HandleMarkStrokes(ScreenPoint at);

// The rectangle's outline: s to (s.x, e.y), s to (e.x, s.y), e to (s.x, e.y),
// e to (e.x, s.y). The same lines whichever way the corners lie.
std::array<Segment, 4> RangeOutline(ScreenPoint s, ScreenPoint e);

// --- Texts --------------------------------------------------------------------

// Eight uppercase hexadecimal digits, most significant first.
std::string HexText(uint32_t value);

// The six digits a Windows colour value 0x00BBGGRR shows in the overlay:
// blue, green, red, two digits each (pure red reads "0000FF").
std::string PixelColourText(uint32_t colour);

// p relative to the origin's top-left corner: what the overlay hands back.
ScreenPoint RelativeTo(ScreenPoint p, const WindowBounds& origin);

// "x,y" in decimal.
std::string PointText(ScreenPoint p);

// PointText of RelativeTo: the corner labels of the range panel and the
// colour panel's relative position.
std::string RelativeText(ScreenPoint p, const WindowBounds& origin);
