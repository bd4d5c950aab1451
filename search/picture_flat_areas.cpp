/*
 * Counts, at each candidate position, how many of a picture's compared pixels miss, reading large
 * one-colour rectangles of the picture from summed-area tables of the frame instead of pixel by
 * pixel. PlanFlatAreas finds the rectangles and keeps the few colours covering most, and
 * EstimateFlatAreaNanoseconds prices a search from that plan. FlatAreaFinder builds one table per
 * kept colour over the frame under the candidates, in bands of rows on several threads. It then
 * answers row queries by four reads per rectangle plus direct compares of the leftover points.
 */
#include "search/picture_flat_areas.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>

#include "search/thread_split.h"

namespace {

std::atomic<bool> flatAreasAlways{false};

// Tables larger than this in all are not built: the search counts instead
// (two colours over a 1920 × 1080 frame take 17 MB; the release build is a
// 32-bit process).
constexpr double kMostTableBytes = 40.0 * 1024 * 1024;

// A rectangle of picture cells whose colours, alpha masked off, all equal `colour`.
struct Rectangle {
    int x, y, width, height;
    uint32_t colour;
};

// One-colour rectangles, greedily: from each compared pixel not yet covered,
// its run of one colour to the right (at least 4 wide), then down while the
// whole run below is of that colour and free. A run that does not make a
// rectangle large enough is passed over whole, which keeps the planning
// linear in the picture's size.
std::vector<Rectangle> OneColourRectangles(const Picture& picture, std::vector<uint8_t>& free) {
    const int w = picture.width;
    const int h = picture.height;
    // Alpha is masked off, so pixels differing only in alpha count as one colour.
    auto colour = [&](int x, int y) { return picture.pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFF; };
    // `free` starts set only at compared points, so transparent pixels never join a rectangle; it
    // is cleared under each rectangle taken, so rectangles never overlap.
    auto isFree = [&](int x, int y) { return free[static_cast<size_t>(y) * w + x] != 0; };
    std::vector<Rectangle> found;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w;) {
            if (!isFree(x, y)) {
                ++x;
                continue;
            }
            const uint32_t c = colour(x, y);
            int width = 1;
            while (x + width < w && isFree(x + width, y) && colour(x + width, y) == c) ++width;
            int height = 1;
            // A run narrower than 4 keeps height 1 and so an area below kSmallestFlatArea; it is
            // never grown.
            if (width >= 4) {
                while (y + height < h) {
                    bool same = true;
                    for (int i = 0; i < width && same; ++i)
                        same = isFree(x + i, y + height) && colour(x + i, y + height) == c;
                    if (!same) break;
                    ++height;
                }
            }
            // Example: a run 12 wide over 4 rows makes 48 and is kept; 10 wide over 4 rows makes
            // 40 and is skipped, its cells left free.
            if (width * height >= kSmallestFlatArea) {
                found.push_back({x, y, width, height, c});
                for (int j = 0; j < height; ++j)
                    std::fill_n(free.begin() + static_cast<ptrdiff_t>(y + j) * w + x, width, uint8_t{0});
            }
            // The whole run is stepped over whether kept or not, so each pixel starts at most one
            // run per row.
            x += width;
        }
    }
    return found;
}

}  // namespace

// Hands back the previous setting, so a caller can restore it.
bool SetFlatAreasAlways(bool always) { return flatAreasAlways.exchange(always); }

bool FlatAreasAlways() { return flatAreasAlways.load(std::memory_order_relaxed); }

