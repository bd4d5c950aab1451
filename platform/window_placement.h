// How a tool window of the program (the match explorer, and every new window
// beside the main window) opens and follows its size, as plain arithmetic:
// it opens wholly on the work area of its owner's monitor, beside the owner
// where there is room; it can be resized down to a smallest size; and the
// controls that have a follow rule move and grow with its client area. The
// window code is in platform/resizable_window_win.h.
#pragma once

#include <span>
#include <string_view>

#include "platform/control_table.h"

// A rectangle by its edges (right and bottom exclusive), in screen pixels.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// The outer rectangle of a window of `width` × `height` pixels opened beside
// `owner` on `workArea`: no larger than the work area; to the right of the
// owner where it fits there, else to its left, else as far right as the work
// area allows; its top at the owner's, moved up as far as it must to fit.
ScreenRect PlaceBesideOwner(const ScreenRect& owner, const ScreenRect& workArea, int width, int height);

// How one control follows the window's client area: of every pixel the area
// is wider than its design size (narrower: negative), the control moves right
// by `moveX` and grows by `growX`; the same downwards. 1 follows the edge
// fully; two controls that share the growth take 0.6 and 0.4 of it, and the
// second also moves by the first's 0.6.
struct ControlFollow {
    std::string_view name;
    double moveX = 0;
    double growX = 0;
    double moveY = 0;
    double growY = 0;
};

// A resizable window's layout: the client area its control table is written
// for and the smallest one it keeps (96 DPI, scaled like the table), and the
// follow rules of its controls (those without one stay where they are).
struct ResizableLayout {
    int clientWidth = 0;
    int clientHeight = 0;
    int minClientWidth = 0;
    int minClientHeight = 0;
    std::span<const ControlFollow> follow;
};

// The rule for a control, or nullptr.
const ControlFollow* FindFollow(std::span<const ControlFollow> follow, std::string_view name);

// A control's rectangle placed for the design client area, after the area
// grew by dx × dy pixels; its width and height never fall below 0.
ControlRect FollowRect(const ControlRect& placed, const ControlFollow& follow, int dx, int dy);

// The rectangle of every control of `tables` for a client area of
// clientWidth × clientHeight pixels at `dpi`: the table's place scaled, then
// followed.
ControlRect LaidOutRect(std::span<const ControlTable> tables, const ControlRow& spec,
                        const ResizableLayout& layout, int dpi, int clientWidth, int clientHeight);
