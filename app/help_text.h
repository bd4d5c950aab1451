// HelpWindow's design data: the usage text and the window's one control.
#pragma once

#include <string_view>

#include "platform/control_table.h"

// Control names: the table rows use them, and so does whoever looks a control up.
inline constexpr char kHelpTextBox[] = "编辑框1";

inline constexpr char kHelpWindowCaption[] = "使用说明";
// Outer size of HelpWindow.
inline constexpr int kHelpWindowWidth = 350;
inline constexpr int kHelpWindowHeight = 293;

// The usage text: lines separated by CR LF, no line break after the last.
// Line 15 is empty; indented lines begin with exactly two spaces.
inline constexpr std::string_view kHelpText =
    "使用须知:\r\n"
    "1.软件开发的初衷是方便脚本作者,但禁止使用本软件用于违法非法途径,使用所造成的一切后果,"
    "软件使用者自行承担责任.\r\n"
    "快捷键:\r\n"
    "  抓点快捷键:Ctrl+~键,或者鼠标左键点击.\r\n"
    "  方向键上下左右可以微调鼠标位置.\r\n"
    "  回车键完成目标及退出截屏界面或抓点界面.\r\n"
    "  鼠标右键取消操作\r\n"
    "抓取范围:\r\n"
    "  鼠标左键按下开始选取范围\r\n"
    "  范围抓取完成后,鼠标移至范围内可以调整范围,\r\n"
    "  范围抓取完成后,回车键保存范围.\r\n"
    "多点找色\r\n"
    "  软件使用前请先绑定需要操作的窗口\r\n"
    "  使用前必须先新建一行,以用来存储数据.\r\n"
    "\r\n"
    "隐藏功能:\r\n"
    "  双击标签图色,鼠标,键盘可以打开图色设置界面";

// 编辑框1: the read-only text box holding kHelpText, filling the window.
ControlTable HelpWindowControls();
