// "多图取点" and "点与图对照": learning the current row's scheme from the match
// explorer's marked set, and the table of its points against the images.
#pragma once

#include <windows.h>

#include "analysis/match_explorer_win.h"

// Learns from the open explorer's frame (its first positive, the target
// where the row's scheme finds it) and the marked images of its set, on the
// explorer's worker: this returns at once, the explorer's title shows the
// progress, and closing the explorer stops the learning. The row's colours
// change only when a scheme was found and the row still holds what it was
// learned from; the message box at the end is owned by `owner`.
void LearnFromExplorer(HWND owner);

// Whether a learning runs now (on the explorer's worker).
bool LearningRunning();

// Opens (or brings forward) the points-against-images table for the open
// explorer's scheme and set, owned by `explorer`.
void OpenPointTable(HWND explorer);

// The explorer's buttons for these two.
ExplorerActions LearningExplorerActions();

inline constexpr char kPointTableCaption[] = "点与图对照";
inline constexpr char kPointTableGrid[] = "表格_点与图";
inline constexpr char kPointTableRaiseButton[] = "按钮_放宽容差";
inline constexpr char kPointTableRemoveButton[] = "按钮_删除该点";
inline constexpr char kPointTableNote[] = "标签_点与图说明";

// The table window while it is open, or nullptr.
HWND FindPointTable();
