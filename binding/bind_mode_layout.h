// BindModeDialog as data: the mode names the plug-in's binding accepts, as
// radio buttons, and the main window box each of them fills.
#pragma once

#include <string_view>

#include "platform/control_table.h"

// Control names: the table rows use them, and so does whoever looks a control up.
inline constexpr char kModeDisplayGroup[] = "分组框1";
inline constexpr char kModeInputGroup[] = "分组框2";
inline constexpr char kModeKeypadCaption[] = "标签1";
inline constexpr char kModeMouseCaption[] = "标签2";
inline constexpr char kDisplayNormalRadio[] = "单选框1";
inline constexpr char kDisplayGdiRadio[] = "单选框2";
inline constexpr char kDisplayGdi2Radio[] = "单选框3";
inline constexpr char kDisplayDxRadio[] = "单选框4";
inline constexpr char kDisplayDx2Radio[] = "单选框5";
inline constexpr char kDisplayDx3Radio[] = "单选框6";
inline constexpr char kDisplayDx2dRadio[] = "单选框7";
inline constexpr char kDisplayOpenGlEsRadio[] = "单选框8";
inline constexpr char kDisplayOpenGlRadio[] = "单选框9";
inline constexpr char kKeypadNormalRadio[] = "单选框10";
inline constexpr char kKeypadWindowsRadio[] = "单选框11";
inline constexpr char kKeypadDxRadio[] = "单选框12";
inline constexpr char kMouseNormalRadio[] = "单选框13";
inline constexpr char kMouseWindowsRadio[] = "单选框14";
inline constexpr char kMouseWindows3Radio[] = "单选框15";

inline constexpr char kBindModeCaption[] = "大漠图色键鼠";
inline constexpr int kBindModeWidth = 407;  // outer size
inline constexpr int kBindModeHeight = 213;

ControlTable BindModeControls();

// The main window's edit box a radio button of the dialog writes its caption
// into; empty for any other control.
std::string_view ModeTargetBox(std::string_view radio);
