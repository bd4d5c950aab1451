/*
 * Converts between a scheme's points and its colour-list text, and removes points from a list.
 * ColourListOf writes the first point as the origin with only its colour. Text goes back to
 * points, or to a searchable MultiColourScheme, through ParseMultiColour, so both directions share
 * one format.
 */
#include "scheme/scheme_points.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Hex6(uint32_t value) {
    char text[8];
    // Masked to 24 bits, the text is always six uppercase digits, which fits the buffer with its
    // terminator.
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(value & 0xFFFFFF));
    return text;
}

uint32_t PackedAllowance(const ColourAllowance& a) {
    return (static_cast<uint32_t>(a.red) << 16) | (static_cast<uint32_t>(a.green) << 8) |
           static_cast<uint32_t>(a.blue);
}

}  // namespace

std::string PointColourText(const SchemePoint& point) {
    const uint32_t tolerance = PackedAllowance(point.tolerance);
    // A zero allowance is left out: colour 0x112233 with allowance 1, 2, 3 gives "112233-010203",
    // and with none just "112233".
    return tolerance == 0 ? Hex6(point.colour) : Hex6(point.colour) + "-" + Hex6(tolerance);
}

std::string ColourListOf(std::span<const SchemePoint> points) {
    std::string list;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            list = PointColourText(points[i]);
            continue;
        }
        // The first point's own dx and dy are never written, so they are taken as 0: (0,0,FF0000)
        // and (3,-1,00FF00) give "FF0000,3|-1|00FF00". An empty span gives an empty list.
        list += "," + std::to_string(points[i].dx) + "|" + std::to_string(points[i].dy) + "|" +
                PointColourText(points[i]);
    }
    return list;
}

std::optional<std::vector<SchemePoint>> PointsOfColourList(std::string_view colourList) {
    const size_t comma = colourList.find(',');
    const std::string_view first = colourList.substr(0, comma);
    const std::string_view offsets =
        comma == std::string_view::npos ? std::string_view() : colourList.substr(comma + 1);
    // The similarity does not change the points, so any value does here; only the first
    // alternative of each colour term becomes a point.
    const std::optional<MultiColourScheme> scheme = ParseMultiColour(first, offsets, 1.0);
    if (!scheme) return std::nullopt;
    std::vector<SchemePoint> points;
    const ColourTerm& head = scheme->first.alternatives.front();
    points.push_back({0, 0, head.colour, head.allowance});
    for (const OffsetColour& o : scheme->offsets) {
        const ColourTerm& term = o.colour.alternatives.front();
        points.push_back({o.dx, o.dy, term.colour, term.allowance});
    }
    return points;
}

std::optional<MultiColourScheme> SchemeOfPoints(std::span<const SchemePoint> points, double similarity) {
    if (points.empty()) return std::nullopt;
    const std::string list = ColourListOf(points);
    const size_t comma = list.find(',');
    return ParseMultiColour(
        std::string_view(list).substr(0, comma),
        comma == std::string::npos ? std::string_view() : std::string_view(list).substr(comma + 1),
        similarity);
}

int LargestTolerance(std::span<const SchemePoint> points) {
    int largest = 0;
    for (const SchemePoint& p : points) {
        largest = std::max({largest, p.tolerance.red, p.tolerance.green, p.tolerance.blue});
    }
    return largest;
}

std::vector<SchemePoint> WithoutPoint(std::span<const SchemePoint> points, size_t index) {
    std::vector<SchemePoint> rest;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i != index) rest.push_back(points[i]);
    }
    // Removing the origin makes the next point the new origin, so every offset shifts by its old
    // offset: (0,0), (2,3), (5,1) without the first become (0,0) and (3,-2). An index past the end
    // removes nothing.
    if (index == 0 && !rest.empty()) {
        const int ox = rest.front().dx;
        const int oy = rest.front().dy;
        for (SchemePoint& p : rest) {
            p.dx -= ox;
            p.dy -= oy;
        }
    }
    return rest;
}
