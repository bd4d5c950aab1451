#include "overlay/overlay.h"

#include <algorithm>
#include <climits>
#include <utility>

CaptureMode captureMode = CaptureMode::Range;
OverlayState overlayState;

namespace {

// Between a pick's number and its position, and between position and colour.
constexpr char kPickColon[] = "：";
constexpr char kPickGap[] = "   ";

// Cursor files written at start-up: 0 arrow, 1 vertical, 2 horizontal,
// 3 diagonal ↖↘, 4 diagonal ↗↙, 5 move; by activeHandle 0 ... 7, kMoveWhole.
constexpr int32_t kArrowCursor = 0;
constexpr std::array<int32_t, 9> kCursorByHandle = {3, 1, 4, 2, 2, 4, 1, 3, 5};

// Any two distinct corners make a rectangle, one row or one column of pixels
// included; only corners on the same point (a click) make none.
bool IsRectangle(ScreenPoint s, ScreenPoint e) { return s != e; }

// Inside the strict square of half-width t around c.
bool Near(ScreenPoint c, int32_t t, ScreenPoint p) {
    return int64_t{c.x} - t < p.x && p.x < int64_t{c.x} + t && int64_t{c.y} - t < p.y &&
           p.y < int64_t{c.y} + t;
}

// The magnifier for the pointer at p: stays on the monitor under the
// pointer, follows the pair to the other side of that monitor when the
// pointer comes near it, and in Points mode brings the colour panel's texts.
MagnifierUpdate UpdateMagnifier(OverlayState& state, CaptureMode mode, ScreenPoint p) {
    MagnifierUpdate update;
    update.pointer = p;
    const MonitorArea monitor = MonitorAt(state.desktop, p);
    const bool newMonitor = monitor != state.magnifierMonitor;
    // On a monitor it comes to, the pair starts on the left, as at opening.
    const PanelSide from = newMonitor ? PanelSide::Left : state.panelSide;
    const PanelSide side = JumpMagnifier(mode, from, p, monitor);
    if (newMonitor || side != state.panelSide) {
        const int32_t oldCell = MetricsForDpi(state.magnifierMonitor.dpi).cell;
        update.erase =
            MagnifierFootprint({state.magnifierLeft, state.magnifierTop}, oldCell, state.desktop.bounds);
        const MagnifierPlacement placement = PlaceMagnifier(mode, side, monitor);
        state.magnifierLeft = placement.magnifierLeft;
        state.magnifierTop = placement.magnifierTop;
        state.panelSide = side;
        update.panelAt = placement.panelAt;
        if (monitor.dpi != state.magnifierMonitor.dpi) update.panelDpi = monitor.dpi;
        state.magnifierMonitor = monitor;
    }
    update.magnifierLeft = state.magnifierLeft;
    update.magnifierTop = state.magnifierTop;
    update.cell = MetricsForDpi(state.magnifierMonitor.dpi).cell;
    state.magnifierShown = true;
    if (mode == CaptureMode::Points) {
        update.colourText = state.pixelColour;
        update.positionText = RelativeText(p, state.captureOrigin);
    }
    return update;
}

void SetCornerTexts(const OverlayState& state, OverlayActions& actions) {
    actions.startCornerText = RelativeText(state.rangeStart, state.captureOrigin);
    actions.endCornerText = RelativeText(state.rangeEnd, state.captureOrigin);
}

// The rectangle as it stands (being drawn, adjusted or done), ordered;
// none when there is none or it has no area.
std::optional<std::pair<ScreenPoint, ScreenPoint>> CurrentRectangle(const OverlayState& state) {
    if (!state.rangeDone && !state.buttonHeld) return std::nullopt;
    ScreenPoint s = state.rangeStart;
    ScreenPoint e = state.rangeEnd;
    OrderCorners(s, e);
    if (!IsRectangle(s, e)) return std::nullopt;
    return std::make_pair(s, e);
}

void Pick(OverlayState& state, ScreenPoint p, OverlayActions& actions) {
    actions.pick = PickPoint(state, p);
    actions.pickLabels = true;
    actions.magnifier = UpdateMagnifier(state, CaptureMode::Points, p);
}

}  // namespace