FlatPlan PlanFlatAreas(const Picture& picture, const std::vector<PicturePoint>& points,
                       const ColourAllowance& allowance, ptrdiff_t stride) {
    FlatPlan plan;
    const int w = picture.width;
    const int h = picture.height;
    // Only compared points are marked; every other cell, transparent ones included, can never be
    // in a rectangle.
    std::vector<uint8_t> free(static_cast<size_t>(w) * h, 0);
    for (const PicturePoint& p : points)
        free[static_cast<size_t>(p.offset / stride * w + p.offset % stride)] = 1;
    std::vector<Rectangle> rectangles = OneColourRectangles(picture, free);
    // No rectangle: every point is compared directly, and the estimate refuses a plan without
    // areas.
    if (rectangles.empty()) {
        plan.rest = points;
        return plan;
    }

    // The colours covering most, each with its table.
    std::map<uint32_t, int64_t> areaOfColour;
    for (const Rectangle& r : rectangles) areaOfColour[r.colour] += int64_t{r.width} * r.height;
    std::vector<std::pair<int64_t, uint32_t>> byArea;
    for (auto [colour, area] : areaOfColour) byArea.push_back({area, colour});
    // Largest total area first; at most kMostFlatColours colours get a table, and rectangles of
    // the others are dropped below.
    std::sort(byArea.begin(), byArea.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (byArea.size() > kMostFlatColours) byArea.resize(kMostFlatColours);
    std::map<uint32_t, size_t> table;
    for (const auto& [area, colour] : byArea) {
        // Maps a kept colour to its table index, the order of plan.colours.
        table[colour] = plan.colours.size();
        plan.colours.push_back(BoundsOf(colour, allowance));
    }
    std::erase_if(rectangles, [&](const Rectangle& r) { return !table.contains(r.colour); });
    // Stable, so rectangles of equal area keep their scan order; only the kMostFlatAreas largest
    // are kept.
    std::stable_sort(rectangles.begin(), rectangles.end(), [](const Rectangle& a, const Rectangle& b) {
        return int64_t{a.width} * a.height > int64_t{b.width} * b.height;
    });
    if (rectangles.size() > kMostFlatAreas) rectangles.resize(kMostFlatAreas);

    std::vector<uint8_t> inArea(static_cast<size_t>(w) * h, 0);
    for (const Rectangle& r : rectangles) {
        plan.areas.push_back({r.x, r.y, r.width, r.height, table[r.colour]});
        // Rectangles never overlap and hold only compared points, so this sum counts compared
        // points inside areas.
        plan.covered += int64_t{r.width} * r.height;
        for (int j = 0; j < r.height; ++j)
            std::fill_n(inArea.begin() + static_cast<ptrdiff_t>(r.y + j) * w + r.x, r.width, uint8_t{1});
    }
    // Points under no kept rectangle, those of dropped colours included, stay for direct
    // comparison in their given order.
    for (const PicturePoint& p : points) {
        if (!inArea[static_cast<size_t>(p.offset / stride * w + p.offset % stride)]) plan.rest.push_back(p);
    }
    return plan;
}

double EstimateFlatAreaNanoseconds(const FlatPlan& plan, const SearchRect& candidates, const Picture& picture,
                                   int64_t allowedMisses) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    // Refused when there are no areas or the areas cover fewer points than remain to compare one
    // by one: covered 100 against 150 rest points gives infinity.
    if (plan.areas.empty() || plan.covered < static_cast<int64_t>(plan.rest.size())) return kNever;
    const double columns = candidates.right - candidates.left + 1.0;
    const double rows = candidates.bottom - candidates.top + 1.0;
    // Table cells, as the constructor sizes them: one more row and column than the frame span the
    // candidates and picture reach.
    const double cells = (columns + picture.width) * (rows + picture.height);
    const double tableBytes = cells * 4.0 * static_cast<double>(plan.colours.size());
    if (tableBytes > kMostTableBytes) return kNever;
    // About 2.5 ns a cell to fill a table; a position reads each area's four
    // corners and compares the rest up to its allowed misses.
    const double restPoints =
        static_cast<double>(std::min<int64_t>(static_cast<int64_t>(plan.rest.size()), allowedMisses + 1));
    // Example: candidates 100 × 50, picture 20 × 10, two colours, five areas, 30 rest points, 3
    // allowed misses: cells 120 × 60 = 7200, filling 36 000, each of 5000 positions 1 + 7.5 + 4 =
    // 12.5, so 98 500 in all.
    return cells * 2.5 * static_cast<double>(plan.colours.size()) +
           columns * rows * (1.0 + 1.5 * static_cast<double>(plan.areas.size()) + 1.0 * restPoints);
}

