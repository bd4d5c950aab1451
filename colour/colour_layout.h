#pragma once

#include "platform/control_table.h"

// Control names: the table rows use them, and so does whoever looks a control up.
inline constexpr char kRangeLeftEdit[] = "编辑框_左X";
inline constexpr char kRangeTopEdit[] = "编辑框_左Y";
inline constexpr char kRangeRightEdit[] = "编辑框_右X";
inline constexpr char kRangeBottomEdit[] = "编辑框_右Y";
inline constexpr char kCopyRangeButton[] = "按钮_范围";
inline constexpr char kPointGrid[] = "高级表格";
inline constexpr char kRowButtonTemplate[] = "复制按钮";
inline constexpr char kOperationGroup[] = "分组框3";
inline constexpr char kNewButton[] = "按钮_添加";
inline constexpr char kRangeButton[] = "按钮_选取范围";
inline constexpr char kPointsButton[] = "按钮_开始抓点";
inline constexpr char kDialectBox[] = "组合框";
inline constexpr char kSimilarityEdit[] = "编辑框_相似度";
inline constexpr char kDirectionEdit[] = "编辑框_方向";
inline constexpr char kSerialLabel[] = "标签_序号";
inline constexpr char kResultBox[] = "编辑框_显示";

// The range boxes in the main window's top row and the "多点找色" page.
ControlTable ColourControls();

// Grid place on its page (page coordinates) and row height.
inline constexpr int kGridLeft = 2;
inline constexpr int kGridTop = 24;
inline constexpr int kGridWidth = 490;
inline constexpr int kGridHeight = 146;
inline constexpr int kGridRowHeight = 24;