// --- Events -------------------------------------------------------------------

OverlayActions OverlayOpen(OverlayState& state, CaptureMode mode, int32_t screenWidth, int32_t screenHeight,
                           const WindowBounds& captureOrigin, PointerSample pointer) {
    return OverlayOpen(state, mode, SingleScreen(screenWidth, screenHeight), captureOrigin, pointer);
}

OverlayActions OverlayOpen(OverlayState& state, CaptureMode mode, const DesktopLayout& desktop,
                           const WindowBounds& captureOrigin, PointerSample pointer) {
    mode = SelectionMode(mode);
    state = OverlayState{};
    state.desktop = desktop;
    state.screenWidth = desktop.bounds.width;
    state.screenHeight = desktop.bounds.height;
    state.captureOrigin = captureOrigin;
    state.magnifierMonitor = MonitorAt(desktop, pointer.at);
    const MagnifierPlacement start = PlaceMagnifier(mode, PanelSide::Left, state.magnifierMonitor);
    state.magnifierLeft = start.magnifierLeft;
    state.magnifierTop = start.magnifierTop;
    // Sampled now so that a pick before the first pointer move takes the
    // colour under the pointer, not one left over from an earlier opening.
    if (mode == CaptureMode::Points) state.pixelColour = PixelColourText(pointer.colour);

    OverlayActions actions;
    actions.startCornerText = kNoCornerText;
    actions.endCornerText = kNoCornerText;
    actions.pickLabels = true;
    actions.cursor = CursorForHandle(kNoHandle);
    if (mode == CaptureMode::Range || mode == CaptureMode::Points) {
        actions.showPanel = mode == CaptureMode::Range ? OverlayPanel::Range : OverlayPanel::Colour;
        actions.panelAt = start.panelAt;
    }
    return actions;
}

bool HandsBoxBack(CaptureMode mode) {
    return mode == CaptureMode::AutoScheme || mode == CaptureMode::TextBox;
}

CaptureMode SelectionMode(CaptureMode mode) { return HandsBoxBack(mode) ? CaptureMode::Range : mode; }

OverlayActions OverlayPointerMove(OverlayState& state, CaptureMode mode, PointerSample pointer) {
    mode = SelectionMode(mode);
    OverlayActions actions;
    const ScreenPoint p = pointer.at;
    // Corners and handles follow the pointer only as far as the monitors go.
    const ScreenPoint onDesktop = KeepOnDesktop(state.desktop, p);
    switch (mode) {
        case CaptureMode::Range:
            if (state.buttonHeld && !state.rangeDone) {
                state.rangeEnd = onDesktop;
                ComputeHandles(state);
                actions.band = BandDrawing::BandWithHandles;
            } else if (state.rangeDone && !state.buttonHeld) {
                actions.cursor = HitTestRange(state, p);
            } else if (state.rangeDone) {
                // The handle grabbed at the press stays grabbed for the whole
                // drag, however fast the pointer leaves its square.
                AdjustRange(state, onDesktop);
                actions.band = BandDrawing::BandWithHandles;
            }
            actions.magnifier = UpdateMagnifier(state, mode, p);
            if (state.buttonHeld) SetCornerTexts(state, actions);
            break;
        case CaptureMode::Points:
            state.pixelColour = PixelColourText(pointer.colour);
            actions.magnifier = UpdateMagnifier(state, mode, p);
            break;
        case CaptureMode::Screenshot:
            if (state.buttonHeld && !state.rangeDone) {
                state.rangeEnd = onDesktop;
                actions.band = BandDrawing::Band;
            }
            break;
        case CaptureMode::AutoScheme:  // drawn as Range above
        case CaptureMode::TextBox:
            break;
    }
    return actions;
}

