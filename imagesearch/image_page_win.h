// The "找图" page of the main window: screenshot and range through the
// capture overlay, the parameter summary, saving the picture, the live
// search and its line of code.
#pragma once

#include <optional>
#include <string>

#include <cstdint>
#include <vector>

#include "colour/code_gen.h"
#include "scheme/scheme.h"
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
// The line "生成代码" would give now with these settings (the picture box's
// picture gives {CX} {CY}); nothing while the picture name is empty.
std::optional<std::string> PictureCodeForPage(const ActiveCodeSettings& active);

// ---- The page's scheme value ----------------------------------------------------
//
// The only road between the page's boxes and everything else (the library,
// the analyses, pasted code).
namespace PicturePage {

// The range edits, the picture's name, 偏色, 相似度 and 方向 as typed.
PictureScheme CurrentScheme();
// The picture box's bitmap file bytes; empty without a screenshot.
std::vector<std::uint8_t> CurrentPicture();
// Shows the page and fills its boxes from `scheme`; the picture too when
// `pictureBytes` holds one (it also becomes the last screenshot's file,
// which the live search looks for).
void ShowScheme(const PictureScheme& scheme, const std::vector<std::uint8_t>& pictureBytes);
// Whether the main window shows this page now.
bool Shown();
// The page's result box.
void ShowStatus(const std::string& text);

}  // namespace PicturePage
