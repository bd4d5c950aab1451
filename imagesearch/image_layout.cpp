#include "imagesearch/image_layout.h"

namespace {

constexpr char kPage[] = "页_找图";
constexpr char kSummaryBox[] = "分组框5";

constexpr char kHint[] =
    "1: 截图默认保存在系统桌面!   2: 返回索引-1表示未找到.  3: 生成代码前必须先保存图片";

// Page coordinates are the tab control's (contents start below its strip at
// top 24). The captions beside the edits sit in the gaps the edits leave,
// their text vertically centred on the edit's.
constexpr ControlSpec kImage[] = {
    {"图片框_图片", ControlKind::PictureBox, "", 2, 24, 201, 220, kNone, kPage},
    {"按钮_找图范围", ControlKind::Button, "选范围", 203, 24, 45, 24, kNone, kPage},
    {"按钮_截图", ControlKind::Button, "截图", 249, 24, 40, 24, kNone, kPage},
    {"标签11", ControlKind::Label, "偏色:", 291, 29, 29, 16, kNone, kPage},
    {"编辑框_偏色", ControlKind::Edit, "101010", 320, 24, 54, 24, kNone, kPage},
    {"标签12", ControlKind::Label, "相似度:", 375, 29, 39, 16, kNone, kPage},
    {"编辑框_找图相似度", ControlKind::Edit, "0.9", 414, 25, 28, 24, kNone, kPage},
    {"标签13", ControlKind::Label, "方向:", 443, 29, 27, 16, kNone, kPage},
    {"编辑框_找图方向", ControlKind::Edit, "0", 470, 25, 20, 24, kNone, kPage},

    {"按钮_找图", ControlKind::Button, "开始找图", 204, 50, 56, 49, kNone, kPage},
    // Two lines: the index, then the position.
    {"编辑框_找图结果", ControlKind::MultiEdit, "", 262, 50, 229, 49, kNone, kPage},

    {"标签14", ControlKind::Label, "保存名称:", 205, 104, 56, 16, kNone, kPage},
    {"编辑框_图片名", ControlKind::Edit, "", 262, 100, 111, 24, kNone, kPage},
    {"按钮_保存图片", ControlKind::Button, "保存图片", 374, 100, 58, 24, kNone, kPage},
    {"按钮_生成代码", ControlKind::Button, "生成代码", 433, 100, 58, 24, kNone, kPage},
    {"组合框_抓图", ControlKind::ComboBox, "", 433, 132, 60, 16, kNone, kPage},

    // The parameter summary: what the generated code names.
    {kSummaryBox, ControlKind::GroupBox, "参数", 204, 126, 229, 119, kNone, kPage},
    {"标签15", ControlKind::Label, "范围:", 9, 14, 34, 16, kNone, kSummaryBox},
    {"标签_找图范围", ControlKind::Label, "", 44, 14, 124, 16, kNone, kSummaryBox},
    {"标签16", ControlKind::Label, "图片:", 9, 34, 34, 16, kNone, kSummaryBox},
    {"标签_找图图片", ControlKind::Label, "", 44, 34, 124, 16, kNone, kSummaryBox},
    {"标签17", ControlKind::Label, "偏色:", 9, 54, 34, 16, kNone, kSummaryBox},
    {"标签_找图偏色", ControlKind::Label, "", 44, 54, 124, 16, kNone, kSummaryBox},
    {"标签18", ControlKind::Label, "相似:", 9, 75, 34, 16, kNone, kSummaryBox},
    {"标签_找图相似", ControlKind::Label, "", 44, 75, 124, 16, kNone, kSummaryBox},
    {"标签19", ControlKind::Label, "方向:", 9, 94, 34, 16, kNone, kSummaryBox},
    {"标签_找图方向", ControlKind::Label, "", 44, 94, 124, 16, kNone, kSummaryBox},

    {"标签10", ControlKind::Label, kHint, 6, 246, 482, 16, kNone, kPage},
};

}  // namespace

ControlTable ImageSearchControls() {
    return kImage;
}
