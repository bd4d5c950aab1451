// The menu "方案库" after "分析", and the scheme grid's "保存到方案库…".
#pragma once

#include <span>
#include <string_view>

#include "ui/events_win.h"

inline constexpr char kLibraryMenuCaption[] = "方案库";

// The items of "方案库", in order.
std::span<const std::string_view> LibraryMenuItems();
EventTable LibraryMenuEvents();
