// The orders in which a search visits candidate positions, and the walk
// that asks a row finder for matches in that order.
//
// Directions (scan order of candidate positions; any other value acts as 0):
//   0 rows top→bottom, each left→right      5 columns left→right, each top→bottom
//   1 rows bottom→top, each left→right      6 columns left→right, each bottom→top
//   2 rows top→bottom, each right→left      7 columns right→left, each top→bottom
//   3 rows bottom→top, each right→left      8 columns right→left, each bottom→top
//   4 outward from the centre: with the centre cx = left + (right − left) / 2,
//     cy = top + (bottom − top) / 2 (integer halves rounded down) of the
//     candidate region, positions come in rings of equal Chebyshev distance
//     max(|x − cx|, |y − cy|), nearest ring first, and within a ring row by
//     row top→bottom, each row left→right.
//
// Candidate region: for a multi-point colour the rectangle clipped to the view
// (positions whose offset points fall outside it are skipped, which does not
// move the centre); for a picture the top-left corners at which the whole
// picture fits inside the clipped rectangle.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <vector>

#include "search/search_engine.h"

// A row finder's answer when a row segment holds no match.
inline constexpr int kNone = INT_MIN;

inline bool IsEmpty(const SearchRect& r) { return r.right < r.left || r.bottom < r.top; }

// The centre of direction 4 along one axis: halves rounded down.
inline int CentreOf(int low, int high) { return low + (high - low) / 2; }

// The one key of the scan order: position a comes before b in `direction`
// (any other value acts as 0) when OrderKey(a) < OrderKey(b). (cx, cy) is the
// centre of the candidate region, used by direction 4 only.
inline std::array<int, 3> OrderKey(int x, int y, int direction, int cx, int cy) {
    switch (direction) {
        case 1:
            return {-y, x, 0};
        case 2:
            return {y, -x, 0};
        case 3:
            return {-y, -x, 0};
        case 4:
            return {std::max(std::abs(x - cx), std::abs(y - cy)), y, x};
        case 5:
            return {x, y, 0};
        case 6:
            return {x, -y, 0};
        case 7:
            return {-x, y, 0};
        case 8:
            return {-x, -y, 0};
        default:
            return {y, x, 0};
    }
}

// The same for a candidate region, its centre taken from the region.
inline std::array<int, 3> OrderKeyIn(const SearchRect& region, int direction, int x, int y) {
    return OrderKey(x, y, direction, CentreOf(region.left, region.right),
                    CentreOf(region.top, region.bottom));
}

// The find that comes first in the direction's order.
FoundPoint EarliestOf(const std::vector<FoundPoint>& finds, int direction, int cx, int cy);

// Visits the positions of `region` (non-empty) in the scan order of
// `direction`, asking `find(y, x0, x1, forward)` for the first matching x of
// row y within [x0, x1] (x0 ≤ x1) counted from the left (forward) or the
// right, kNone when none. For direction 4 the rings are counted from (cx, cy),
// which need not lie inside `region`: a caller that narrows its candidates
// keeps the centre of the rectangle it was given.
template <typename Find>
FoundPoint Scan(const SearchRect& region, int cx, int cy, int direction, Find&& find) {
    if (direction < 0 || direction >= kDirectionCount) direction = 0;
    if (direction <= 3) {
        const bool yBackward = direction == 1 || direction == 3;
        const bool forward = direction <= 1;
        const int yStart = yBackward ? region.bottom : region.top;
        const int yEnd = yBackward ? region.top - 1 : region.bottom + 1;
        const int yStep = yBackward ? -1 : 1;
        for (int y = yStart; y != yEnd; y += yStep) {
            const int x = find(y, region.left, region.right, forward);
            if (x != kNone) return {true, x, y};
        }
        return {};
    }
    if (direction >= 5) {
        // Column by column: walking rows in the order positions of a column
        // come, the best so far is the find with the column earliest in
        // order; a later row can only win with a column strictly before it.
        const bool yBackward = direction == 6 || direction == 8;
        const bool forward = direction <= 6;
        const int yStart = yBackward ? region.bottom : region.top;
        const int yEnd = yBackward ? region.top - 1 : region.bottom + 1;
        const int yStep = yBackward ? -1 : 1;
        int x0 = region.left;
        int x1 = region.right;
        FoundPoint best;
        for (int y = yStart; y != yEnd && x0 <= x1; y += yStep) {
            const int x = find(y, x0, x1, forward);
            if (x == kNone) continue;
            best = {true, x, y};
            if (forward)
                x1 = x - 1;
            else
                x0 = x + 1;
        }
        return best;
    }
    // Rings, nearest first; within a ring row by row, each left to right.
    // Rings are taken in bands so that rows are searched in long runs; within
    // a band the best find is the one with the smallest (ring, y, x).
    const int maxRing = std::max({std::abs(region.left - cx), std::abs(region.right - cx),
                                  std::abs(region.top - cy), std::abs(region.bottom - cy)});
    // Rings nearer than the region's closest point are empty.
    const int gapX = region.left > cx ? region.left - cx : (region.right < cx ? cx - region.right : 0);
    const int gapY = region.top > cy ? region.top - cy : (region.bottom < cy ? cy - region.bottom : 0);
    FoundPoint best;
    int bestRing = INT_MAX;
    for (int d0 = std::max(gapX, gapY); d0 <= maxRing && !best.found;) {
        const int d1 = std::min(maxRing, d0 + std::max(7, d0 / 4));
        const int yFirst = std::max(cy - d1, region.top);
        const int yLast = std::min(cy + d1, region.bottom);
        for (int y = yFirst; y <= yLast; ++y) {
            const int dy = std::abs(y - cy);
            int from = region.left;
            while (true) {
                // Only rings before the best so far can still win.
                const int limit = best.found ? bestRing - 1 : d1;
                if (dy > limit) break;
                int a = std::max({region.left, cx - limit, from});
                const int b = std::min(region.right, cx + limit);
                int segmentEnd = b;
                if (dy < d0) {  // the middle of this row lies on rings already searched
                    const int innerA = cx - d0 + 1;
                    const int innerB = cx + d0 - 1;
                    if (a >= innerA && a <= innerB) a = innerB + 1;
                    if (a < innerA) segmentEnd = std::min(b, innerA - 1);
                }
                if (a > b) break;
                const int x = find(y, a, segmentEnd, true);
                if (x == kNone) {
                    if (segmentEnd == b) break;
                    from = segmentEnd + 1;
                    continue;
                }
                bestRing = std::max(std::abs(x - cx), dy);
                best = {true, x, y};
                from = x + 1;
            }
        }
        d0 = d1 + 1;
    }
    return best;
}
