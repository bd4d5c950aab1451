// The controls of the window "方案库" and of the name box that saving and
// renaming ask with, as data.
#pragma once

#include "platform/control_table.h"

inline constexpr char kLibraryCaption[] = "方案库";
inline constexpr int kLibraryWidth = 780;
inline constexpr int kLibraryHeight = 460;
// Smallest outer size: the buttons stay in one row and a few entries show.
inline constexpr int kLibraryMinWidth = 560;
inline constexpr int kLibraryMinHeight = 300;

inline constexpr char kLibraryPathLabel[] = "标签_方案库文件";
inline constexpr char kLibraryFilterEdit[] = "编辑框_筛选";
inline constexpr char kLibraryGrid[] = "表格_方案库";
inline constexpr char kLibraryPreview[] = "图片框_预览";
inline constexpr char kLibraryLoadButton[] = "按钮_载入";
inline constexpr char kLibraryRenameButton[] = "按钮_重命名";
inline constexpr char kLibraryDeleteButton[] = "按钮_删除";
inline constexpr char kLibraryAnalyseButton[] = "按钮_匹配分析";
inline constexpr char kLibraryCopyButton[] = "按钮_复制代码";
inline constexpr char kLibraryCopyAllButton[] = "按钮_复制全部代码";
inline constexpr char kLibraryStatusLabel[] = "标签_方案库状态";

// The preview's width beside the list; the list takes the rest.
inline constexpr int kLibraryPreviewWidth = 120;

ControlTable LibraryControls();

struct LibraryColumn {
    const char* header;
    int width;
};
inline constexpr LibraryColumn kLibraryColumns[] = {
    {"名称", 110},  {"类型", 56}, {"范围", 100},     {"颜色/图片", 130},
    {"相似度", 46}, {"方向", 36}, {"修改时间", 120},
};

// The name box.
inline constexpr char kNameBoxSaveCaption[] = "保存到方案库";
inline constexpr char kNameBoxRenameCaption[] = "重命名";
inline constexpr int kNameBoxWidth = 340;
inline constexpr int kNameBoxHeight = 130;
inline constexpr char kNameBoxEdit[] = "编辑框_名称";
inline constexpr char kNameBoxOk[] = "按钮_确定";
inline constexpr char kNameBoxCancel[] = "按钮_取消";

ControlTable NameBoxControls();
