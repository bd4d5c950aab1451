// The menu "分析" of the main window and the context menus of the scheme grid
// and of the picture page's picture box. Both list the same analysis
// actions, from one table: the menu acts on what the shown page holds (the
// current scheme row or the picture), a context menu on what was clicked.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scheme/scheme.h"
#include "ui/events_win.h"

inline constexpr char kAnalysisMenuCaption[] = "分析";

// The items of "分析", in order.
std::span<const std::string_view> AnalysisMenuItems();
EventTable AnalysisEvents();

// At start: the explorer hears of every change of the scheme rows.
void WatchRowsForExplorer();

// The explorer on a scheme kept elsewhere (a library entry), as "匹配分析"
// opens it on a row or the picture page; `pictureBytes` is a picture
// scheme's bitmap file.
void AnalyseScheme(HWND owner, const std::string& title, const Scheme& scheme,
                   const std::vector<uint8_t>& pictureBytes);

// Items that app/ adds to the scheme grid's menu after the analysis ones
// (defined there, where the menus are wired).
struct GridMenuExtra {
    std::string_view caption;
    void (*run)(HWND owner);
};
std::span<const GridMenuExtra> SchemeGridMenuExtras();
