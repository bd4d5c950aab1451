// The controls of the window "代码模板", as data, and how they follow when
// the window is made larger than its smallest size.
#pragma once

#include <span>
#include <string_view>

#include "platform/control_table.h"

// Control names: the table rows use them, and so does whoever looks a control up.
inline constexpr char kPictureTemplateLabel[] = "标签_找图模板";
inline constexpr char kPreviewLabel[] = "标签_预览";
inline constexpr char kPlaceholderLabel[] = "标签_占位符";

inline constexpr char kTemplateWindowCaption[] = "代码模板";
// The client area the table is laid out for, at 96 DPI.
inline constexpr int kTemplateClientWidth = 740;
inline constexpr int kTemplateClientHeight = 510;
// The smallest client area, lower than the table's so that the window fits a
// screen of 800 pixels at 150 %: the list and the three boxes give way.
inline constexpr int kTemplateMinClientWidth = kTemplateClientWidth;
inline constexpr int kTemplateMinClientHeight = 440;
// The size it opens with, when the work area allows.
inline constexpr int kTemplateOpenClientWidth = 800;
inline constexpr int kTemplateOpenClientHeight = 600;

inline constexpr char kLanguageGrid[] = "表格_语言";
inline constexpr char kNewLanguageButton[] = "按钮_新建语言";
inline constexpr char kDeleteLanguageButton[] = "按钮_删除语言";
inline constexpr char kRestoreExamplesButton[] = "按钮_恢复示例";
inline constexpr char kLanguageNameEdit[] = "编辑框_语言名称";
inline constexpr char kHasReturnBox[] = "复选框_有返回值";
inline constexpr char kReturnNameEdit[] = "编辑框_返回名称";
inline constexpr char kObjectNameEdit[] = "编辑框_对象名称";
inline constexpr char kReturnXEdit[] = "编辑框_返回X";
inline constexpr char kReturnYEdit[] = "编辑框_返回Y";
inline constexpr char kMultiPointTemplateEdit[] = "编辑框_多点模板";
inline constexpr char kPictureTemplateEdit[] = "编辑框_找图模板";
inline constexpr char kPreviewEdit[] = "编辑框_预览";
inline constexpr char kTemplateErrorLabel[] = "标签_模板错误";
inline constexpr char kSaveTemplatesButton[] = "按钮_保存模板";
inline constexpr char kCloseTemplatesButton[] = "按钮_关闭模板";

ControlTable TemplateWindowControls();

// A control's place when the client area is larger than the table's by
// extraWidth × extraHeight (96-DPI units; smaller down to the smallest client
// area when negative): the list grows downward, the template boxes and the
// preview share the height and take the width, the error line, the hint and
// the buttons stay at the bottom.
ControlRect TemplateControlPlace(const ControlRow& spec, int extraWidth, int extraHeight);
