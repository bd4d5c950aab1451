// Lengths and rectangles laid out at 96 dots per inch, scaled to the DPI of
// the monitor a window stands on. Every window's control table, its fonts,
// row heights and the overlay's magnifier go through these, so that at 96
// DPI nothing moves and at any other scale everything grows alike.
#pragma once

#include <cstdint>

#include "platform/control_table.h"

// The DPI every table and size in the program is written for (100 %).
inline constexpr int kDesignDpi = 96;

// value * dpi / 96, rounded half away from zero, so that -x scales to the
// negative of x (a font height given as a negative cell height stays exact).
// A dpi of 0 or below counts as 96.
int ScaleLength(int value, int dpi);

// Scales a rectangle by its edges, not by its size: the right edge is the
// scaled left + width, so that two controls that touch at 96 DPI touch at
// every scale, and a control's edges are where its neighbours' are.
ControlRect ScaleRect(const ControlRect& rect, int dpi);

// Back from a physical length at `dpi` to design units, rounded the same way.
int UnscaleLength(int value, int dpi);
