#include "binding/binding_layout.h"

#include "ui/page_names.h"

namespace {

constexpr ControlSpec kBinding[] = {
    {"图片框_窗口", ControlKind::PictureBox, "", 0, 0, 33, 33, kNotify},
    {"标签1", ControlKind::Label, "窗口句柄：", 36, 10, 60, 16},
    {"编辑框_窗口句柄", ControlKind::Edit, "", 96, 6, 72, 22},
    {"按钮_绑定", ControlKind::Button, "绑定", 172, 5, 44, 24},

    {"分组框2", ControlKind::GroupBox, "绑定设置", 2, 172, 200, 92, kNone, "页_多点找色"},
    {"标签2", ControlKind::Label, "图色：", 6, 20, 38, 16, kNotify, "分组框2"},
    {"编辑框_图色", ControlKind::Edit, "gdi", 46, 17, 64, 20, kNone, "分组框2"},
    {"标签3", ControlKind::Label, "鼠标：", 6, 43, 38, 16, kNotify, "分组框2"},
    {"编辑框_鼠标", ControlKind::Edit, "windows", 46, 40, 64, 20, kNone, "分组框2"},
    {"标签4", ControlKind::Label, "键盘：", 6, 66, 38, 16, kNotify, "分组框2"},
    {"编辑框_键盘", ControlKind::Edit, "windows", 46, 63, 64, 20, kNone, "分组框2"},
    {"标签5", ControlKind::Label, "模式：", 116, 20, 36, 16, kNone, "分组框2"},
    {"编辑框_模式", ControlKind::Edit, "", 152, 17, 42, 20, kNone, "分组框2"},
    {"标签6", ControlKind::Label, "公共属性：", 116, 43, 64, 16, kNone, "分组框2"},
    {"编辑框_公共属性", ControlKind::Edit, "", 116, 63, 78, 20, kNone, "分组框2"},
};

}  // namespace

ControlTable BindingControls() { return kBinding; }
