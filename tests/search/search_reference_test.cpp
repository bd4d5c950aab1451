/*
 * Checks the reference scanner and matcher against worked expectations. ScanOrder is run over one
 * small rectangle for every direction code, and over a 4 × 3 rectangle to pin down how rings
 * around the centre grow. FindPicture is run over a frame built by Place, with a varying number of
 * spoiled pixels weighed against a similarity threshold.
 */
#include "search/search_reference.h"

#include <gtest/gtest.h>

#include "plugin/colour_pattern.h"
namespace {

using reference::Position;

// Turns positions into plain (x, y) pairs, so an expected order can be written as a brace list and
// a mismatch prints readably.
std::vector<std::pair<int, int>> Pairs(const std::vector<Position>& positions) {
    std::vector<std::pair<int, int>> out;
    for (const Position& p : positions) out.emplace_back(p.x, p.y);
    return out;
}

TEST(SearchReference, ScanOrderOfEveryDirection) {
    // Both corners are inclusive, so x runs 10..12 and y 20..21. Directions 0 to 3 walk rows from
    // each corner and 5 to 8 walk columns. The codes 9 and -1 expect the same order as 0.
    const SearchRect region{10, 20, 12, 21};  // 3 columns, 2 rows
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

// Column 3 is two columns from the centre, so it alone forms ring 2. Within a ring the order is
// top row first, left to right.
TEST(SearchReference, RingsGrowFromTheLowerMiddle) {
    // 4 × 3: the centre rounds down to (1, 1); the far column is ring 2.
    const std::vector<std::pair<int, int>> expected = {
        {1, 1},                                                          // ring 0
        {0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2},  // ring 1
        {3, 0}, {3, 1}, {3, 2},                                          // ring 2
    };
    EXPECT_EQ(Pairs(reference::ScanOrder({0, 0, 3, 2}, 4)), expected);
}

}  // namespace

namespace {

// A 10 × 10 picture of distinct colours placed at (3, 2) in a 16 × 14 grey
// frame, with `altered` of its pixels changed in the frame.
struct PlacedPicture {
    Picture picture;
    std::vector<uint32_t> frame;
    // The view points into frame's buffer, so it is usable only while this object lives and frame
    // is not resized.
    PixelView View() const { return {frame.data(), 16, 14, 16}; }
};

// Picture pixel i lands at row 2 + i / 10 and column 3 + i % 10, so i = 25 goes to frame index 4 *
// 16 + 8 = 72. The first `altered` pixels get a colour above every picture colour, so each one
// counts as a miss.
PlacedPicture Place(int altered) {
    PlacedPicture placed;
    placed.picture.width = 10;
    placed.picture.height = 10;
    placed.frame.assign(16 * 14, 0x808080);
    for (int i = 0; i < 100; ++i) {
        const uint32_t colour = 0x010203u * static_cast<uint32_t>(i + 1);
        placed.picture.pixels.push_back(colour);
        placed.frame[static_cast<size_t>((2 + i / 10) * 16 + 3 + i % 10)] = i < altered ? 0xFFFFFF : colour;
    }
    return placed;
}

}  // namespace

TEST(SearchReference, APictureMayMissAsManyPixelsAsTheSimilarityForgives) {
    // 0.9 of 100 pixels: 90 must match, so 10 may miss and 11 may not.
    const struct {
        double similarity;
        int altered;
        bool found;
    } cases[] = {{1.0, 0, true}, {1.0, 1, false}, {0.9, 10, true}, {0.9, 11, false}, {0.0, 100, true}};
    for (const auto& c : cases) {
        const PlacedPicture placed = Place(c.altered);
        const FoundPoint found = reference::FindPicture(placed.View(), {0, 0, 15, 13}, placed.picture,
                                                        ColourAllowance{}, c.similarity, 0);
        EXPECT_EQ(found.found, c.found) << c.similarity << " with " << c.altered << " altered";
        // With all 100 pixels altered and similarity 0, any spot can match, so only the found flag
        // is checked there.
        if (found.found && c.altered < 100) {
            EXPECT_EQ(found.x, 3);
            EXPECT_EQ(found.y, 2);
        }
    }
}
