#include "overlay/overlay_draw_win.h"

bool MemorySurface::Create(HDC reference, int width, int height) {
    Release();
    ScopedGetDC screen(nullptr);
    HDC compatibleWith = reference ? reference : static_cast<HDC>(screen);
    bitmap_.Reset(CreateCompatibleBitmap(compatibleWith, width, height));
    dc_.Reset(CreateCompatibleDC(reference));
    if (!bitmap_ || !dc_) {
        Release();
        return false;
    }
    // The DC's initial one-pixel bitmap is a stock object: nothing to keep.
    SelectObject(dc_.Get(), bitmap_.Get());
    width_ = width;
    height_ = height;
    return true;
}

void MemorySurface::Release() {
    dc_.Reset();
    bitmap_.Reset();
    width_ = 0;
    height_ = 0;
}

bool FreezeScreen(MemorySurface& frozen, const PixelRect& screen) {
    // The desktop's DC has the primary monitor's top-left corner at (0, 0);
    // the other monitors lie at their (possibly negative) positions.
    HWND desktop = GetDesktopWindow();
    ScopedGetDC source(desktop, true);
    if (!source || !frozen.Create(source, screen.width, screen.height)) {
        return false;
    }
    frozen.SetOrigin({screen.left, screen.top});
    return BitBlt(frozen.Dc(), 0, 0, screen.width, screen.height, source, screen.left, screen.top,
                  kOverlayRop) != FALSE;
}

void UseScreenCoordinates(HDC window, const PixelRect& screen) {
    SetViewportOrgEx(window, -screen.left, -screen.top, nullptr);
}

COLORREF FrozenPixel(const MemorySurface& frozen, ScreenPoint p) {
    const int x = p.x - frozen.Origin().x;
    const int y = p.y - frozen.Origin().y;
    if (x < 0 || y < 0 || x >= frozen.Width() || y >= frozen.Height()) {
        return 0;
    }
    COLORREF colour = GetPixel(frozen.Dc(), x, y);
    return colour == CLR_INVALID ? 0 : colour;
}

void RestoreFromFrozen(HDC window, const MemorySurface& frozen, const PixelRect& block) {
    if (block.width <= 0 || block.height <= 0) {
        return;
    }
    BitBlt(window, block.left, block.top, block.width, block.height, frozen.Dc(),
           block.left - frozen.Origin().x, block.top - frozen.Origin().y, kOverlayRop);
}

void DrawStrokes(HDC dc, HPEN pen, std::span<const Segment> strokes) {
    ScopedSelectObject withPen(dc, pen);
    for (const Segment& s : strokes) {
        MoveToEx(dc, s.from.x, s.from.y, nullptr);
        LineTo(dc, s.to.x, s.to.y);
    }
}

HPEN CreateOutlinePen() { return CreatePen(PS_SOLID, 1, static_cast<COLORREF>(kOutlineColour)); }

void DrawMagnifier(HDC window, const MemorySurface& frozen, const MemorySurface& scratch, HPEN pen,
                   ScreenPoint p, ScreenPoint at, int32_t cell) {
    // Near the virtual screen's edge part of the block lies beyond the frozen
    // screen; that part shows black rather than whatever an earlier pointer
    // position left, or pixels that were never there.
    const MagnifierSource block = MagnifierSourceBlock(p, frozen.Bounds());
    if (block.source.width < kMagnifierSource || block.source.height < kMagnifierSource) {
        PatBlt(scratch.Dc(), 0, 0, kMagnifierSource, kMagnifierSource, BLACKNESS);
    }
    if (block.source.width > 0 && block.source.height > 0) {
        BitBlt(scratch.Dc(), block.dest.x, block.dest.y, block.source.width, block.source.height, frozen.Dc(),
               block.source.left - frozen.Origin().x, block.source.top - frozen.Origin().y, kOverlayRop);
    }
    const int size = kMagnifierSource * cell;
    SetStretchBltMode(window, COLORONCOLOR);
    StretchBlt(window, at.x, at.y, size, size, scratch.Dc(), 0, 0, kMagnifierSource, kMagnifierSource,
               kOverlayRop);

    const std::vector<Segment> lines = MagnifierLines(at, cell);
    DrawStrokes(window, pen, lines);

    // The DC brush fills the marks without a brush object to create and free.
    ScopedSelectObject withBrush(window, GetStockObject(DC_BRUSH));
    SetDCBrushColor(window, static_cast<COLORREF>(kCentreMarkColour));
    for (const PixelRect& mark : CentreMarks(at, cell)) {
        PatBlt(window, mark.left, mark.top, mark.width, mark.height, PATCOPY);
    }
}
