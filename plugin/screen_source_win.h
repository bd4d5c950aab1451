// Pixels for the built-in automation component: a part of the screen as it
// shows now, or a window's own content even where other windows cover it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "search/search_engine.h"

// 0x00RRGGBB pixels, rows top-down (a top-down 32-bit DIB's layout, which is
// what the search engine reads).
struct PixelBuffer {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;

    PixelView View() const { return PixelView{pixels.data(), width, height, width}; }
    // The part of the buffer with (left, top) as its top-left corner; the
    // part must lie inside the buffer.
    PixelView SubView(int left, int top, int subWidth, int subHeight) const;
};

// The rectangle spanned by all monitors, in screen coordinates.
RECT VirtualScreenRect();

// The screen pixels of `screenRect` (right and bottom exclusive) as the
// screen shows them, layered windows included. False when the rectangle is
// empty or the screen cannot be read.
bool ReadScreenPixels(const RECT& screenRect, PixelBuffer& out);

// The top-left width × height pixels of a drawing surface (a memory DC
// holding a frozen picture, say). False when the size is empty or too large.
bool ReadSurfacePixels(HDC source, int width, int height, PixelBuffer& out);

// The whole window (its outer rectangle, GetWindowRect) drawn by the window
// itself through PrintWindow with full content, so covered and off-screen
// parts are seen too. The window's thread must be processing messages, or
// be the calling thread. A window that draws nothing at all for the request
// (a window of another process, where the window system keeps no composed
// copy of it) is read from the screen where it shows; so are the pixels
// that a window leaves undrawn. False when the window is gone, has no size
// or has stopped responding, or when undrawn pixels lie where the window
// does not show on the screen (covered or off-screen), since no colour for
// them would be true.
bool ReadWindowPixels(HWND window, PixelBuffer& out);
