// Which point fails where: for a scheme and a marked set, each point against
// each image, whether the point holds at the marked target and by how much
// it misses. The author raises a point's tolerance or removes the point from
// here and sees the row change at once.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "learning/example_set.h"
#include "scheme/scheme_points.h"

// Where the scheme's first point lies on each positive: on the reference,
// the position in its box where the scheme fits best (the first in the
// direction's order among equals, so a scheme that matches there is placed
// where the search finds it); on every other positive, the same place of
// its aligned target. Nothing for negatives.
std::vector<std::optional<FramePoint>> SchemeAnchors(std::span<const LearningImage> images, size_t reference,
                                                     std::span<const SchemePoint> points, int direction);

enum class CellState {
    Holds,    // within the point's allowance at the row's similarity
    Misses,   // further off than the allowance
    Outside,  // the point falls outside the range there
    NoTarget  // a negative image: no target to hold at
};

struct PointCell {
    CellState state = CellState::NoTarget;
    int difference = 0;  // largest channel difference between the point's colour and the pixel
    int miss = 0;        // how far the pixel lies beyond the allowance (Misses)
};

struct PointTable {
    std::vector<std::vector<PointCell>> cells;  // [point][image]
};

PointTable BuildPointTable(std::span<const SchemePoint> points, double similarity,
                           std::span<const LearningImage> images,
                           std::span<const std::optional<FramePoint>> anchors);

// "√ 3" (holds, colour difference 3), "× 差 12" (misses by 12), "范围外",
// "—" for a negative.
std::string PointCellText(const PointCell& cell);
// "RRGGBB" and the tolerance "DRDGDB" (or "无") of a point.
std::string PointToleranceText(const SchemePoint& point);

// The lines of the table as the window lists them: "点 n", the offset
// "dx,dy", the colour "RRGGBB", the tolerance, then one cell per image.
inline constexpr const char* kPointTableColumns[] = {"点", "偏移", "颜色", "容差"};
std::vector<std::vector<std::string>> PointTableLines(std::span<const SchemePoint> points,
                                                      const PointTable& table);

// The points with point `index`'s tolerance raised, channel by channel, just
// enough to hold on every positive where it misses; the others unchanged.
std::vector<SchemePoint> RaisedToHold(std::span<const SchemePoint> points, size_t index, double similarity,
                                      std::span<const LearningImage> images,
                                      std::span<const std::optional<FramePoint>> anchors);
