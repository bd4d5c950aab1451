/*
 * Holds the match explorer's control table and its resize rules as constant data, which
 * ExplorerControls and ExplorerLayout hand out. Coordinates are design units of a 760 × 620 client
 * area. The follow rows decide how each control moves and grows when the client area differs from
 * that size.
 */
#include "analysis/explorer_layout.h"

namespace {

// The table's right and bottom edges reach 750 and 614, inside the 760 × 620 design area. The
// picture fills 10..490 and the right-hand column starts at 500.
constexpr ControlRow kControls[] = {
    {kExplorerTitleLabel, ControlKind::Label, "", 10, 8, 740, 16},
    {kExplorerImage, ControlKind::PictureBox, "", 10, 30, 480, 300},
    {kExplorerZoomLabel, ControlKind::Label, "缩放:", 10, 341, 34, 16},
    {kExplorerZoom, ControlKind::ComboBox, "", 46, 337, 70, 24},
    {kExplorerZoomHint, ControlKind::Label, "放大时以列表中选中的匹配为中心", 124, 341, 300, 16},
    {kExplorerCountLabel, ControlKind::Label, "匹配数：0", 500, 30, 250, 16},
    {kExplorerUniqueLabel, ControlKind::Label, "唯一区间：无", 500, 50, 250, 16},
    {kExplorerVerdictLabel, ControlKind::Label, "", 500, 70, 250, 16},
    {kExplorerTimingLabel, ControlKind::Label, "耗时：", 500, 90, 250, 16},
    {kExplorerMatchGrid, ControlKind::Grid, "", 500, 112, 250, 218},
    {kExplorerSimilarityLabel, ControlKind::Label, "相似度:", 10, 377, 44, 16},
    {kExplorerSlider, ControlKind::Slider, "", 56, 370, 330, 30},
    {kExplorerSimilarityEdit, ControlKind::Edit, "0.90", 392, 373, 44, 24},
    {kExplorerApplyButton, ControlKind::Button, "应用到相似度", 444, 372, 96, 26},
    {kExplorerSimilarityHint, ControlKind::Label, "", 548, 377, 200, 16},
    {kExplorerAddButton, ControlKind::Button, "添加截图", 10, 410, 80, 26},
    {kExplorerClearButton, ControlKind::Button, "清空截图", 96, 410, 80, 26},
    {kExplorerImagesLabel, ControlKind::Label, kTestImagesHint, 184, 415, 560, 16},
    {kExplorerImageGrid, ControlKind::Grid, "", 10, 442, 740, 130},
    {kExplorerMarkHereButton, ControlKind::Button, "目标在此", 10, 580, 80, 26},
    {kExplorerMarkAbsentButton, ControlKind::Button, "目标不在", 96, 580, 80, 26},
    {kExplorerUnmarkButton, ControlKind::Button, "取消标记", 182, 580, 80, 26},
    {kExplorerLearnButton, ControlKind::Button, "多图取点", 286, 580, 80, 26},
    {kExplorerPointTableButton, ControlKind::Button, "点与图对照", 372, 580, 90, 26},
    {kExplorerMarkHint, ControlKind::Label,
     "选中一张图再标记；目标在此时采用图上显示的首个匹配，或在图上框出目标", 470, 582, 280, 32},
};

// Of the width, the picture takes 0.65 and the column right of it 0.35; of
// the height, the picture and the match list 0.7 and the test images 0.3.
// The marking buttons under the test images keep to the bottom edge.
constexpr double kPictureWidthShare = 0.65;
// Controls below the picture move down by this share, so they stay just under it as it grows. The
// test-image grid moves down by the same share and grows by the remaining 0.3, which brings it to
// the bottom edge. The marking buttons under it then move by the full 1.
constexpr double kUpperHeightShare = 0.7;

// By their use here, each row reads as the share of added width a control moves by and grows by,
// then the same two shares for height. With 200 more width and 100 more height, the picture grows
// by 130 × 70. The match grid moves 130 right, grows 70 wide and grows 70 tall. The zoom row moves
// 70 down.
constexpr ControlFollow kFollow[] = {
    {kExplorerTitleLabel, 0, 1, 0, 0},
    {kExplorerImage, 0, kPictureWidthShare, 0, kUpperHeightShare},
    {kExplorerZoomLabel, 0, 0, kUpperHeightShare, 0},
    {kExplorerZoom, 0, 0, kUpperHeightShare, 0},
    {kExplorerZoomHint, 0, 0, kUpperHeightShare, 0},
    {kExplorerCountLabel, kPictureWidthShare, 1 - kPictureWidthShare, 0, 0},
    {kExplorerUniqueLabel, kPictureWidthShare, 1 - kPictureWidthShare, 0, 0},
    {kExplorerVerdictLabel, kPictureWidthShare, 1 - kPictureWidthShare, 0, 0},
    {kExplorerTimingLabel, kPictureWidthShare, 1 - kPictureWidthShare, 0, 0},
    {kExplorerMatchGrid, kPictureWidthShare, 1 - kPictureWidthShare, 0, kUpperHeightShare},
    {kExplorerSimilarityLabel, 0, 0, kUpperHeightShare, 0},
    {kExplorerSlider, 0, 0, kUpperHeightShare, 0},
    {kExplorerSimilarityEdit, 0, 0, kUpperHeightShare, 0},
    {kExplorerApplyButton, 0, 0, kUpperHeightShare, 0},
    {kExplorerSimilarityHint, 0, 1, kUpperHeightShare, 0},
    {kExplorerAddButton, 0, 0, kUpperHeightShare, 0},
    {kExplorerClearButton, 0, 0, kUpperHeightShare, 0},
    {kExplorerImagesLabel, 0, 1, kUpperHeightShare, 0},
    {kExplorerImageGrid, 0, 1, kUpperHeightShare, 1 - kUpperHeightShare},
    {kExplorerMarkHereButton, 0, 0, 1, 0},
    {kExplorerMarkAbsentButton, 0, 0, 1, 0},
    {kExplorerUnmarkButton, 0, 0, 1, 0},
    {kExplorerLearnButton, 0, 0, 1, 0},
    {kExplorerPointTableButton, 0, 0, 1, 0},
    {kExplorerMarkHint, 0, 1, 1, 0},
};

}  // namespace

ControlTable ExplorerControls() { return kControls; }

// Design client 760 × 620 and smallest client 640 × 420, as the header describes.
ResizableLayout ExplorerLayout() { return {760, 620, 640, 420, kFollow}; }
