// The image search page's logic: the parameter summary, the checks before a
// picture is saved, the live search's arguments and report, and the line of
// code. The page reads its controls, calls these, and shows the results.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "colour/code_gen.h"

inline constexpr char kPictureSuffix[] = ".bmp";
// The last screenshot, in the plug-in's working folder; the live search
// always looks for this file, whatever name the author saves under.
inline constexpr char kScreenshotFileName[] = "screen.bmp";

inline constexpr char kNoScreenshotMessage[] = "请先截图";
inline constexpr char kNoPictureNameMessage[] = "请先设置图片保存名称";  // before generating code
inline constexpr char kEmptySaveNameMessage[] = "请输入保存图片名称";    // before saving

// A name that would not end up as one file on the desktop: it would leave the
// folder, or Windows would refuse it or take it for a device.
inline constexpr char kSaveNamePathMessage[] = "图片名称不能包含路径分隔符,请重新输入";
inline constexpr char kSaveNameCharMessage[] =
    "图片名称不能包含以下字符: < > : \" / \\ | ? * 及控制字符,请重新输入";
inline constexpr char kSaveNameReservedMessage[] =
    "图片名称不能使用系统保留名称(如CON、NUL、COM1),请重新输入";

// The texts of the summary's value labels in 分组框5, which the generated
// code names.
struct ImageSearchSummary {
    std::string range;       // 标签_找图范围
    std::string picture;     // 标签_找图图片
    std::string delta;       // 标签_找图偏色
    std::string similarity;  // 标签_找图相似
    std::string direction;   // 标签_找图方向
};

// 标签_找图图片 for a picture name: the name with ".bmp", or empty.
std::string PictureLabelText(std::string_view pictureName);

// Why a picture name cannot be saved under, or nothing when it can. The name
// is taken as typed; ".bmp" is appended to it.
std::optional<std::string_view> CheckPictureName(std::string_view pictureName);

// What "保存图片" does: refuse with a message, or write the picture to `path`.
struct SavePicturePlan {
    std::string_view refusal;  // message for the box; empty when the picture may be written
    std::string path;          // desktop folder + name + ".bmp", when not refused
};
// The name is checked before the picture, so an empty or unusable name is
// reported even without a screenshot. desktopFolder ends with a separator.
SavePicturePlan PlanSavePicture(std::string_view pictureName, bool hasPicture,
                                std::string_view desktopFolder);

// Arguments of the plug-in's FindPic for the live search.
struct ImageSearchArgs {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
    std::string picture = kScreenshotFileName;
    std::string delta;
    double similarity = 0;  // the text's nearest single-precision value
    std::int32_t direction = 0;
};

// From the texts of 编辑框_左X, 左Y, 右X, 右Y (as numbers truncated toward
// zero: "10.7" searches from 10), 编辑框_偏色, 编辑框_找图相似度 and
// 编辑框_找图方向. Spaces around a number are ignored.
ImageSearchArgs ComposeImageSearch(const std::array<std::string_view, 4>& rangeEdits, std::string_view delta,
                                   std::string_view similarityText, std::string_view directionText);

// The live search's report: "返回索引:i", CR LF, "intX:x,intY:y". The labels
// intX and intY are fixed, whatever the output variables are called.
std::string ImageSearchResultText(std::int32_t index, std::int32_t foundX, std::int32_t foundY);

// The code line for the summary: the dialect's FindPic call (图色_找图 for
// 乐玩). Nothing when 编辑框_图片名 is empty (the page shows
// kNoPictureNameMessage); the empty text when no known dialect is active.
// With one of the author's languages active, its picture template is written
// instead: the picture's size gives {CX} {CY}, entryName is {NAME}.
struct PictureSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
std::optional<std::string> GenerateImageSearchCode(const ActiveCodeSettings& active,
                                                   std::string_view pictureName,
                                                   const ImageSearchSummary& summary,
                                                   PictureSize pictureSize = {},
                                                   std::string_view entryName = {});
