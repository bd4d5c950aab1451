/*
 * Holds the design places of the library window's controls and of the name box as constant tables,
 * handed out as ControlTable values that the windows build their controls from. The library window
 * later moves its list, preview, button row and status label from these same places as its size
 * changes.
 */
#include "library/library_layout.h"

namespace {

// The list, the preview and the buttons' row follow the window's size; the
// window moves them from these places (see the library window).
constexpr ControlRow kControls[] = {
    {kLibraryPathLabel, ControlKind::Label, "", 10, 10, 740, 16},
    {"标签_筛选", ControlKind::Label, "按名称筛选:", 10, 37, 70, 16},
    {kLibraryFilterEdit, ControlKind::Edit, "", 84, 33, 200, 22},
    {kLibraryGrid, ControlKind::Grid, "", 10, 62, 618, 300, kOwnerData},
    {kLibraryPreview, ControlKind::PictureBox, "", 634, 62, kLibraryPreviewWidth, 120},
    {kLibraryLoadButton, ControlKind::Button, "载入", 10, 372, 70, 26},
    {kLibraryRenameButton, ControlKind::Button, "重命名", 86, 372, 70, 26},
    {kLibraryDeleteButton, ControlKind::Button, "删除", 162, 372, 70, 26},
    {kLibraryAnalyseButton, ControlKind::Button, "匹配分析", 238, 372, 80, 26},
    {kLibraryCopyButton, ControlKind::Button, "复制代码", 324, 372, 80, 26},
    {kLibraryCopyAllButton, ControlKind::Button, "复制全部代码", 410, 372, 100, 26},
    {kLibraryStatusLabel, ControlKind::Label, "", 10, 404, 740, 16},
};

// The name box's places count from its own client area; the two buttons end at 314 (236 + 78), the
// same right edge as the edit (54 + 260).
constexpr ControlRow kNameBox[] = {
    {"标签_名称", ControlKind::Label, "名称:", 12, 16, 40, 16},
    {kNameBoxEdit, ControlKind::Edit, "", 54, 12, 260, 22},
    {kNameBoxOk, ControlKind::Button, "确定", 150, 50, 78, 26},
    {kNameBoxCancel, ControlKind::Button, "取消", 236, 50, 78, 26},
};

}  // namespace

ControlTable LibraryControls() { return kControls; }

ControlTable NameBoxControls() { return kNameBox; }
