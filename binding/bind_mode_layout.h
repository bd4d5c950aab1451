// BindModeDialog as data: the mode names the plug-in's binding accepts, as
// radio buttons, and the main window box each of them fills.
#pragma once

#include <string_view>

#include "platform/control_spec.h"

inline constexpr char kBindModeCaption[] = "大漠图色键鼠";
inline constexpr int kBindModeWidth = 407;  // outer size
inline constexpr int kBindModeHeight = 213;

ControlTable BindModeControls();

// The main window's edit box a radio button of the dialog writes its caption
// into; empty for any other control.
std::string_view ModeTargetBox(std::string_view radio);
