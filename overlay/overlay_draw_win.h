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

private:
    ScopedBitmap bitmap_;
    ScopedMemDC dc_;
    int width_ = 0;
    int height_ = 0;
};

// SRCCOPY with CAPTUREBLT: layered windows are part of the screen picture.
inline constexpr DWORD kOverlayRop = SRCCOPY | CAPTUREBLT;

// Copies the whole screen, as it shows now, into a new surface of the given size.
bool FreezeScreen(MemorySurface& frozen, int width, int height);

// The Windows colour value of a frozen pixel; 0 outside the surface.
COLORREF FrozenPixel(const MemorySurface& frozen, ScreenPoint p);

// Restores a block of the window from the frozen screen.
void RestoreFromFrozen(HDC window, const MemorySurface& frozen, const PixelRect& block);

// Pen strokes: MoveToEx(from), LineTo(to) for each, in order.
void DrawStrokes(HDC dc, HPEN pen, std::span<const Segment> strokes);

// The solid outline pen of band and magnifier grid.
HPEN CreateOutlinePen();

// The magnifier for the pointer at p with its left edge at magnifierLeft:
// the 21 x 21 frozen pixels around p (black beyond the screen's edges)
// through the 21 x 21 scratch surface, stretched ten times, then frame,
// grid and the four red centre marks.
void DrawMagnifier(HDC window, const MemorySurface& frozen, const MemorySurface& scratch, HPEN pen,
                   ScreenPoint p, int32_t magnifierLeft);
