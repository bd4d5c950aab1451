/*
 * Tests reference::ScanOrder, the order in which positions of an inclusive search rectangle are
 * visited for each direction code. Codes 0–3 scan row by row from each corner, 4 visits rings
 * growing out from the centre, and 5–8 scan column by column from each corner. Other codes, such
 * as 9 and -1, give the same order as 0. Pairs turns the returned positions into (x, y) pairs so
 * the lists compare directly.
 */
#include "plugin/search_reference.h"

#include <gtest/gtest.h>

namespace {

using reference::Position;

std::vector<std::pair<int, int>> Pairs(const std::vector<Position>& positions) {
    std::vector<std::pair<int, int>> out;
    for (const Position& p : positions) out.emplace_back(p.x, p.y);
    return out;
}

TEST(SearchReference, ScanOrderOfEveryDirection) {
    // Bounds are inclusive: x runs 10..12 and y runs 20..21.
    const SearchRect region{10, 20, 12, 21}; // 3 columns, 2 rows
    struct Case {
        int direction;
        std::vector<std::pair<int, int>> order;
    } cases[] = {
        {0, {{10, 20}, {11, 20}, {12, 20}, {10, 21}, {11, 21}, {12, 21}}},
        {1, {{10, 21}, {11, 21}, {12, 21}, {10, 20}, {11, 20}, {12, 20}}},
        {2, {{12, 20}, {11, 20}, {10, 20}, {12, 21}, {11, 21}, {10, 21}}},
        {3, {{12, 21}, {11, 21}, {10, 21}, {12, 20}, {11, 20}, {10, 20}}},
        // centre (11, 20): ring 0, then ring 1 row by row
        {4, {{11, 20}, {10, 20}, {12, 20}, {10, 21}, {11, 21}, {12, 21}}},
        {5, {{10, 20}, {10, 21}, {11, 20}, {11, 21}, {12, 20}, {12, 21}}},
        {6, {{10, 21}, {10, 20}, {11, 21}, {11, 20}, {12, 21}, {12, 20}}},
        {7, {{12, 20}, {12, 21}, {11, 20}, {11, 21}, {10, 20}, {10, 21}}},
        {8, {{12, 21}, {12, 20}, {11, 21}, {11, 20}, {10, 21}, {10, 20}}},
        {9, {{10, 20}, {11, 20}, {12, 20}, {10, 21}, {11, 21}, {12, 21}}},
        {-1, {{10, 20}, {11, 20}, {12, 20}, {10, 21}, {11, 21}, {12, 21}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pairs(reference::ScanOrder(region, c.direction)), c.order) << "direction " << c.direction;
    }
}

// For {0, 0, 3, 2} the centre is ((0+3)/2, (0+2)/2) = (1, 1). A position's ring is the larger of
// its x and y distances from the centre, so column 3, two steps away, forms ring 2. Within a ring,
// positions go row by row, left to right.
TEST(SearchReference, RingsGrowFromTheLowerMiddle) {
    // 4 × 3: the centre rounds down to (1, 1); the far column is ring 2.
    const std::vector<std::pair<int, int>> expected = {
        {1, 1},                                                  // ring 0
        {0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, // ring 1
        {3, 0}, {3, 1}, {3, 2},                                  // ring 2
    };
    EXPECT_EQ(Pairs(reference::ScanOrder({0, 0, 3, 2}, 4)), expected);
}

} // namespace
