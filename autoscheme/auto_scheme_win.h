// "智能取点": the author boxes a target in the capture overlay, and the
// current row's colour list becomes the fewest points that find it once.
#pragma once

#include <windows.h>

#include <optional>

#include "overlay/overlay.h"
#include "plugin/screen_source_win.h"

// The item "智能取点" of 分析 and of a scheme row's right-click menu: with a current row
// that has a range, opens the overlay in AutoScheme mode; otherwise says what
// is missing. `source` is the window the item was chosen in.
void OnAutoSchemeItem(HWND source);

// The overlay closed with Enter in AutoScheme mode: `frozen` is the picture
// it showed (screen pixels from its top-left corner), `box` the box relative
// to `origin` (none when no box was drawn). Chooses the points with the main
// window disabled but painting, fills the row and shows the result box.
void AutoSchemeBoxConfirmed(const PixelBuffer& frozen, std::optional<RelativeRect> box,
                            const WindowBounds& origin);
