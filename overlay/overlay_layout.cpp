#include "overlay/overlay_layout.h"

#include <algorithm>
#include <climits>

namespace {

// Sizes of the blocks that make magnifier and panel jump, by mode.
constexpr int32_t kRangeJumpWidth = 210;
constexpr int32_t kRangeJumpHeight = 260;  // magnifier plus the range panel below it
constexpr int32_t kPointsJumpWidth = 360;  // magnifier plus the colour panel beside it
constexpr int32_t kPointsJumpHeight = 210;

constexpr char kHexDigits[] = "0123456789ABCDEF";

int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

MagnifierPlacement PlaceMagnifier(CaptureMode mode, PanelSide side, int32_t screenWidth) {
    const bool left = side == PanelSide::Left;
    switch (mode) {
        case CaptureMode::Range:
        case CaptureMode::AutoScheme:
            if (left) return {0, {0, kMagnifierSize}};
            return {screenWidth - kMagnifierSize, {screenWidth - kMagnifierSize, kMagnifierSize}};
        case CaptureMode::Points:
            if (left) return {0, {kMagnifierSize, 0}};
            return {screenWidth - kMagnifierSize - kColourPanelWidth, {screenWidth - kColourPanelWidth, 0}};
        case CaptureMode::Screenshot:
            break;
    }
    return {};
}

bool InJumpBlock(CaptureMode mode, PanelSide side, ScreenPoint p, int32_t screenWidth) {
    int32_t width = 0;
    int32_t height = 0;
    if (mode == CaptureMode::Range || mode == CaptureMode::AutoScheme) {
        width = kRangeJumpWidth;
        height = kRangeJumpHeight;
    } else if (mode == CaptureMode::Points) {
        width = kPointsJumpWidth;
        height = kPointsJumpHeight;
    } else {
        return false;
    }
    if (p.y > height) return false;
    return side == PanelSide::Left ? p.x <= width : p.x >= screenWidth - width;
}

PanelSide JumpMagnifier(CaptureMode mode, PanelSide side, ScreenPoint p, int32_t screenWidth) {
    const PanelSide other = side == PanelSide::Left ? PanelSide::Right : PanelSide::Left;
    if (InJumpBlock(mode, side, p, screenWidth) && !InJumpBlock(mode, other, p, screenWidth)) return other;
    return side;
}

PixelRect MagnifierFootprint(int32_t magnifierLeft, int32_t screenWidth) {
    const int32_t left = std::max(magnifierLeft, 0);
    const int32_t right = std::min(magnifierLeft + kMagnifierFootprint, screenWidth);
    return {left, 0, std::max(right - left, 0), kMagnifierFootprint};
}

MagnifierSource MagnifierSourceBlock(ScreenPoint p, int32_t screenWidth, int32_t screenHeight) {
    const int64_t blockLeft = int64_t{p.x} - kMagnifierReach;
    const int64_t blockTop = int64_t{p.y} - kMagnifierReach;
    const int64_t left = std::max<int64_t>(blockLeft, 0);
    const int64_t top = std::max<int64_t>(blockTop, 0);
    const int64_t right = std::min<int64_t>(blockLeft + kMagnifierSource, screenWidth);
    const int64_t bottom = std::min<int64_t>(blockTop + kMagnifierSource, screenHeight);
    if (right <= left || bottom <= top) return {};
    return {{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
             static_cast<int32_t>(bottom - top)},
            {static_cast<int32_t>(left - blockLeft), static_cast<int32_t>(top - blockTop)}};
}

std::vector<Segment> MagnifierLines(int32_t x0) {
    std::vector<Segment> lines;
    lines.reserve(3 + 2 * 20);
    lines.push_back({{x0, 0}, {x0, kMagnifierSize + 1}});
    lines.push_back({{x0 + kMagnifierSize, kMagnifierSize}, {x0 + kMagnifierSize, 0}});
    lines.push_back({{x0 + kMagnifierSize, kMagnifierSize}, {x0, kMagnifierSize}});
    for (int32_t i = 1; i <= 20; ++i) {
        lines.push_back({{x0 + kZoom * i, 0}, {x0 + kZoom * i, kMagnifierSize}});
        lines.push_back({{x0, kZoom * i}, {x0 + kMagnifierSize, kZoom * i}});
    }
    return lines;
}

std::array<PixelRect, 4> CentreMarks(int32_t x0) {
    // The pointer's cell has its top-left at (x0 + 100, 100); each mark fills
    // the inside of a neighbouring cell, leaving its grid lines alone.
    constexpr int32_t c = kMagnifierReach * kZoom;
    constexpr int32_t inside = kZoom - 1;
    return {{
        {x0 + c + 1, c - kZoom + 1, inside, inside},  // above
        {x0 + c - kZoom + 1, c + 1, inside, inside},  // left
        {x0 + c + kZoom + 1, c + 1, inside, inside},  // right
        {x0 + c + 1, c + kZoom + 1, inside, inside},  // below
    }};
}

int32_t HalfWay(int32_t a, int32_t b) {
    const int64_t d = int64_t{b} - a;
    const int64_t half = d >= 0 ? d / 2 : -((-d + 1) / 2);
    return static_cast<int32_t>(a + half);
}

std::array<Segment, 5> HandleMarkStrokes(ScreenPoint at) {
    std::array<Segment, 5> strokes;
    for (int32_t k = -2; k <= 2; ++k) strokes[k + 2] = {{at.x - 2, at.y + k}, {at.x + 2, at.y + k}};
    return strokes;
}

std::array<Segment, 4> RangeOutline(ScreenPoint s, ScreenPoint e) {
    return {{
        {s, {s.x, e.y}},
        {s, {e.x, s.y}},
        {e, {s.x, e.y}},
        {e, {e.x, s.y}},
    }};
}

std::string HexText(uint32_t value) {
    std::string text(8, '0');
    for (int k = 0; k < 8; ++k) text[k] = kHexDigits[(value >> (4 * (7 - k))) & 0xF];
    return text;
}

std::string PixelColourText(uint32_t colour) { return HexText(colour).substr(2); }

ScreenPoint RelativeTo(ScreenPoint p, const WindowBounds& origin) {
    return {Saturate(int64_t{p.x} - origin.left), Saturate(int64_t{p.y} - origin.top)};
}

std::string PointText(ScreenPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

std::string RelativeText(ScreenPoint p, const WindowBounds& origin) {
    return PointText(RelativeTo(p, origin));
}
