/*
 * Lays out the picture search page as one constant table of control rows. Each row gives a
 * control's name, kind, initial text, left, top, width and height, and the control it sits in.
 * Most rows sit in the tab control. The 参数 group box holds the summary's captions and value
 * labels, so their small coordinates are relative to it. The value labels start at left 44, one
 * past the captions' right edge at 9 + 34 = 43, and the rows step about 20 down from top 14.
 */
#include "imagesearch/image_layout.h"
#include "ui/page_names.h"

namespace {

// Shown in the bottom label at top 246, just under the picture box, whose bottom is at 24 + 220 =
// 244.
constexpr char kHint[] = "1: 截图默认保存在系统桌面!   2: 返回索引-1表示未找到.  3: 生成代码前必须先保存图片";

// Page coordinates are the tab control's (contents start below its strip at
// top 24). The captions beside the edits sit in the gaps the edits leave,
// their text vertically centred on the edit's.
constexpr ControlRow kImage[] = {
    {kPictureBox, ControlKind::PictureBox, "", 2, 24, 201, 220, kNone, kImagePageControl},
    {kPictureRangeButton, ControlKind::Button, "选范围", 203, 24, 45, 24, kNone, kImagePageControl},
    {kScreenshotButton, ControlKind::Button, "截图", 249, 24, 40, 24, kNone, kImagePageControl},
    {kPictureDeltaCaption, ControlKind::Label, "偏色:", 291, 29, 29, 16, kNone, kImagePageControl},
    {kPictureDeltaEdit, ControlKind::Edit, "101010", 320, 24, 54, 24, kNone, kImagePageControl},
    {kPictureSimilarityCaption, ControlKind::Label, "相似度:", 375, 29, 39, 16, kNone, kImagePageControl},
    {kPictureSimilarityEdit, ControlKind::Edit, "0.9", 414, 25, 28, 24, kNone, kImagePageControl},
    {kPictureDirectionCaption, ControlKind::Label, "方向:", 443, 29, 27, 16, kNone, kImagePageControl},
    {kPictureDirectionEdit, ControlKind::Edit, "0", 470, 25, 20, 24, kNone, kImagePageControl},

    {kSearchButton, ControlKind::Button, "开始找图", 204, 50, 56, 49, kNone, kImagePageControl},
    // Two lines: the index, then the position.
    {kPictureResultBox, ControlKind::MultiEdit, "", 262, 50, 229, 49, kNone, kImagePageControl},

    {kPictureNameCaption, ControlKind::Label, "保存名称:", 205, 104, 56, 16, kNone, kImagePageControl},
    {kPictureNameEdit, ControlKind::Edit, "", 262, 100, 111, 24, kNone, kImagePageControl},
    {kSavePictureButton, ControlKind::Button, "保存图片", 374, 100, 58, 24, kNone, kImagePageControl},
    {kCodeButton, ControlKind::Button, "生成代码", 433, 100, 58, 24, kNone, kImagePageControl},
    {kPictureDialectBox, ControlKind::ComboBox, "", 433, 132, 60, 16, kNone, kImagePageControl},

    // The parameter summary: what the generated code names.
    {kSummaryBox, ControlKind::GroupBox, "参数", 204, 126, 229, 119, kNone, kImagePageControl},
    {kSummaryRangeCaption, ControlKind::Label, "范围:", 9, 14, 34, 16, kNone, kSummaryBox},
    {kSummaryRangeLabel, ControlKind::Label, "", 44, 14, 124, 16, kNone, kSummaryBox},
    {kSummaryPictureCaption, ControlKind::Label, "图片:", 9, 34, 34, 16, kNone, kSummaryBox},
    {kSummaryPictureLabel, ControlKind::Label, "", 44, 34, 124, 16, kNone, kSummaryBox},
    {kSummaryDeltaCaption, ControlKind::Label, "偏色:", 9, 54, 34, 16, kNone, kSummaryBox},
    {kSummaryDeltaLabel, ControlKind::Label, "", 44, 54, 124, 16, kNone, kSummaryBox},
    {kSummarySimilarityCaption, ControlKind::Label, "相似:", 9, 75, 34, 16, kNone, kSummaryBox},
    {kSummarySimilarityLabel, ControlKind::Label, "", 44, 75, 124, 16, kNone, kSummaryBox},
    {kSummaryDirectionCaption, ControlKind::Label, "方向:", 9, 94, 34, 16, kNone, kSummaryBox},
    {kSummaryDirectionLabel, ControlKind::Label, "", 44, 94, 124, 16, kNone, kSummaryBox},

    {kPictureHintLabel, ControlKind::Label, kHint, 6, 246, 482, 16, kNone, kImagePageControl},
};

}  // namespace

// kImage has static storage for the whole run, so the table returned here cannot outlive its rows.
ControlTable ImageSearchControls() { return kImage; }
