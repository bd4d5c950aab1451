// The menu "分析" of the main window and the context menus of the scheme grid
// and of the picture page's picture box. Both list the same analysis
// actions, from one table: the menu acts on what the shown page holds (the
// current scheme row or the picture), a context menu on what was clicked.
#pragma once

#include <windows.h>

#include <span>
#include <string_view>

#include "ui/events_win.h"

inline constexpr char kAnalysisMenuCaption[] = "分析";

// The items of "分析", in order.
std::span<const std::string_view> AnalysisMenuItems();
EventTable AnalysisEvents();
