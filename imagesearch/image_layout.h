/*
 * Names each control of the picture search page as a string constant. The layout table in
 * image_layout.cpp and the page's lookups and event bindings in image_page_win.cpp use these same
 * constants, so a name changed here changes in all of them.
 */
#pragma once

#include "platform/control_table.h"

// Control names: the table rows use them, and so does whoever looks a control up.
inline constexpr char kPictureBox[] = "图片框_图片";
inline constexpr char kPictureRangeButton[] = "按钮_找图范围";
inline constexpr char kScreenshotButton[] = "按钮_截图";
inline constexpr char kPictureDeltaCaption[] = "标签11";
inline constexpr char kPictureDeltaEdit[] = "编辑框_偏色";
inline constexpr char kPictureSimilarityCaption[] = "标签12";
inline constexpr char kPictureSimilarityEdit[] = "编辑框_找图相似度";
inline constexpr char kPictureDirectionCaption[] = "标签13";
inline constexpr char kPictureDirectionEdit[] = "编辑框_找图方向";
inline constexpr char kSearchButton[] = "按钮_找图";
inline constexpr char kPictureResultBox[] = "编辑框_找图结果";
inline constexpr char kPictureNameCaption[] = "标签14";
inline constexpr char kPictureNameEdit[] = "编辑框_图片名";
inline constexpr char kSavePictureButton[] = "按钮_保存图片";
inline constexpr char kCodeButton[] = "按钮_生成代码";
inline constexpr char kPictureDialectBox[] = "组合框_抓图";
inline constexpr char kSummaryBox[] = "分组框5";
inline constexpr char kSummaryRangeCaption[] = "标签15";
// The summary's value labels. The page's handlers write them from the edits, and ReadSummary reads
// all five back as the values of the generated FindPic line.
inline constexpr char kSummaryRangeLabel[] = "标签_找图范围";
inline constexpr char kSummaryPictureCaption[] = "标签16";
inline constexpr char kSummaryPictureLabel[] = "标签_找图图片";
inline constexpr char kSummaryDeltaCaption[] = "标签17";
inline constexpr char kSummaryDeltaLabel[] = "标签_找图偏色";
inline constexpr char kSummarySimilarityCaption[] = "标签18";
inline constexpr char kSummarySimilarityLabel[] = "标签_找图相似";
inline constexpr char kSummaryDirectionCaption[] = "标签19";
inline constexpr char kSummaryDirectionLabel[] = "标签_找图方向";
inline constexpr char kPictureHintLabel[] = "标签10";

// The "找图" page.
ControlTable ImageSearchControls();
