// A range of pixels turned into text and background by a colour format.
#pragma once

#include "search/search_engine.h"
#include "text/bit_image.h"
#include "text/colour_format.h"

// The rectangle (inclusive corners) clipped to the view, one bit a pixel:
// 1 where the pixel is text under the format. Empty (0 × 0) when nothing of
// the rectangle lies in the view.
BitImage Binarise(const PixelView& view, const SearchRect& rect, const ColourFormat& format);