OverlayActions OverlayLeftDown(OverlayState& state, CaptureMode mode, ScreenPoint at) {
    mode = SelectionMode(mode);
    OverlayActions actions;
    if (mode == CaptureMode::Points) return actions;        // points are picked on release
    if (!OnFrozenPixel(state.desktop, at)) return actions;  // beyond the frozen copy: nothing to select
    state.buttonHeld = true;
    state.pressPoint = at;
    // A screenshot band has no handles to grab: every press starts a new one.
    if (mode == CaptureMode::Screenshot || OutsideHandleBox(state, at)) state.rangeDone = false;
    if (!state.rangeDone) {
        // A new rectangle starts as the press point itself, so that a click
        // without movement makes no rectangle rather than one reaching to
        // the previous end corner.
        state.rangeStart = at;
        state.rangeEnd = at;
        if (mode == CaptureMode::Range) {
            ComputeHandles(state);
            state.activeHandle = kNoHandle;
            actions.cursor = CursorForHandle(kNoHandle);
        }
    }
    state.grabOffsetStart = {state.pressPoint.x - state.rangeStart.x,
                             state.pressPoint.y - state.rangeStart.y};
    state.grabOffsetEnd = {state.rangeEnd.x - state.pressPoint.x, state.rangeEnd.y - state.pressPoint.y};
    return actions;
}

OverlayActions OverlayLeftUp(OverlayState& state, CaptureMode mode, PointerSample pointer) {
    mode = SelectionMode(mode);
    OverlayActions actions;
    if (mode == CaptureMode::Points) {
        // Only a real frozen pixel is picked, never a guess beyond the monitors.
        if (!OnFrozenPixel(state.desktop, pointer.at)) return actions;
        state.pixelColour = PixelColourText(pointer.colour);
        Pick(state, pointer.at, actions);
        return actions;
    }
    if (!state.buttonHeld) return actions;  // the press happened before the overlay was there
    state.buttonHeld = false;
    state.rangeDone = true;
    OrderCorners(state.rangeStart, state.rangeEnd);
    if (!IsRectangle(state.rangeStart, state.rangeEnd)) {
        // A click, or a rectangle squeezed flat: nothing to confirm.
        state.rangeDone = false;
        actions.band = BandDrawing::Clear;
    }
    if (mode == CaptureMode::Range) {
        ComputeHandles(state);
        if (state.rangeDone) {
            actions.cursor = HitTestRange(state, pointer.at);
        } else {
            state.activeHandle = kNoHandle;
            actions.cursor = CursorForHandle(kNoHandle);
            // Clearing the band wipes the magnifier too.
            actions.magnifier = UpdateMagnifier(state, mode, pointer.at);
        }
    }
    SetCornerTexts(state, actions);
    return actions;
}

std::string_view OverlayHint(CaptureMode mode) {
    switch (mode) {
        case CaptureMode::Range:
            return "选取范围：回车确定，右键/Esc取消";
        case CaptureMode::Points:
            // Every pick is kept as it is made: all three keys end the picking.
            return "抓点：回车/右键/Esc结束";
        case CaptureMode::AutoScheme:
            return "智能取点：回车确定，右键/Esc取消";
        case CaptureMode::TextBox:
            return "框选文字：回车确定，右键/Esc取消";
        case CaptureMode::Screenshot:
            break;
    }
    return {};
}

OverlayActions OverlayRightDown() {
    OverlayActions actions;
    actions.close = true;
    return actions;
}

OverlayActions OverlayRepaint(const OverlayState& state, CaptureMode mode, ScreenPoint pointer) {
    // A box for the opener is drawn as a range, on a repaint too.
    mode = SelectionMode(mode);
    OverlayActions actions;
    const bool bandStands = state.buttonHeld || state.rangeDone;
    if (mode == CaptureMode::Range && bandStands) actions.band = BandDrawing::BandWithHandles;
    if (mode == CaptureMode::Screenshot && bandStands) actions.band = BandDrawing::Band;
    if (state.magnifierShown && (mode == CaptureMode::Range || mode == CaptureMode::Points)) {
        // Where it stands now: a repaint moves nothing.
        MagnifierUpdate magnifier;
        magnifier.pointer = pointer;
        magnifier.magnifierLeft = state.magnifierLeft;
        magnifier.magnifierTop = state.magnifierTop;
        magnifier.cell = MetricsForDpi(state.magnifierMonitor.dpi).cell;
        actions.magnifier = magnifier;
    }
    return actions;
}

