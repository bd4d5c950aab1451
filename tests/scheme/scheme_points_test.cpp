/*
 * Checks the colour-list text of scheme points and its round trip through PointsOfColourList. The
 * first point is written as its colour alone, and each later point as "dx|dy|RRGGBB", with "-" and
 * a tolerance in hex only when one is nonzero, all separated by commas. Also checks the tolerance
 * widening in SchemeOfPoints and the rebasing done by WithoutPoint.
 */
#include "scheme/scheme_points.h"

#include <gtest/gtest.h>

namespace {

TEST(SchemePoints, ColourListCarriesTolerancesOnlyWhereThereAreAny) {
    struct Case {
        std::vector<SchemePoint> points;
        std::string list;
    };
    const Case cases[] = {
        {{}, ""},
        {{{0, 0, 0x3070C0, {}}}, "3070C0"},
        {{{0, 0, 0x3070C0, {8, 0, 16}}}, "3070C0-080010"},
        {{{0, 0, 0xABCDEF, {}}, {-9, 21, 0xFFFFFF, {255, 1, 0}}, {4, -3, 0x000001, {}}},
         "ABCDEF,-9|21|FFFFFF-FF0100,4|-3|000001"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColourListOf(c.points), c.list);
        if (c.points.empty()) continue;
        // Read back as the search reads it.
        const std::optional<std::vector<SchemePoint>> back = PointsOfColourList(c.list);
        ASSERT_TRUE(back) << c.list;
        ASSERT_EQ(back->size(), c.points.size());
        EXPECT_EQ(ColourListOf(*back), c.list);
    }
    // Five hex digits are rejected, and so is a later point that lacks its colour.
    EXPECT_FALSE(PointsOfColourList("12345"));
    EXPECT_FALSE(PointsOfColourList("123456,1|2"));
    // A tolerance is widened by the similarity, as the plug-in does.
    const std::optional<MultiColourScheme> scheme =
        SchemeOfPoints(std::vector<SchemePoint>{{0, 0, 0x102030, {8, 0, 250}}}, 0.9);
    ASSERT_TRUE(scheme);
    const ColourAllowance& a = scheme->first.alternatives.front().allowance;
    EXPECT_EQ(a.red, 8 + 26);
    EXPECT_EQ(a.green, 26);
    EXPECT_EQ(a.blue, 255);
}

TEST(SchemePoints, RemovingThePointsKeepsOffsetsFromTheNewFirst) {
    const std::vector<SchemePoint> points{
        {0, 0, 0x111111, {}}, {5, 2, 0x222222, {1, 1, 1}}, {-3, 7, 0x333333, {}}};
    // Dropping the first point makes (5, 2) the new origin, so (-3, 7) becomes (-3-5, 7-2) = (-8,
    // 5).
    EXPECT_EQ(ColourListOf(WithoutPoint(points, 0)), "222222-010101,-8|5|333333");
    EXPECT_EQ(ColourListOf(WithoutPoint(points, 1)), "111111,-3|7|333333");
    EXPECT_EQ(ColourListOf(WithoutPoint(points, 2)), "111111,5|2|222222-010101");
    // The largest single channel tolerance across all the points, here 1.
    EXPECT_EQ(LargestTolerance(points), 1);
}

}  // namespace
