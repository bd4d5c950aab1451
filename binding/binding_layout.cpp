/*
 * Lays out the binding controls as one table. The picker, handle box and bind button sit in the
 * main window's top row, and a group box on the colour page holds the mode rows, which name it as
 * their parent and use small offsets inside it.
 */
#include "binding/binding_layout.h"

#include "ui/page_names.h"

namespace {

// The display, mouse and keypad boxes start as gdi, windows and windows, and the mode and public
// boxes start empty. Those three captions carry kNotify, so they report the double clicks that
// open the mode dialog.
constexpr ControlRow kBinding[] = {
    {kPickerBox, ControlKind::PictureBox, "", 0, 0, 33, 33, kNotify},
    {kHandleCaption, ControlKind::Label, "窗口句柄：", 36, 10, 60, 16},
    {kHandleBox, ControlKind::Edit, "", 96, 6, 72, 22},
    {kBindButton, ControlKind::Button, "绑定", 172, 5, 44, 24},

    {kBindingGroup, ControlKind::GroupBox, "绑定设置", 2, 172, 200, 92, kNone, kColourPageControl},
    {kDisplayCaption, ControlKind::Label, "图色：", 6, 20, 38, 16, kNotify, kBindingGroup},
    {kDisplayBox, ControlKind::Edit, "gdi", 46, 17, 64, 20, kNone, kBindingGroup},
    {kMouseCaption, ControlKind::Label, "鼠标：", 6, 43, 38, 16, kNotify, kBindingGroup},
    {kMouseBox, ControlKind::Edit, "windows", 46, 40, 64, 20, kNone, kBindingGroup},
    {kKeypadCaption, ControlKind::Label, "键盘：", 6, 66, 38, 16, kNotify, kBindingGroup},
    {kKeypadBox, ControlKind::Edit, "windows", 46, 63, 64, 20, kNone, kBindingGroup},
    {kModeCaption, ControlKind::Label, "模式：", 116, 20, 36, 16, kNone, kBindingGroup},
    {kModeBox, ControlKind::Edit, "", 152, 17, 42, 20, kNone, kBindingGroup},
    {kPublicCaption, ControlKind::Label, "公共属性：", 116, 43, 64, 16, kNone, kBindingGroup},
    {kPublicBox, ControlKind::Edit, "", 116, 63, 78, 20, kNone, kBindingGroup},
};

}  // namespace

ControlTable BindingControls() { return kBinding; }
