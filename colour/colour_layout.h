#pragma once

#include "platform/control_spec.h"

// The range boxes in the main window's top row and the "多点找色" page.
ControlTable ColourControls();

// Grid place on its page (page coordinates) and row height.
inline constexpr int kGridLeft = 2;
inline constexpr int kGridTop = 24;
inline constexpr int kGridWidth = 490;
inline constexpr int kGridHeight = 146;
inline constexpr int kGridRowHeight = 24;
