// GDI drawing of the capture overlay: the frozen copy of the screen, the
// rubber band and the magnifier, at the places overlay_layout.h computes.
// Everything is drawn straight onto the overlay window's DC; erasing is
// always a copy from the frozen screen, never a repaint from the live one.
#pragma once

#include <windows.h>

#include <span>

#include "overlay/overlay_layout.h"
#include "platform/scoped_win.h"

// A memory DC with a bitmap of its own selected. The DC goes before the
// bitmap (members are destroyed in reverse order), so the bitmap is no
// longer selected anywhere when it is deleted.
class MemorySurface {
public:
    // A bitmap compatible with `reference` (the screen when null).
    bool Create(HDC reference, int width, int height);
    void Release();
    HDC Dc() const { return dc_.Get(); }
    HBITMAP Bitmap() const { return bitmap_.Get(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The screen position of the surface's top-left pixel (the virtual
    // screen's origin for the frozen copy, which may be negative).
    ScreenPoint Origin() const { return origin_; }
    void SetOrigin(ScreenPoint origin) { origin_ = origin; }
    // The screen rectangle the surface holds.
    PixelRect Bounds() const { return {origin_.x, origin_.y, width_, height_}; }

private:
    ScopedBitmap bitmap_;
    ScopedMemDC dc_;
    int width_ = 0;
    int height_ = 0;
    ScreenPoint origin_;
};

// SRCCOPY with CAPTUREBLT: layered windows are part of the screen picture.
inline constexpr DWORD kOverlayRop = SRCCOPY | CAPTUREBLT;

// Copies the screen rectangle `screen` (the virtual screen), as it shows
// now, into a new surface of its size.
bool FreezeScreen(MemorySurface& frozen, const PixelRect& screen);

// Makes a window DC that covers `screen` take screen coordinates: what the
// overlay draws is given in them.
void UseScreenCoordinates(HDC window, const PixelRect& screen);

// The Windows colour value of a frozen pixel at screen position p; 0
// outside the surface.
COLORREF FrozenPixel(const MemorySurface& frozen, ScreenPoint p);

// Restores a block of the window from the frozen screen (screen coordinates).
void RestoreFromFrozen(HDC window, const MemorySurface& frozen, const PixelRect& block);

// Pen strokes: MoveToEx(from), LineTo(to) for each, in order.
void DrawStrokes(HDC dc, HPEN pen, std::span<const Segment> strokes);

// The solid outline pen of band and magnifier grid.
HPEN CreateOutlinePen();

// The magnifier for the pointer at p with its top-left corner at `at`: the
// 21 x 21 frozen pixels around p (black beyond the virtual screen's edges)
// through the 21 x 21 scratch surface, each stretched to a cell of `cell`
// pixels, then frame, grid and the four red centre marks.
void DrawMagnifier(HDC window, const MemorySurface& frozen, const MemorySurface& scratch, HPEN pen,
                   ScreenPoint p, ScreenPoint at, int32_t cell);
