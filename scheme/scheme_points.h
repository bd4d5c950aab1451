// A multi-point scheme as a list of points, each with its own per-channel
// colour tolerance, and the row's colour list it is written as: the first
// point's colour, then ",dx|dy|colour" per further point, a colour being
// "RRGGBB" or "RRGGBB-DRDGDB" (the tolerance part only when it is not
// 000000), which is what the built-in component and the plug-in read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/colour_pattern.h"

struct SchemePoint {
    int dx = 0;  // from the first point; the first point itself is at 0, 0
    int dy = 0;
    uint32_t colour = 0;  // 0x00RRGGBB
    ColourAllowance tolerance;
};

// "RRGGBB" or "RRGGBB-DRDGDB", upper-case hexadecimal.
std::string PointColourText(const SchemePoint& point);

// The row's colour list; empty for no points. Offsets are taken as they
// are, so the first point should be at 0, 0.
std::string ColourListOf(std::span<const SchemePoint> points);

// The points of a colour list (first colour, then the offset items), each
// colour's first alternative; nothing when the list cannot be read.
std::optional<std::vector<SchemePoint>> PointsOfColourList(std::string_view colourList);

// The scheme as a search reads it at `similarity`.
std::optional<MultiColourScheme> SchemeOfPoints(std::span<const SchemePoint> points, double similarity);

// The largest per-channel tolerance of any point.
int LargestTolerance(std::span<const SchemePoint> points);

// The points without point `index`; when the first goes, the next becomes
// the first and the offsets are measured from it.
std::vector<SchemePoint> WithoutPoint(std::span<const SchemePoint> points, size_t index);
