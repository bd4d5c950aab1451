/*
 * Compares each point of a scheme with the pixels of a marked set of images, so a table can show
 * which point holds or misses on which image. SchemeAnchors places the scheme's first point on the
 * reference positive where its excess over tolerance is least, then carries that offset to each
 * other positive's aligned target. BuildPointTable measures every point at those anchors, and
 * RaisedToHold widens one point's tolerance from the same anchors. PointCellText,
 * PointToleranceText and PointTableLines turn the points and the table into the grid's strings.
 * The functions keep no shared state; callers pass the anchors from SchemeAnchors to the others.
 */
#include "learning/point_table.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "learning/scheme_learner.h"

namespace {

// Red sits at bit 16, green at 8 and blue at 0, which gives the red, green, blue order that
// Differences and Tolerances use.
int Channel(uint32_t value, int shift) { return static_cast<int>((value >> shift) & 0xFF); }

// Row-major lookup with the stride counted in pixels. The top byte is masked off so only the
// colour is compared. There is no bounds check: the callers here test Inside against the range
// first.
uint32_t PixelAt(const PixelView& v, int x, int y) {
    return v.pixels[static_cast<size_t>(y) * static_cast<size_t>(v.stride) + static_cast<size_t>(x)] &
           0xFFFFFF;
}

// Edges are inclusive, so a range with left == right is one column wide.
bool Inside(const SearchRect& r, int x, int y) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

std::array<int, 3> Differences(uint32_t pixel, uint32_t colour) {
    return {std::abs(Channel(pixel, 16) - Channel(colour, 16)),
            std::abs(Channel(pixel, 8) - Channel(colour, 8)),
            std::abs(Channel(pixel, 0) - Channel(colour, 0))};
}

std::array<int, 3> Tolerances(const SchemePoint& p) {
    return {p.tolerance.red, p.tolerance.green, p.tolerance.blue};
}

// How far beyond its tolerance a pixel lies.
int Excess(uint32_t pixel, const SchemePoint& p) {
    const std::array<int, 3> d = Differences(pixel, p.colour);
    const std::array<int, 3> t = Tolerances(p);
    // The trailing 0 keeps a pixel within tolerance at zero. For example, differences 12,3,0
    // against tolerance 10,5,5 give 2. The row's widening is not added here.
    return std::max({d[0] - t[0], d[1] - t[1], d[2] - t[2], 0});
}

}  // namespace

std::vector<std::optional<FramePoint>> SchemeAnchors(std::span<const LearningImage> images, size_t reference,
                                                     std::span<const SchemePoint> points, int direction) {
    std::vector<std::optional<FramePoint>> anchors(images.size());
    // With no points, a reference index past the end or a negative reference, every entry stays
    // empty.
    if (points.empty() || reference >= images.size() || !images[reference].positive) return anchors;
    const LearningImage& ref = images[reference];
    std::optional<FramePoint> best;
    int bestExcess = INT_MAX;
    for (int y = ref.box.top; y <= ref.box.bottom; ++y) {
        for (int x = ref.box.left; x <= ref.box.right; ++x) {
            int worst = 0;
            bool inside = true;
            for (const SchemePoint& p : points) {
                if (!Inside(ref.range, x + p.dx, y + p.dy)) {
                    inside = false;
                    break;
                }
                worst = std::max(worst, Excess(PixelAt(ref.frame, x + p.dx, y + p.dy), p));
                // Once this position is already worse than the best so far, its remaining points
                // cannot make it better.
                if (worst > bestExcess) break;
            }
            if (!inside || worst > bestExcess) continue;
            // Among equal excesses, a later position replaces the best only if it scans before it,
            // so the first position in the search's order wins.
            if (worst == bestExcess && best && !ScansBefore({x, y}, *best, ref.range, direction)) continue;
            bestExcess = worst;
            best = FramePoint{x, y};
        }
    }
    // If no position in the box keeps every point inside the range, every anchor stays empty.
    if (!best) return anchors;
    const std::vector<std::optional<FramePoint>> places = AlignTargets(images, reference);
    // The best position's offset from the box corner is applied to each aligned target. For
    // example, best (105,42) in a box at (100,40) puts each anchor 5 right and 2 below its target.
    const int du = best->x - ref.box.left;
    const int dv = best->y - ref.box.top;
    for (size_t i = 0; i < images.size(); ++i) {
        if (places[i]) anchors[i] = FramePoint{places[i]->x + du, places[i]->y + dv};
    }
    return anchors;
}

