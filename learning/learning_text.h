// What "多图取点" tells the author, and the figures it reports per image.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "analysis/match_analysis.h"
#include "learning/scheme_learner.h"

inline constexpr char kLearnItem[] = "多图取点";

// The unique interval of the learned scheme on each image's own frame
// (negatives get none: the scheme finds nothing there at the row's
// similarity).
std::vector<SimilarityInterval> UniqueIntervalsOf(std::span<const SchemePoint> points,
                                                  std::span<const LearningImage> images);

// The result box: how many points, the largest tolerance and the unique
// interval on every image, or which two images conflict; then the images
// that were left out and why.
std::string LearningMessage(const LearningResult& result, std::span<const LearningImage> images,
                            std::span<const SimilarityInterval> intervals,
                            std::span<const std::string> leftOut);

inline constexpr char kLearnStoppedMessage[] = "多图取点已停止，颜色值未改动。";
// While a learning runs: one at a time, and what the explorer's title shows.
inline constexpr char kLearnBusyMessage[] = "正在多图取点，请等它完成，或关闭匹配分析窗口来停止它。";
inline constexpr char kLearnProgressTitle[] = "匹配分析 — 正在多图取点";
inline constexpr char kLearnOutOfMemoryMessage[] =
    "多图取点时内存不足，颜色值未改动。请减少截图集里的图片后再试。";
// The row learned for was changed or deleted while the learning ran.
inline constexpr char kLearnRowChangedMessage[] = "多图取点期间这一行已被改动或删除，学到的颜色值没有写入。";
inline constexpr char kLearnNoRowMessage[] = "请先新建或选中一行并选取范围，再多图取点。";
inline constexpr char kLearnNoPositiveMessage[] =
    "截图集里没有可用的“目标在此”的图，颜色值未改动。\r\n请在当前画面上框出目标，或把截图集里的图标记为“目标"
    "在此”。";
