/*
 * Computes in integer arithmetic where the overlay's magnifier, panels, grid lines, centre marks
 * and rubber band go, and formats the texts the panels show. The desktop queries find the monitor
 * a point belongs to. That monitor's DPI gives the MagnifierMetrics that placement and jump blocks
 * are sized from. Each single-screen overload wraps its width or size into a rectangle at the
 * origin and forwards to the general form, so both follow one set of rules. Coordinate sums and
 * differences are taken in 64 bits, then clipped or clamped before narrowing back to 32.
 */
#include "overlay/overlay_layout.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/dpi_scale.h"

namespace {

// Indexed by one 4-bit digit, 0 to 15.
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Clamps instead of wrapping when a 64-bit difference does not fit in 32 bits.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Right and Bottom are exclusive: the last pixel column of r is Right(r) - 1.
int32_t Right(const PixelRect& r) { return r.left + r.width; }
int32_t Bottom(const PixelRect& r) { return r.top + r.height; }

bool Contains(const PixelRect& r, ScreenPoint p) {
    return p.x >= r.left && p.x < Right(r) && p.y >= r.top && p.y < Bottom(r);
}

// How far p lies outside r along each axis, squared and summed.
int64_t DistanceSquared(const PixelRect& r, ScreenPoint p) {
    // The +1 measures from the last column inside, Right - 1. For r.left 0 and width 1920, x =
    // 1925 gives dx = 6. A point inside r gives 0.
    const int64_t dx = p.x < r.left      ? int64_t{r.left} - p.x
                       : p.x >= Right(r) ? int64_t{p.x} - Right(r) + 1
                                         : 0;
    const int64_t dy = p.y < r.top        ? int64_t{r.top} - p.y
                       : p.y >= Bottom(r) ? int64_t{p.y} - Bottom(r) + 1
                                          : 0;
    return dx * dx + dy * dy;
}

// The jump block of a mode, as width and height from the monitor's top
// corner: Range the magnifier with the range panel below it (210 x 280 at
// 96 DPI), Points the magnifier with the colour panel beside it, which
// reaches a line lower (360 x 230); none in Screenshot mode.
std::optional<std::pair<int32_t, int32_t>> JumpBlock(CaptureMode mode, const MagnifierMetrics& m) {
    // AutoScheme and TextBox share Range's layout, so they share its block.
    if (mode == CaptureMode::Range || mode == CaptureMode::AutoScheme || mode == CaptureMode::TextBox) {
        return std::make_pair(m.size, m.size + m.rangePanelHeight);
    }
    if (mode == CaptureMode::Points) return std::make_pair(m.size + m.colourPanelWidth, m.colourPanelHeight);
    return std::nullopt;
}

// A monitor as wide as the screen at 96 DPI, for the single-screen forms.
MonitorArea ScreenWide(int32_t screenWidth) { return {{0, 0, screenWidth, 0}, kDesignDpi}; }

}  // namespace

// The bounds and the one monitor are the same rectangle.
DesktopLayout SingleScreen(int32_t width, int32_t height) {
    const PixelRect screen{0, 0, width, height};
    return {screen, {{screen, kDesignDpi}}};
}

PixelRect VirtualBounds(const std::vector<MonitorArea>& monitors) {
    if (monitors.empty()) return {};
    // The sentinels are replaced by the first monitor, and right and bottom stay in 64 bits so
    // Right() of any monitor fits. No monitors gives an all-zero rectangle.
    int64_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (const MonitorArea& m : monitors) {
        left = std::min<int64_t>(left, m.bounds.left);
        top = std::min<int64_t>(top, m.bounds.top);
        right = std::max<int64_t>(right, Right(m.bounds));
        bottom = std::max<int64_t>(bottom, Bottom(m.bounds));
    }
    return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
            static_cast<int32_t>(bottom - top)};
}

MonitorArea MonitorAt(const DesktopLayout& desktop, ScreenPoint p) {
    // Without monitors the whole bounds count as one monitor.
    if (desktop.monitors.empty()) return {desktop.bounds, kDesignDpi};
    const MonitorArea* nearest = &desktop.monitors.front();
    int64_t best = DistanceSquared(nearest->bounds, p);
    for (const MonitorArea& m : desktop.monitors) {
        const int64_t d = DistanceSquared(m.bounds, p);
        // Strict < keeps the first of equally near monitors. A monitor containing p has distance
        // 0, so it always wins unless an earlier one also contains p.
        if (d < best) {
            best = d;
            nearest = &m;
        }
    }
    return *nearest;
}

