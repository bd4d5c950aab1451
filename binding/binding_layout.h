#pragma once

#include "platform/control_table.h"

// Control names: the table rows use them, and so does whoever looks a control up.
inline constexpr char kPickerBox[] = "图片框_窗口";
inline constexpr char kHandleCaption[] = "标签1";
inline constexpr char kHandleBox[] = "编辑框_窗口句柄";
inline constexpr char kBindButton[] = "按钮_绑定";
inline constexpr char kBindingGroup[] = "分组框2";
inline constexpr char kDisplayCaption[] = "标签2";
inline constexpr char kDisplayBox[] = "编辑框_图色";
inline constexpr char kMouseCaption[] = "标签3";
inline constexpr char kMouseBox[] = "编辑框_鼠标";
inline constexpr char kKeypadCaption[] = "标签4";
inline constexpr char kKeypadBox[] = "编辑框_键盘";
inline constexpr char kModeCaption[] = "标签5";
inline constexpr char kModeBox[] = "编辑框_模式";
inline constexpr char kPublicCaption[] = "标签6";
inline constexpr char kPublicBox[] = "编辑框_公共属性";

// The handle picker, handle box and bind button in the main window's top
// row, and the mode boxes on the "多点找色" page.
ControlTable BindingControls();