PointTable BuildPointTable(std::span<const SchemePoint> points, double similarity,
                           std::span<const LearningImage> images,
                           std::span<const std::optional<FramePoint>> anchors) {
    const int widening = SimilarityWidening(similarity);
    PointTable table;
    // Every cell starts as NoTarget, and negatives and positives without an anchor keep that
    // state.
    table.cells.assign(points.size(), std::vector<PointCell>(images.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        if (!images[i].positive || i >= anchors.size() || !anchors[i]) continue;
        for (size_t k = 0; k < points.size(); ++k) {
            const SchemePoint& p = points[k];
            PointCell& cell = table.cells[k][i];
            const int x = anchors[i]->x + p.dx;
            const int y = anchors[i]->y + p.dy;
            if (!Inside(images[i].range, x, y)) {
                cell.state = CellState::Outside;
                continue;
            }
            const std::array<int, 3> d = Differences(PixelAt(images[i].frame, x, y), p.colour);
            const std::array<int, 3> t = Tolerances(p);
            // difference ignores tolerance and is what a holding cell shows. miss instead compares
            // against tolerance plus widening, capped at 255.
            cell.difference = std::max({d[0], d[1], d[2]});
            for (int c = 0; c < 3; ++c)
                cell.miss = std::max(cell.miss, d[c] - std::min(255, t[c] + widening));
            cell.state = cell.miss > 0 ? CellState::Misses : CellState::Holds;
        }
    }
    return table;
}

std::string PointCellText(const PointCell& cell) {
    switch (cell.state) {
        case CellState::Holds:
            return "√ " + std::to_string(cell.difference);
        case CellState::Misses:
            return "× 差 " + std::to_string(cell.miss);
        case CellState::Outside:
            return "范围外";
        case CellState::NoTarget:
            break;
    }
    // NoTarget breaks out of the switch to reach this dash.
    return "—";
}

std::string PointToleranceText(const SchemePoint& point) {
    // When all three tolerances are zero, a word is shown instead of 000000.
    if (point.tolerance.red == 0 && point.tolerance.green == 0 && point.tolerance.blue == 0) return "无";
    // Eight bytes hold six hex digits and the terminator.
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", static_cast<unsigned>(point.tolerance.red),
                  static_cast<unsigned>(point.tolerance.green), static_cast<unsigned>(point.tolerance.blue));
    return text;
}

std::vector<SchemePoint> RaisedToHold(std::span<const SchemePoint> points, size_t index, double similarity,
                                      std::span<const LearningImage> images,
                                      std::span<const std::optional<FramePoint>> anchors) {
    std::vector<SchemePoint> raised(points.begin(), points.end());
    // An index past the end returns the points unchanged.
    if (index >= raised.size()) return raised;
    const int widening = SimilarityWidening(similarity);
    SchemePoint& p = raised[index];
    std::array<int, 3> t = Tolerances(p);
    for (size_t i = 0; i < images.size(); ++i) {
        if (!images[i].positive || i >= anchors.size() || !anchors[i]) continue;
        const int x = anchors[i]->x + p.dx;
        const int y = anchors[i]->y + p.dy;
        // Positions outside the range are skipped, so raising the tolerance never turns an Outside
        // cell into a holding one.
        if (!Inside(images[i].range, x, y)) continue;
        const std::array<int, 3> d = Differences(PixelAt(images[i].frame, x, y), p.colour);
        // Each channel rises to the difference less the widening, so tolerance plus widening
        // reaches the difference; it never drops below its current value or goes above 255. For
        // example, tolerance 5, difference 30 and widening 10 give 20.
        for (int c = 0; c < 3; ++c) t[c] = std::clamp(d[c] - widening, t[c], 255);
    }
    p.tolerance = {t[0], t[1], t[2]};
    return raised;
}

std::vector<std::vector<std::string>> PointTableLines(std::span<const SchemePoint> points,
                                                      const PointTable& table) {
    std::vector<std::vector<std::string>> lines;
    for (size_t k = 0; k < points.size(); ++k) {
        const SchemePoint& p = points[k];
        char colour[8];
        std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(p.colour & 0xFFFFFF));
        // The label numbers points from 1.
        std::vector<std::string> line{"点 " + std::to_string(k + 1),
                                      std::to_string(p.dx) + "," + std::to_string(p.dy), colour,
                                      PointToleranceText(p)};
        // If the table has fewer rows than there are points, the extra lines carry only the four
        // leading columns.
        if (k < table.cells.size()) {
            for (const PointCell& cell : table.cells[k]) line.push_back(PointCellText(cell));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}