bool OnFrozenPixel(const DesktopLayout& desktop, ScreenPoint p) {
    // A point inside the bounds can still lie in a gap between monitors of different sizes; only a
    // monitor makes it a real pixel.
    if (!Contains(desktop.bounds, p)) return false;
    if (desktop.monitors.empty()) return true;
    return std::any_of(desktop.monitors.begin(), desktop.monitors.end(),
                       [p](const MonitorArea& m) { return Contains(m.bounds, p); });
}

ScreenPoint KeepOnDesktop(const DesktopLayout& desktop, ScreenPoint p) {
    const PixelRect r = MonitorAt(desktop, p).bounds;
    // An empty monitor has no pixel to clamp to, so p comes back unchanged.
    if (r.width <= 0 || r.height <= 0) return p;
    // For a monitor {0, 0, 1920, 1080}, p = (2000, -5) becomes (1919, 0).
    return {std::clamp(p.x, r.left, Right(r) - 1), std::clamp(p.y, r.top, Bottom(r) - 1)};
}

MagnifierMetrics MetricsForDpi(int32_t dpi) {
    MagnifierMetrics m;
    // Every other size follows from the cell, so the grid stays whole at any DPI.
    m.cell = ScaleLength(kZoom, dpi);
    m.size = kMagnifierSource * m.cell;
    // One more pixel for the frame's right and bottom lines.
    m.footprint = m.size + 1;
    // The panels stand flush with the magnifier along the side they share;
    // the colour panel's key line reaches below it.
    m.rangePanelWidth = m.size;
    m.rangePanelHeight = ScaleLength(kRangePanelHeight, dpi);
    m.colourPanelWidth = ScaleLength(kColourPanelWidth, dpi);
    m.colourPanelHeight = m.size + ScaleLength(kHintLineHeight, dpi);
    return m;
}

MagnifierPlacement PlaceMagnifier(CaptureMode mode, PanelSide side, int32_t screenWidth) {
    return PlaceMagnifier(mode, side, ScreenWide(screenWidth));
}

MagnifierPlacement PlaceMagnifier(CaptureMode mode, PanelSide side, const MonitorArea& monitor) {
    // The placement's fields are magnifier left, panel corner and magnifier top, in that order.
    // Everything sits at the monitor's top.
    const MagnifierMetrics m = MetricsForDpi(monitor.dpi);
    const bool left = side == PanelSide::Left;
    const int32_t l = monitor.bounds.left;
    const int32_t t = monitor.bounds.top;
    const int32_t r = Right(monitor.bounds);
    switch (mode) {
        case CaptureMode::Range:
        case CaptureMode::AutoScheme:
        case CaptureMode::TextBox:
            if (left) return {l, {l, t + m.size}, t};
            // On the right side the magnifier's right edge meets the monitor's right edge, and the
            // panel sits below it.
            return {r - m.size, {r - m.size, t + m.size}, t};
        case CaptureMode::Points:
            if (left) return {l, {l + m.size, t}, t};
            // On the right the colour panel takes the outermost strip. At 96 DPI with a 1920-wide
            // monitor at 0, the magnifier starts at 1560 and the panel at 1770.
            return {r - m.size - m.colourPanelWidth, {r - m.colourPanelWidth, t}, t};
        case CaptureMode::Screenshot:
            break;
    }
    // Screenshot mode gets an all-zero placement.
    return {};
}

bool InJumpBlock(CaptureMode mode, PanelSide side, ScreenPoint p, int32_t screenWidth) {
    return InJumpBlock(mode, side, p, ScreenWide(screenWidth));
}