FlatAreaFinder::FlatAreaFinder(const PixelView& view, const SearchRect& candidates, const Picture& picture,
                               FlatPlan flatPlan, int64_t allowedMisses, int threads)
    : pixels(view.pixels),
      stride(view.stride),
      candidates(candidates),
      plan(std::move(flatPlan)),
      allowedMisses(allowedMisses) {
    // Frame columns any candidate's picture touches: left 10, right 19 and width 5 give 14, frame
    // columns 10 to 23.
    const int columns = candidates.right - candidates.left + picture.width;
    const int rows = candidates.bottom - candidates.top + picture.height;
    tableWidth = static_cast<size_t>(columns) + 1;
    // Each table starts zeroed, which gives the zero first row and column.
    for (size_t c = 0; c < plan.colours.size(); ++c)
        tables.emplace_back(tableWidth * (static_cast<size_t>(rows) + 1), 0);
    // Bands of rows on their own threads, each summing from its own first
    // row; then each band adds what the rows above it hold.
    const int parts = std::clamp(threads, 1, std::max(1, rows / 64));
    auto firstRow = [&](int part) { return 1 + static_cast<int>(static_cast<int64_t>(rows) * part / parts); };
    RunParts(parts, [&](int part) {
        for (size_t c = 0; c < plan.colours.size(); ++c) {
            const ChannelBounds& bounds = plan.colours[c];
            uint32_t* table = tables[c].data();
            for (int i = firstRow(part); i < firstRow(part + 1); ++i) {
                // Table row i covers frame row candidates.top + i − 1, and column j frame column
                // candidates.left + j − 1.
                const uint32_t* frameRow =
                    pixels + static_cast<ptrdiff_t>(candidates.top + i - 1) * stride + candidates.left;
                // A band's first row adds to the zero row 0, so each band sums from zero on its
                // own and bands need no order among themselves.
                const uint32_t* above = i == firstRow(part)
                                            ? tables[c].data()
                                            : table + (static_cast<size_t>(i) - 1) * tableWidth;
                uint32_t* here = table + static_cast<size_t>(i) * tableWidth;
                uint32_t run = 0;
                // run counts this row's in-bounds pixels up to column j; adding the cell above
                // makes here[j] the count over everything from the band's first row.
                for (int j = 1; j <= columns; ++j) {
                    run += Within(frameRow[j - 1], bounds);
                    here[j] = above[j] + run;
                }
            }
        }
    });
    // One band started at row 1, so its sums are already complete.
    if (parts == 1) {
        FinishCorners();
        return;
    }
    // What each band must add: the sums down to the row above it.
    std::vector<std::vector<uint32_t>> carried(static_cast<size_t>(parts) * plan.colours.size());
    for (size_t c = 0; c < plan.colours.size(); ++c) {
        std::vector<uint32_t> sum(tableWidth, 0);
        // A band's last row holds that band's column totals, so adding them band by band gives
        // each band the sums of all rows above it; this runs in order, before any band is
        // corrected.
        for (int part = 1; part < parts; ++part) {
            const uint32_t* last = tables[c].data() + static_cast<size_t>(firstRow(part) - 1) * tableWidth;
            for (size_t j = 0; j < tableWidth; ++j) sum[j] += last[j];
            carried[static_cast<size_t>(part) * plan.colours.size() + c] = sum;
        }
    }
    // Band 0 needs nothing added, so only parts − 1 bands run.
    RunParts(parts - 1, [&](int index) {
        const int part = index + 1;
        for (size_t c = 0; c < plan.colours.size(); ++c) {
            const std::vector<uint32_t>& add = carried[static_cast<size_t>(part) * plan.colours.size() + c];
            for (int i = firstRow(part); i < firstRow(part + 1); ++i) {
                uint32_t* here = tables[c].data() + static_cast<size_t>(i) * tableWidth;
                for (size_t j = 0; j < tableWidth; ++j) here[j] += add[j];
            }
        }
    });
    FinishCorners();
}

// Keeps pointers into the tables, so it runs only after all are built. For an area at (x, y) of w
// × h, the matched count is T[y+h][x+w] − T[y][x+w] − T[y+h][x] + T[y][x], each read shifted by
// the position's cell.
void FlatAreaFinder::FinishCorners() {
    const auto tw = static_cast<ptrdiff_t>(tableWidth);
    for (const FlatArea& a : plan.areas) {
        corners.push_back({tables[a.colour].data(), a.y * tw + a.x, a.y * tw + a.x + a.width,
                           (a.y + a.height) * tw + a.x, (a.y + a.height) * tw + a.x + a.width,
                           int64_t{a.width} * a.height});
    }
}

// (x, y) is the picture's top-left on the frame; true while misses stay within allowedMisses.
// Areas go first and the check stops at the first excess: with 5 allowed, an area of 60 matching
// 57 leaves 3 misses, then three rest misses make 6 and fail.
bool FlatAreaFinder::MatchesAt(int x, int y) const {
    const ptrdiff_t cell = static_cast<ptrdiff_t>(y - candidates.top) * static_cast<ptrdiff_t>(tableWidth) +
                           (x - candidates.left);
    int64_t missed = 0;
    for (const Corners& c : corners) {
        // Unsigned wrap in the middle terms cancels out, leaving the true count.
        const uint32_t matched = c.table[cell + c.bottomRight] - c.table[cell + c.topRight] -
                                 c.table[cell + c.bottomLeft] + c.table[cell + c.topLeft];
        missed += c.size - matched;
        if (missed > allowedMisses) return false;
    }
    const uint32_t* origin = pixels + static_cast<ptrdiff_t>(y) * stride + x;
    for (const PicturePoint& p : plan.rest) {
        missed += !Within(origin[p.offset], p.bounds);
        if (missed > allowedMisses) return false;
    }
    return true;
}

// Returns the first matching x met from x0 forward or from x1 backward, or kNone.
int FlatAreaFinder::operator()(int y, int x0, int x1, bool forward) const {
    if (forward) {
        for (int x = x0; x <= x1; ++x) {
            if (MatchesAt(x, y)) return x;
        }
    } else {
        for (int x = x1; x >= x0; --x) {
            if (MatchesAt(x, y)) return x;
        }
    }
    return kNone;
}
