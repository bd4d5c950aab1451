// The controls of the window "字库", as data, and how they follow its size.
// The enlarged range and its binarised form are drawn by the window itself
// in the room the controls leave (TextViewRoom).
#pragma once

#include "platform/control_table.h"
#include "platform/window_placement.h"

inline constexpr char kTextDictCaption[] = "字库";

inline constexpr char kBoxTextButton[] = "按钮_框选文字";
inline constexpr char kTextRangeEdit[] = "编辑框_文字范围";
inline constexpr char kCaptureRangeButton[] = "按钮_截取范围";
inline constexpr char kColourFormatEdit[] = "编辑框_颜色格式";
inline constexpr char kColourGrid[] = "表格_颜色";
inline constexpr char kToleranceEdit[] = "编辑框_容差";
inline constexpr char kRemoveColourButton[] = "按钮_删除颜色";
inline constexpr char kBackgroundBox[] = "复选框_背景色";
inline constexpr char kZoomLabel[] = "标签_缩放";
inline constexpr char kColumnGapEdit[] = "编辑框_字间隔";
inline constexpr char kRowGapEdit[] = "编辑框_行间隔";
inline constexpr char kJoinButton[] = "按钮_合并字块";
inline constexpr char kCutButton[] = "按钮_切开字块";
inline constexpr char kTrimButton[] = "按钮_修剪字块";
inline constexpr char kRemovePieceButton[] = "按钮_删除字块";
inline constexpr char kRecutButton[] = "按钮_重新切分";
inline constexpr char kLabelsEdit[] = "编辑框_字符";
inline constexpr char kAddToDictButton[] = "按钮_加入字库";
inline constexpr char kTextHintLabel[] = "标签_字块提示";
inline constexpr char kTextSimilarityEdit[] = "编辑框_文字相似度";
inline constexpr char kRecogniseButton[] = "按钮_识别";
inline constexpr char kFindTextEdit[] = "编辑框_找字";
inline constexpr char kFindTextButton[] = "按钮_找字";
inline constexpr char kTextResultEdit[] = "编辑框_识别结果";
inline constexpr char kDictFileLabel[] = "标签_字库文件";
inline constexpr char kDictGrid[] = "表格_字库";
inline constexpr char kRenameGlyphButton[] = "按钮_改字符";
inline constexpr char kDeleteGlyphButton[] = "按钮_删除字";
inline constexpr char kOpenDictButton[] = "按钮_打开字库";
inline constexpr char kSaveDictButton[] = "按钮_保存字库";
inline constexpr char kSaveDictAsButton[] = "按钮_另存字库";
inline constexpr char kCopyTextCodeButton[] = "按钮_复制文字代码";
inline constexpr char kSaveTextSchemeButton[] = "按钮_保存文字方案";
inline constexpr char kPasteTextCodeButton[] = "按钮_粘贴文字代码";

// The client area the table is written for, and the smallest one: it still
// fits a 1280 × 800 screen at 150 %.
inline constexpr int kTextDictClientWidth = 980;
inline constexpr int kTextDictClientHeight = 620;
inline constexpr int kTextDictMinClientWidth = 820;
inline constexpr int kTextDictMinClientHeight = 440;

// The room of the two pictures at the design size (96 DPI); it grows with
// the client area as the controls around it move away.
inline constexpr ControlRect kTextViewRoom{10, 36, 610, 294};

ControlTable TextDictControls();
const ResizableLayout& TextDictLayout();
