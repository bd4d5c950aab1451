/*
 * Describes the window's controls as one constant table. Each row gives a control's name, kind,
 * caption, and position and size at the design client size of 96 DPI. A second table says how each
 * control follows when the client area differs from that size. The names are the keys the window
 * uses to look controls up and to tell apart their commands, so a name here must match the one the
 * window code asks for. kLayout joins the follow table with the design size and the smallest size.
 */
#include "textdict/text_dict_layout.h"

namespace {

// The static labels get names too, because every row of the table has one, but they stay in this
// file since only the table refers to them.
constexpr char kRangeLabel[] = "标签_文字范围";
constexpr char kFormatLabel[] = "标签_颜色格式";
constexpr char kToleranceLabel[] = "标签_容差";
constexpr char kColumnGapLabel[] = "标签_字间隔";
constexpr char kRowGapLabel[] = "标签_行间隔";
constexpr char kLabelsLabel[] = "标签_字符";
constexpr char kSimilarityLabel[] = "标签_文字相似度";
constexpr char kFindTextLabel[] = "标签_找字";
constexpr char kDictLabel[] = "标签_字库";

// The top row stays above the picture room, which ends at x 620 and y 330. The colour, cutting and
// label rows start at y 338, below the room, and the dictionary column starts at x 630, to its
// right. The gap boxes start as "1" and "2" and the similarity box as "1.0", the same values the
// window falls back to when these boxes cannot be read.
constexpr ControlRow kControls[] = {
    {kBoxTextButton, ControlKind::Button, "框选文字", 10, 7, 76, 26},
    {kRangeLabel, ControlKind::Label, "范围:", 94, 12, 34, 16},
    {kTextRangeEdit, ControlKind::Edit, "", 128, 8, 118, 22},
    {kCaptureRangeButton, ControlKind::Button, "截取", 250, 7, 44, 26},
    {kFormatLabel, ControlKind::Label, "颜色格式:", 304, 12, 60, 16},
    {kColourFormatEdit, ControlKind::Edit, "", 366, 8, 254, 22},

    {kColourGrid, ControlKind::Grid, "", 10, 338, 180, 92},
    {kToleranceLabel, ControlKind::Label, "容差:", 198, 342, 36, 16},
    {kToleranceEdit, ControlKind::Edit, "", 236, 338, 60, 22},
    {kRemoveColourButton, ControlKind::Button, "删除颜色", 300, 337, 72, 24},
    {kBackgroundBox, ControlKind::CheckBox, "颜色是背景(b@)", 198, 366, 174, 20},
    {kZoomLabel, ControlKind::Label, "", 198, 392, 250, 36},

    {kColumnGapLabel, ControlKind::Label, "字间隔:", 10, 442, 48, 16},
    {kColumnGapEdit, ControlKind::Edit, "1", 60, 438, 34, 22},
    {kRowGapLabel, ControlKind::Label, "行间隔:", 102, 442, 48, 16},
    {kRowGapEdit, ControlKind::Edit, "2", 152, 438, 34, 22},
    {kRecutButton, ControlKind::Button, "重新切分", 194, 437, 72, 24},
    {kJoinButton, ControlKind::Button, "合并右侧", 10, 465, 72, 24},
    {kCutButton, ControlKind::Button, "在此列切开", 86, 465, 88, 24},
    {kTrimButton, ControlKind::Button, "修剪", 178, 465, 48, 24},
    {kRemovePieceButton, ControlKind::Button, "删除字块", 230, 465, 70, 24},

    {kLabelsLabel, ControlKind::Label, "字符:", 10, 502, 36, 16},
    {kLabelsEdit, ControlKind::Edit, "", 48, 498, 462, 22},
    {kAddToDictButton, ControlKind::Button, "加入字库", 516, 496, 94, 26},
    {kTextHintLabel, ControlKind::Label, "", 10, 528, 600, 48},

    {kDictLabel, ControlKind::Label, "字库:", 630, 12, 34, 16},
    {kDictFileLabel, ControlKind::Label, "", 666, 12, 304, 16},
    {kDictGrid, ControlKind::Grid, "", 630, 36, 340, 300},
    {kRenameGlyphButton, ControlKind::Button, "改字符", 630, 342, 62, 26},
    {kDeleteGlyphButton, ControlKind::Button, "删除", 696, 342, 52, 26},
    {kOpenDictButton, ControlKind::Button, "打开…", 752, 342, 62, 26},
    {kSaveDictButton, ControlKind::Button, "保存", 818, 342, 52, 26},
    {kSaveDictAsButton, ControlKind::Button, "另存为…", 874, 342, 70, 26},
    {kSimilarityLabel, ControlKind::Label, "相似度:", 630, 380, 48, 16},
    {kTextSimilarityEdit, ControlKind::Edit, "1.0", 680, 376, 44, 22},
    {kRecogniseButton, ControlKind::Button, "识别", 730, 374, 60, 26},
    {kFindTextLabel, ControlKind::Label, "找字:", 630, 410, 36, 16},
    {kFindTextEdit, ControlKind::Edit, "", 668, 406, 122, 22},
    {kFindTextButton, ControlKind::Button, "找字", 796, 404, 60, 26},
    {kTextResultEdit, ControlKind::MultiEdit, "", 630, 436, 340, 100, kReadOnly},
    {kCopyTextCodeButton, ControlKind::Button, "复制代码", 630, 542, 80, 26},
    {kSaveTextSchemeButton, ControlKind::Button, "保存到方案库", 714, 542, 104, 26},
    {kPasteTextCodeButton, ControlKind::Button, "粘贴代码", 822, 542, 80, 26},
};

// The pictures take the room: the format box grows to the right, the
// controls below them move down, the dictionary column keeps to the right
// and its list grows downwards.
constexpr ControlFollow kFollow[] = {
    {kColourFormatEdit, 0, 1, 0, 0},
    {kColourGrid, 0, 0, 1, 0},
    {kToleranceLabel, 0, 0, 1, 0},
    {kToleranceEdit, 0, 0, 1, 0},
    {kRemoveColourButton, 0, 0, 1, 0},
    {kBackgroundBox, 0, 0, 1, 0},
    {kZoomLabel, 0, 0, 1, 0},
    {kColumnGapLabel, 0, 0, 1, 0},
    {kColumnGapEdit, 0, 0, 1, 0},
    {kRowGapLabel, 0, 0, 1, 0},
    {kRowGapEdit, 0, 0, 1, 0},
    {kRecutButton, 0, 0, 1, 0},
    {kJoinButton, 0, 0, 1, 0},
    {kCutButton, 0, 0, 1, 0},
    {kTrimButton, 0, 0, 1, 0},
    {kRemovePieceButton, 0, 0, 1, 0},
    {kLabelsLabel, 0, 0, 1, 0},
    {kLabelsEdit, 0, 1, 1, 0},
    {kAddToDictButton, 1, 0, 1, 0},
    {kTextHintLabel, 0, 1, 1, 0},
    {kDictLabel, 1, 0, 0, 0},
    {kDictFileLabel, 1, 0, 0, 0},
    {kDictGrid, 1, 0, 0, 1},
    {kRenameGlyphButton, 1, 0, 1, 0},
    {kDeleteGlyphButton, 1, 0, 1, 0},
    {kOpenDictButton, 1, 0, 1, 0},
    {kSaveDictButton, 1, 0, 1, 0},
    {kSaveDictAsButton, 1, 0, 1, 0},
    {kSimilarityLabel, 1, 0, 1, 0},
    {kTextSimilarityEdit, 1, 0, 1, 0},
    {kRecogniseButton, 1, 0, 1, 0},
    {kFindTextLabel, 1, 0, 1, 0},
    {kFindTextEdit, 1, 0, 1, 0},
    {kFindTextButton, 1, 0, 1, 0},
    {kTextResultEdit, 1, 0, 1, 0},
    {kCopyTextCodeButton, 1, 0, 1, 0},
    {kSaveTextSchemeButton, 1, 0, 1, 0},
    {kPasteTextCodeButton, 1, 0, 1, 0},
};

// Matching the comment above, each follow row reads as move right, widen, move down and grow
// taller. The format box only widens, the rows under the pictures only move down, and the
// dictionary list moves right and grows taller.
constexpr ResizableLayout kLayout{kTextDictClientWidth, kTextDictClientHeight, kTextDictMinClientWidth,
                                  kTextDictMinClientHeight, kFollow};

}  // namespace

ControlTable TextDictControls() { return kControls; }

// Hands out the one layout object, so the window's resize handling and control building share it.
const ResizableLayout& TextDictLayout() { return kLayout; }
