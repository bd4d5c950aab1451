// The "找图" page of the main window: screenshot and range through the
// capture overlay, the parameter summary, saving the picture, the live
// search and its line of code.
#pragma once

#include "ui/events_win.h"

// Handlers of the image search page.
EventTable ImageSearchEvents();

// 按钮_保存图片: the picture box's bytes to the desktop under the typed name.
void SavePicture();
// 按钮_找图: the plug-in searches the last screenshot in the range edits'
// range; the result box shows index and position.
void RunImageSearch();
// 按钮_生成代码: the summary's FindPic line in the active dialect, to the
// clipboard.
void GenerateImageSearchCode();
