// Pictures with large areas of one colour (cards, panels, buttons) below
// full similarity. Counting misses point by point costs, at a position that
// nearly matches, most of the picture's points; but the pixels of a
// one-colour rectangle that match at a position are counted at once from a
// table of running sums over the frame (how many pixels within that colour's
// bounds lie above and to the left of each pixel), four reads whatever the
// rectangle's size. Only the points outside the rectangles are compared one
// by one. The count is exact, so the search finds what the others find.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/picture_points.h"
#include "search/scan_order.h"
#include "search/search_engine.h"

// One-colour rectangles of the picture: only rectangles of at least
// kSmallestFlatArea pixels, of at most kMostFlatColours colours (one table
// each) and kMostFlatAreas in all are worth their reads.
inline constexpr int kSmallestFlatArea = 48;
inline constexpr size_t kMostFlatColours = 3;
inline constexpr size_t kMostFlatAreas = 48;

struct FlatArea {
    int x = 0;  // in the picture
    int y = 0;
    int width = 0;
    int height = 0;
    size_t colour = 0;  // which of FlatPlan::colours
};

struct FlatPlan {
    std::vector<FlatArea> areas;
    std::vector<ChannelBounds> colours;
    std::vector<PicturePoint> rest;  // the compared points outside the areas, in the order given
    int64_t covered = 0;             // compared points inside the areas
};

// The picture's rectangles of one compared colour (transparent pixels, as
// `points` leave them out, are not in any), the largest colours first, and
// the points outside them. `points` are the picture's compared points, rows
// `stride` pixels apart.
FlatPlan PlanFlatAreas(const Picture& picture, const std::vector<PicturePoint>& points,
                       const ColourAllowance& allowance, ptrdiff_t stride);

// Whether a search below 1.0 counts by flat areas wherever the picture has
// any, whatever the estimates say; off by default. Tests switch it on to
// hold the path against the reference on frames too small for it to pay.
// Returns the setting before.
bool SetFlatAreasAlways(bool always);
bool FlatAreasAlways();

// Nanoseconds of one thread for a search of `candidates` by flat areas, or
// more than any other strategy when the plan covers too little.
double EstimateFlatAreaNanoseconds(const FlatPlan& plan, const SearchRect& candidates, const Picture& picture,
                                   int64_t allowedMisses);

// Row finder (see scan_order.h) for a picture below full similarity whose
// plan has areas: builds the tables over the frame under `candidates`, in
// bands of rows on up to `threads` threads.
class FlatAreaFinder {
public:
    FlatAreaFinder(const PixelView& view, const SearchRect& candidates, const Picture& picture, FlatPlan plan,
                   int64_t allowedMisses, int threads);

    int operator()(int y, int x0, int x1, bool forward) const;

    // For a walk whose bar rises as it goes (the tables stay).
    void SetAllowedMisses(int64_t misses) { allowedMisses = misses; }

private:
    void FinishCorners();
    bool MatchesAt(int x, int y) const;

    const uint32_t* pixels;
    ptrdiff_t stride;
    SearchRect candidates;
    FlatPlan plan;
    int64_t allowedMisses;
    size_t tableWidth = 0;  // one more than the columns the tables cover
    // Per colour, (rows + 1) × tableWidth running sums, the first row and
    // column zero.
    std::vector<std::vector<uint32_t>> tables;
    // Each area's corners as offsets into its table from a position's cell.
    struct Corners {
        const uint32_t* table;
        ptrdiff_t topLeft, topRight, bottomLeft, bottomRight;
        int64_t size;
    };
    std::vector<Corners> corners;
};