bool InJumpBlock(CaptureMode mode, PanelSide side, ScreenPoint p, const MonitorArea& monitor) {
    const auto block = JumpBlock(mode, MetricsForDpi(monitor.dpi));
    if (!block) return false;
    // Measured from the monitor's top-left corner, so the block follows the monitor on a virtual
    // screen.
    const int64_t x = int64_t{p.x} - monitor.bounds.left;
    const int64_t y = int64_t{p.y} - monitor.bounds.top;
    if (y > block->second) return false;
    // The edge is included on both sides. At 96 DPI in Range mode the left block is x <= 210 and y
    // <= 280 from the corner.
    return side == PanelSide::Left ? x <= block->first : x >= int64_t{monitor.bounds.width} - block->first;
}

PanelSide JumpMagnifier(CaptureMode mode, PanelSide side, ScreenPoint p, int32_t screenWidth) {
    return JumpMagnifier(mode, side, p, ScreenWide(screenWidth));
}

PanelSide JumpMagnifier(CaptureMode mode, PanelSide side, ScreenPoint p, const MonitorArea& monitor) {
    const PanelSide other = side == PanelSide::Left ? PanelSide::Right : PanelSide::Left;
    // On a monitor 400 wide in Points mode (blocks x <= 360 and x >= 40), x = 200 lies in both
    // blocks, so the side stays put.
    if (InJumpBlock(mode, side, p, monitor) && !InJumpBlock(mode, other, p, monitor)) return other;
    return side;
}

PixelRect MagnifierFootprint(int32_t magnifierLeft, int32_t screenWidth) {
    // A rectangle of height kMagnifierFootprint at the top, so only the width clips.
    return MagnifierFootprint({magnifierLeft, 0}, kZoom, {0, 0, screenWidth, kMagnifierFootprint});
}

PixelRect MagnifierFootprint(ScreenPoint at, int32_t cell, const PixelRect& bounds) {
    // 21 cells and the frame line beyond them; at cell 10 that is 211.
    const int64_t footprint = int64_t{kMagnifierSource} * cell + 1;
    const int64_t left = std::max<int64_t>(at.x, bounds.left);
    const int64_t top = std::max<int64_t>(at.y, bounds.top);
    const int64_t right = std::min<int64_t>(at.x + footprint, Right(bounds));
    const int64_t bottom = std::min<int64_t>(at.y + footprint, Bottom(bounds));
    // Returns the overlap with bounds, or a zero-sized rectangle when there is none. For at.x =
    // 1800, cell 10 and width 1920, the width comes out as 120.
    return {static_cast<int32_t>(left), static_cast<int32_t>(top),
            static_cast<int32_t>(std::max<int64_t>(right - left, 0)),
            static_cast<int32_t>(std::max<int64_t>(bottom - top, 0))};
}

MagnifierSource MagnifierSourceBlock(ScreenPoint p, int32_t screenWidth, int32_t screenHeight) {
    return MagnifierSourceBlock(p, {0, 0, screenWidth, screenHeight});
}

MagnifierSource MagnifierSourceBlock(ScreenPoint p, const PixelRect& bounds) {
    // The unclipped 21 x 21 block has p at its centre, 10 pixels in from each side.
    const int64_t blockLeft = int64_t{p.x} - kMagnifierReach;
    const int64_t blockTop = int64_t{p.y} - kMagnifierReach;
    const int64_t left = std::max<int64_t>(blockLeft, bounds.left);
    const int64_t top = std::max<int64_t>(blockTop, bounds.top);
    const int64_t right = std::min<int64_t>(blockLeft + kMagnifierSource, Right(bounds));
    const int64_t bottom = std::min<int64_t>(blockTop + kMagnifierSource, Bottom(bounds));
    // A block wholly outside the bounds gives an empty source with dest (0, 0).
    if (right <= left || bottom <= top) return {};
    // dest is how far the clipping moved the corner. For p = (3, 50) with bounds at 0, blockLeft
    // is -7, so the source starts at x 0 with width 14 and lands at dest.x 7.
    return {{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
             static_cast<int32_t>(bottom - top)},
            {static_cast<int32_t>(left - blockLeft), static_cast<int32_t>(top - blockTop)}};
}

std::vector<Segment> MagnifierLines(int32_t x0) { return MagnifierLines({x0, 0}, kZoom); }

