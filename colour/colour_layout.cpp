#include "colour/colour_layout.h"

namespace {

constexpr ControlSpec kColour[] = {
    {"编辑框_左X", ControlKind::Edit, "0", 222, 6, 50, 22},
    {"编辑框_左Y", ControlKind::Edit, "0", 274, 6, 50, 22},
    {"编辑框_右X", ControlKind::Edit, "0", 326, 6, 50, 22},
    {"编辑框_右Y", ControlKind::Edit, "0", 378, 6, 50, 22},
    {"按钮_范围", ControlKind::Button, "复制", 432, 5, 44, 24},

    {"高级表格", ControlKind::Grid, "", kGridLeft, kGridTop, kGridWidth, kGridHeight, kNone, "页_多点找色"},
    {"复制按钮", ControlKind::Button, "按钮", 0, 0, 35, 22, kHidden, "页_多点找色"},

    {"分组框3", ControlKind::GroupBox, "操作", 206, 172, 286, 92, kNone, "页_多点找色"},
    {"按钮_添加", ControlKind::Button, "新建", 6, 16, 40, 24, kNone, "分组框3"},
    {"按钮_选取范围", ControlKind::Button, "选取范围", 48, 16, 62, 24, kDisabled, "分组框3"},
    {"按钮_开始抓点", ControlKind::Button, "开始抓点", 112, 16, 62, 24, kDisabled, "分组框3"},
    {"组合框", ControlKind::ComboBox, "", 178, 17, 102, 20, kNone, "分组框3"},
    {"标签7", ControlKind::Label, "相似度:", 6, 47, 44, 16, kNone, "分组框3"},
    {"编辑框_相似度", ControlKind::Edit, "0.9", 50, 44, 34, 20, kNone, "分组框3"},
    {"标签8", ControlKind::Label, "方向:", 90, 47, 32, 16, kNone, "分组框3"},
    {"编辑框_方向", ControlKind::Edit, "0", 122, 44, 24, 20, kNone, "分组框3"},
    {"标签9", ControlKind::Label, "操作对象:", 6, 70, 56, 16, kNone, "分组框3"},
    {"标签_序号", ControlKind::Label, "", 62, 70, 30, 16, kNone, "分组框3"},
    {"编辑框_显示", ControlKind::MultiEdit, "", 152, 42, 128, 46, kReadOnly, "分组框3"},
};

}  // namespace

ControlTable ColourControls() {
    return kColour;
}
