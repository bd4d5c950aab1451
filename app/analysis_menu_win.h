// The menu "分析" after "菜单" and the right-click menu of a scheme row, with
// the same items: "匹配分析" (the match explorer's, shown disabled until it is
// there) and "智能取点". Kept apart from the main window's own menu so the
// explorer's entries can take their place here.
#pragma once

#include <windows.h>

void AppendAnalysisMenu(HMENU bar);

// A WM_COMMAND from the menu bar: true when it was one of these items.
bool OnAnalysisCommand(int id, HWND owner);

// A right-click on row `item` (0-based, -1 for none) of the scheme grid at
// `screen`: the row becomes current and the menu opens there.
void ShowSchemeRowMenu(HWND owner, HWND grid, int item, POINT screen);