std::vector<Segment> MagnifierLines(ScreenPoint at, int32_t cell) {
    const int32_t x0 = at.x;
    const int32_t y0 = at.y;
    const int32_t size = kMagnifierSource * cell;
    std::vector<Segment> lines;
    // 3 frame lines plus 20 vertical and 20 horizontal grid lines.
    lines.reserve(3 + 2 * 20);
    // Runs one past the bottom because LineTo leaves out its end point, so the bottom-left corner
    // is drawn.
    lines.push_back({{x0, y0}, {x0, y0 + size + 1}});
    // Drawn upward and then leftward along the bottom. Each of these two frame lines starts at the
    // bottom-right corner, so that corner is drawn.
    lines.push_back({{x0 + size, y0 + size}, {x0 + size, y0}});
    lines.push_back({{x0 + size, y0 + size}, {x0, y0 + size}});
    for (int32_t i = 1; i <= 20; ++i) {
        // Grid lines lie on multiples of the cell. Their ends land on the frame's lines, which
        // draw the end points the grid lines leave out.
        lines.push_back({{x0 + cell * i, y0}, {x0 + cell * i, y0 + size}});
        lines.push_back({{x0, y0 + cell * i}, {x0 + size, y0 + cell * i}});
    }
    return lines;
}

std::array<PixelRect, 4> CentreMarks(int32_t x0) { return CentreMarks({x0, 0}, kZoom); }

std::array<PixelRect, 4> CentreMarks(ScreenPoint at, int32_t cell) {
    // The pointer's cell has its top-left at (x0 + 10 cells, y0 + 10 cells);
    // each mark fills the inside of a neighbouring cell, leaving its grid
    // lines alone.
    const int32_t x = at.x + kMagnifierReach * cell;
    const int32_t y = at.y + kMagnifierReach * cell;
    // With cell 10 at (0, 0): x = y = 100, and the mark above is {101, 91, 9, 9}.
    const int32_t inside = cell - 1;
    return {{
        {x + 1, y - cell + 1, inside, inside},  // above
        {x - cell + 1, y + 1, inside, inside},  // left
        {x + cell + 1, y + 1, inside, inside},  // right
        {x + 1, y + cell + 1, inside, inside},  // below
    }};
}

int32_t HalfWay(int32_t a, int32_t b) {
    const int64_t d = int64_t{b} - a;
    // Rounds toward minus infinity for negative d, which plain integer division would not. a = 10,
    // b = 5 gives d = -5, half = -3 and 7; a = 5, b = 10 gives 7 as well.
    const int64_t half = d >= 0 ? d / 2 : -((-d + 1) / 2);
    return static_cast<int32_t>(a + half);
}

std::array<Segment, 5> HandleMarkStrokes(ScreenPoint at) {
    std::array<Segment, 5> strokes;
    // Since a Segment's end point is not drawn, each stroke covers x - 2 through x + 1.
    for (int32_t k = -2; k <= 2; ++k) strokes[k + 2] = {{at.x - 2, at.y + k}, {at.x + 2, at.y + k}};
    return strokes;
}

std::array<Segment, 4> RangeOutline(ScreenPoint s, ScreenPoint e) {
    // Every line starts at s or e and ends at one of the two other corners, so which corner is
    // top-left does not matter.
    return {{
        {s, {s.x, e.y}},
        {s, {e.x, s.y}},
        {e, {s.x, e.y}},
        {e, {e.x, s.y}},
    }};
}

std::string HexText(uint32_t value) {
    std::string text(8, '0');
    // k = 0 takes bits 28 to 31, so the most significant digit comes first: 0x000000FF gives
    // "000000FF".
    for (int k = 0; k < 8; ++k) text[k] = kHexDigits[(value >> (4 * (7 - k))) & 0xF];
    return text;
}

// Drops the top byte's two digits: 0x000000FF reads "0000FF".
std::string PixelColourText(uint32_t colour) { return HexText(colour).substr(2); }

ScreenPoint RelativeTo(ScreenPoint p, const WindowBounds& origin) {
    // Differences are taken in 64 bits, so far-apart values saturate instead of wrapping.
    return {Saturate(int64_t{p.x} - origin.left), Saturate(int64_t{p.y} - origin.top)};
}

std::string PointText(ScreenPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

std::string RelativeText(ScreenPoint p, const WindowBounds& origin) {
    return PointText(RelativeTo(p, origin));
}
