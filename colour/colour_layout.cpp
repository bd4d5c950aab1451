/*
 * Lays out the range boxes and the 多点找色 page as one static table. Each row gives a control's name,
 * kind, initial text, position, size, and optionally flags and the parent it sits in. The four
 * range edits and the copy button name no parent. The grid, the hidden row-button template and the
 * operation group sit on the colour page. The rest name the group box as their parent.
 */
#include "colour/colour_layout.h"
#include "ui/page_names.h"

namespace {

// The range edits are 50 wide and step 52, giving a 2-pixel gap: 222, 274, 326, 378. The hidden
// 35×22 template is the one whose size and style each row button copies.
constexpr ControlRow kColour[] = {
    {kRangeLeftEdit, ControlKind::Edit, "0", 222, 6, 50, 22},
    {kRangeTopEdit, ControlKind::Edit, "0", 274, 6, 50, 22},
    {kRangeRightEdit, ControlKind::Edit, "0", 326, 6, 50, 22},
    {kRangeBottomEdit, ControlKind::Edit, "0", 378, 6, 50, 22},
    {kCopyRangeButton, ControlKind::Button, "复制", 432, 5, 44, 24},

    {kPointGrid, ControlKind::Grid, "", kGridLeft, kGridTop, kGridWidth, kGridHeight, kNone,
     kColourPageControl},
    {kRowButtonTemplate, ControlKind::Button, "按钮", 0, 0, 35, 22, kHidden, kColourPageControl},

    {kOperationGroup, ControlKind::GroupBox, "操作", 206, 172, 286, 92, kNone, kColourPageControl},
    {kNewButton, ControlKind::Button, "新建", 6, 16, 40, 24, kNone, kOperationGroup},
    {kRangeButton, ControlKind::Button, "选取范围", 48, 16, 62, 24, kDisabled, kOperationGroup},
    {kPointsButton, ControlKind::Button, "开始抓点", 112, 16, 62, 24, kDisabled, kOperationGroup},
    {kDialectBox, ControlKind::ComboBox, "", 178, 17, 102, 20, kNone, kOperationGroup},
    {"标签7", ControlKind::Label, "相似度:", 6, 47, 44, 16, kNone, kOperationGroup},
    {kSimilarityEdit, ControlKind::Edit, "0.9", 50, 44, 34, 20, kNone, kOperationGroup},
    {"标签8", ControlKind::Label, "方向:", 90, 47, 32, 16, kNone, kOperationGroup},
    {kDirectionEdit, ControlKind::Edit, "0", 122, 44, 24, 20, kNone, kOperationGroup},
    {"标签9", ControlKind::Label, "操作对象:", 6, 70, 56, 16, kNone, kOperationGroup},
    {kSerialLabel, ControlKind::Label, "", 62, 70, 30, 16, kNone, kOperationGroup},
    {kResultBox, ControlKind::MultiEdit, "", 152, 42, 128, 46, kReadOnly, kOperationGroup},
};

}  // namespace

// Hands out the table itself; nothing here creates controls.
ControlTable ColourControls() { return kColour; }