OverlayActions OverlayKeyDown(OverlayState& state, CaptureMode mode, uint32_t keyCode, bool isRepeat,
                              PointerSample pointer) {
    OverlayActions actions;
    if (mode == CaptureMode::Points) state.pixelColour = PixelColourText(pointer.colour);
    switch (keyCode) {
        case kKeyLeft:
        case kKeyUp:
        case kKeyRight:
        case kKeyDown:
            if (mode == CaptureMode::Points) {
                const int32_t dx = keyCode == kKeyLeft ? -1 : keyCode == kKeyRight ? 1 : 0;
                const int32_t dy = keyCode == kKeyUp ? -1 : keyCode == kKeyDown ? 1 : 0;
                actions.movePointer = NudgePointer(state, pointer.at, dx, dy);
            }
            break;
        case kKeyPick:
            // A held key would otherwise add the same point again at every repeat.
            if (mode == CaptureMode::Points && !isRepeat && OnFrozenPixel(state.desktop, pointer.at))
                Pick(state, pointer.at, actions);
            break;
        case kKeyEscape:
            return OverlayRightDown();
        case kKeyEnter:
            if (HandsBoxBack(mode)) {
                actions.handBox = true;
                actions.handedBox = SelectedRange(state);
            } else if (mode == CaptureMode::Range)
                actions.commitRange = SelectedRange(state);
            else if (mode == CaptureMode::Screenshot)
                actions.capture = ScreenshotRect(state);
            actions.close = true;
            break;
        default:
            break;
    }
    return actions;
}

// --- The selection's geometry -------------------------------------------------

void ComputeHandles(OverlayState& state) {
    const ScreenPoint s = state.rangeStart;
    const ScreenPoint e = state.rangeEnd;
    const int32_t midX = HalfWay(s.x, e.x);
    const int32_t midY = HalfWay(s.y, e.y);
    state.handles = {{
        {s.x, s.y},
        {midX, s.y},
        {e.x, s.y},
        {s.x, midY},
        {e.x, midY},
        {s.x, e.y},
        {midX, e.y},
        {e.x, e.y},
    }};
}

std::optional<int32_t> HitTestHandles(const std::array<ScreenPoint, 8>& handles, int32_t tolerance,
                                      ScreenPoint p) {
    std::optional<int32_t> hit;
    for (int32_t k = 0; k < 8; ++k) {
        if (Near(handles[k], tolerance, p)) hit = k;
    }
    const ScreenPoint first = handles[0];
    const ScreenPoint last = handles[7];
    const int64_t t = tolerance;
    if (p.x < first.x - t || p.y < first.y - t || p.x > last.x + t || p.y > last.y + t) hit = kNoHandle;
    if (first.x + t < p.x && p.x < last.x - t && first.y + t < p.y && p.y < last.y - t) hit = kMoveWhole;
    return hit;
}

std::optional<int32_t> HitTestRange(OverlayState& state, ScreenPoint p) {
    const std::optional<int32_t> hit = HitTestHandles(state.handles, state.handleTolerance, p);
    if (!hit) return std::nullopt;
    state.activeHandle = *hit;
    return CursorForHandle(*hit);
}

int32_t CursorForHandle(int32_t activeHandle) {
    if (activeHandle < 0 || activeHandle > kMoveWhole) return kArrowCursor;
    return kCursorByHandle[activeHandle];
}

void AdjustRange(OverlayState& state, ScreenPoint p) {
    ScreenPoint& s = state.rangeStart;
    ScreenPoint& e = state.rangeEnd;
    switch (state.activeHandle) {
        case 0:
            s = p;
            break;
        case 1:
            s.y = p.y;
            break;
        case 2:
            s.y = p.y;
            e.x = p.x;
            break;
        case 3:
            s.x = p.x;
            break;
        case 4:
            e.x = p.x;
            break;
        case 5:
            s.x = p.x;
            e.y = p.y;
            break;
        case 6:
            e.y = p.y;
            break;
        case 7:
            e = p;
            break;
        case kMoveWhole:
            s = {p.x - state.grabOffsetStart.x, p.y - state.grabOffsetStart.y};
            e = {p.x + state.grabOffsetEnd.x, p.y + state.grabOffsetEnd.y};
            break;
        default:
            break;
    }
    ComputeHandles(state);
}

