// What "智能取点" tells the author, and the row's range turned into the
// frozen screen's pixels. Portable so the texts are tested natively.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "analysis/match_analysis.h"
#include "autoscheme/auto_scheme.h"

inline constexpr char kAutoSchemeItem[] = "智能取点";

inline constexpr char kAutoSchemeNoRowMessage[] = "请先新建或选中一行，再智能取点。";
inline constexpr char kAutoSchemeNoRangeMessage[] = "当前行还没有范围，请先选取范围再智能取点。";
inline constexpr char kAutoSchemeNoBoxMessage[] =
    "请拖出一个框住目标的方框（不能只有一个像素），颜色值未改动。";
inline constexpr char kAutoSchemeNoPixelMessage[] = "方框不在当前行的范围内，没有可用的像素，颜色值未改动。";
inline constexpr char kAutoSchemeOutOfMemoryMessage[] = "内存不足，智能取点没有完成，颜色值未改动。";

// The row's range text (relative to the bound window's corner at
// originLeft, originTop) in screen pixels; none when it is not four numbers.
std::optional<SearchRect> RowRangeOnScreen(std::string_view rangeText, int originLeft, int originTop);

// "0.78–1.00", or "无" when no similarity finds exactly one match.
std::string SimilarityIntervalText(const SimilarityInterval& interval);

// The result box after a choice: how many points and the unique interval
// of the new scheme, or why the row was left as it was.
std::string AutoSchemeMessage(const AutoSchemeResult& result, const SimilarityInterval& unique);
