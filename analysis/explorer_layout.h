// The controls of the match explorer window, as data.
#pragma once

#include "platform/control_table.h"
#include "platform/window_placement.h"

// Control names: the table rows use them, and so does whoever looks a control up.
inline constexpr char kExplorerZoomLabel[] = "标签_缩放";
inline constexpr char kExplorerZoomHint[] = "标签_缩放提示";
inline constexpr char kExplorerSimilarityLabel[] = "标签_分析相似度";
inline constexpr char kExplorerMarkHint[] = "标签_标记提示";

inline constexpr char kExplorerCaption[] = "匹配分析";

inline constexpr char kExplorerTitleLabel[] = "标签_分析对象";
inline constexpr char kExplorerImage[] = "图片框_分析画面";
inline constexpr char kExplorerZoom[] = "组合框_缩放";
inline constexpr char kExplorerCountLabel[] = "标签_匹配数";
inline constexpr char kExplorerUniqueLabel[] = "标签_唯一区间";
inline constexpr char kExplorerVerdictLabel[] = "标签_结论";
inline constexpr char kExplorerTimingLabel[] = "标签_耗时";
inline constexpr char kExplorerMatchGrid[] = "表格_匹配";
inline constexpr char kExplorerSlider[] = "滑块_相似度";
inline constexpr char kExplorerSimilarityEdit[] = "编辑框_分析相似度";
inline constexpr char kExplorerApplyButton[] = "按钮_应用相似度";
inline constexpr char kExplorerSimilarityHint[] = "标签_相似度提示";
inline constexpr char kExplorerAddButton[] = "按钮_添加截图";
inline constexpr char kExplorerClearButton[] = "按钮_清空截图";
inline constexpr char kExplorerImageGrid[] = "表格_测试图";
inline constexpr char kExplorerMarkHereButton[] = "按钮_目标在此";
inline constexpr char kExplorerMarkAbsentButton[] = "按钮_目标不在";
inline constexpr char kExplorerUnmarkButton[] = "按钮_取消标记";
inline constexpr char kExplorerLearnButton[] = "按钮_多图取点";
inline constexpr char kExplorerPointTableButton[] = "按钮_点与图对照";
inline constexpr char kExplorerImagesLabel[] =
    "标签_测试图提示";  // the set's hint, its progress while it runs
inline constexpr char kTestImagesHint[] = "截图集：在每张图上运行同样的查找，看哪张图找不到或不唯一";

// The zoom choices of 组合框_缩放; the first fits the whole range.
inline constexpr const char* kExplorerZooms[] = {"适合", "2倍", "4倍", "8倍"};
inline constexpr int kExplorerZoomFactors[] = {1, 2, 4, 8};

ControlTable ExplorerControls();

// The client area the table is written for, the smallest the window keeps,
// and how the parts follow a larger or smaller one: the picture and the match
// list share the width, the picture and the lists above the similarity row
// take most of the height, the test images the rest.
ResizableLayout ExplorerLayout();

struct ExplorerColumn {
    const char* header;
    int width;
};
inline constexpr ExplorerColumn kMatchColumns[] = {{"序号", 40}, {"坐标", 80}, {"得分", 120}};
inline constexpr ExplorerColumn kTestImageColumns[] = {{"图片", 210},     {"匹配数", 56}, {"首个位置", 76},
                                                       {"最佳得分", 104}, {"标记", 176},  {"结果", 118}};