bool OutsideHandleBox(const OverlayState& state, ScreenPoint p) {
    const ScreenPoint first = state.handles[0];
    const ScreenPoint last = state.handles[7];
    const int64_t t = state.handleTolerance;
    return p.x < first.x - t || p.y < first.y - t || p.x > last.x + t || p.y > last.y + t;
}

void OrderCorners(ScreenPoint& s, ScreenPoint& e) {
    if (s.x > e.x) std::swap(s.x, e.x);
    if (s.y > e.y) std::swap(s.y, e.y);
}

std::optional<RelativeRect> SelectedRange(const OverlayState& state) {
    const auto rect = CurrentRectangle(state);
    if (!rect) return std::nullopt;
    const ScreenPoint s = RelativeTo(rect->first, state.captureOrigin);
    const ScreenPoint e = RelativeTo(rect->second, state.captureOrigin);
    return RelativeRect{s.x, s.y, e.x, e.y};
}

std::optional<RelativeRect> ScreenshotRect(const OverlayState& state) {
    const std::optional<RelativeRect> band = SelectedRange(state);
    if (!band) return std::nullopt;
    const int64_t x1 = int64_t{band->left} + 1;
    const int64_t y1 = int64_t{band->top} + 1;
    const int64_t x2 = int64_t{band->right} - 1;
    const int64_t y2 = int64_t{band->bottom} - 1;
    // At least two pixels each way, so that the picture is not empty whether
    // Capture counts the right and bottom edges in or not.
    if (x2 <= x1 || y2 <= y1) return std::nullopt;
    return RelativeRect{static_cast<int32_t>(x1), static_cast<int32_t>(y1), static_cast<int32_t>(x2),
                        static_cast<int32_t>(y2)};
}

std::vector<Segment> BandStrokes(const OverlayState& state, bool withHandles) {
    std::vector<Segment> strokes;
    if (withHandles) {
        for (const ScreenPoint& h : state.handles) {
            const auto mark = HandleMarkStrokes(h);
            strokes.insert(strokes.end(), mark.begin(), mark.end());
        }
    }
    const auto outline = RangeOutline(state.rangeStart, state.rangeEnd);
    strokes.insert(strokes.end(), outline.begin(), outline.end());
    return strokes;
}

// --- Picking points -----------------------------------------------------------

std::string PickText(std::size_t earlierPicks, ScreenPoint relative, const std::string& colour) {
    std::string text = earlierPicks <= 8 ? "0" : "";
    text += std::to_string(earlierPicks + 1);
    text += kPickColon;
    text += PointText(relative);
    text += kPickGap;
    text += colour;
    return text;
}

std::array<std::string, 8> RecentPicks(const std::vector<std::string>& pickLog) {
    std::array<std::string, 8> recent;
    const std::size_t first = pickLog.size() > recent.size() ? pickLog.size() - recent.size() : 0;
    std::copy(pickLog.begin() + static_cast<std::ptrdiff_t>(first), pickLog.end(), recent.begin());
    return recent;
}

PickedPoint PickPoint(OverlayState& state, ScreenPoint p) {
    const ScreenPoint relative = RelativeTo(p, state.captureOrigin);
    state.pickLog.push_back(PickText(state.pickLog.size(), relative, state.pixelColour));
    state.recentPicks = RecentPicks(state.pickLog);
    return {relative, state.pixelColour};
}

ScreenPoint NudgePointer(const OverlayState& state, ScreenPoint pointer, int32_t dx, int32_t dy) {
    // The pointer position is in screen coordinates, as is everything the
    // state holds. It stays on a monitor: beyond every monitor's edge it
    // would land nowhere.
    const ScreenPoint to{
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{pointer.x} + dx, INT32_MIN, INT32_MAX)),
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{pointer.y} + dy, INT32_MIN, INT32_MAX))};
    if (state.desktop.bounds.width <= 0 || state.desktop.bounds.height <= 0) return to;
    return KeepOnDesktop(state.desktop, to);
}
