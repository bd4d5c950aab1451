/*
 * Tests the point table, which shows for each scheme point and each marked image whether the
 * point's colour holds at the anchored place, how far it misses, or whether it falls outside the
 * search range. One fixture gives a day screen, an evening screen whose button is 40 darker, and a
 * negative screen. Each test computes anchors with SchemeAnchors and builds the table with
 * BuildPointTable. It then either raises tolerances with RaisedToHold or learns a scheme with
 * LearnScheme, and checks that the reference multi-colour search finds the target where the
 * anchors say.
 */
#include "learning/point_table.h"

#include <gtest/gtest.h>

#include <deque>

#include "learning/scheme_learner.h"
#include "search/search_reference.h"
#include "tests/learning/learning_fixture.h"

namespace {

using namespace learning_test;

// The screens live in a deque because emplace_back on a deque keeps earlier elements where they
// are, so the references and the images built from them stay valid while later screens are added.
struct EveningSet {
    std::deque<Screen> screens;
    std::vector<LearningImage> images;
    EveningSet() {
        Screen& day = screens.emplace_back(Cluttered("day", 81));
        DrawButton(day, 150, 120, {});
        Screen& evening = screens.emplace_back(Cluttered("evening", 82));
        DrawButton(evening, 40, 200, {.shade = -40});
        Screen& none = screens.emplace_back(Cluttered("none", 83));
        images = {Positive(day, 150, 120), Positive(evening, 40, 200), Negative(none)};
    }
};

TEST(PointTable, ShowsWherePointsMissAndRaisingMakesThemHold) {
    EveningSet set;
    // A scheme picked on the day screen alone: face, icon and label.
    std::vector<SchemePoint> points{{0, 0, 0x3070C0, {}}, {12, 14, 0xE0A020, {}}, {30, 16, 0xFFFFFF, {}}};
    const double similarity = 0.9;  // allows 26, the evening is 40 darker
    // Anchors are indexed like the images: one optional place per image, and the negative at index
    // 2 gets none.
    const auto anchors = SchemeAnchors(set.images, 0, points, 0);
    ASSERT_TRUE(anchors[0] && anchors[1]);
    EXPECT_FALSE(anchors[2]);
    // On the day screen the first match in the box is the face's first pixel.
    EXPECT_EQ(anchors[0]->x, 151);
    EXPECT_EQ(anchors[0]->y, 121);
    EXPECT_EQ(anchors[1]->x, 41);
    EXPECT_EQ(anchors[1]->y, 201);

    // Rows are the points and columns are the images in set order, so cells[k][1] is point k on
    // the evening screen.
    PointTable table = BuildPointTable(points, similarity, set.images, anchors);
    ASSERT_EQ(table.cells.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(table.cells[k][0].state, CellState::Holds);
        // A hold shows a tick and the colour difference, here 0 because the day screen is the one
        // the scheme was picked on.
        EXPECT_EQ(PointCellText(table.cells[k][0]), "√ 0");
        EXPECT_EQ(table.cells[k][1].state, CellState::Misses);
        EXPECT_EQ(table.cells[k][1].difference, 40);
        // Worked number: the evening differs by 40 on every point, and similarity 0.9 allows 26,
        // so each point misses by 40 - 26 = 14.
        EXPECT_EQ(table.cells[k][1].miss, 40 - 26);
        EXPECT_EQ(PointCellText(table.cells[k][1]), "× 差 14");
        // The negative image has no anchor, so its column shows a dash instead of a state.
        EXPECT_EQ(PointCellText(table.cells[k][2]), "—");
    }

    const auto lines = PointTableLines(points, table);
    ASSERT_EQ(lines.size(), 3u);
    // A row of text reads: point name, offset, colour, tolerance ("无" while there is none), then
    // one cell per image in set order.
    EXPECT_EQ(lines[1], (std::vector<std::string>{"点 2", "12,14", "E0A020", "无", "√ 0", "× 差 14", "—"}));

    // Raise each point: the evening then holds and the search finds it there.
    for (size_t k = 0; k < points.size(); ++k)
        points = RaisedToHold(points, k, similarity, set.images, anchors);
    // The tolerance 0E0E0E is 14 per channel, exactly the miss from the table above.
    EXPECT_EQ(PointToleranceText(points[0]), "0E0E0E");
    table = BuildPointTable(points, similarity, set.images, anchors);
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(table.cells[k][1].state, CellState::Holds);
    const auto scheme = SchemeOfPoints(points, similarity);
    ASSERT_TRUE(scheme);
    // The search runs on the evening image with direction 0 and must stop first at the evening
    // anchor, not somewhere else in the clutter.
    const FoundPoint found = reference::FindMultiColour(set.images[1].frame, set.images[1].range, *scheme, 0);
    EXPECT_TRUE(found.found);
    EXPECT_EQ(found.x, anchors[1]->x);
    EXPECT_EQ(found.y, anchors[1]->y);
}

TEST(PointTable, PointsOutsideTheRangeAndLearnedAnchorsAgree) {
    EveningSet set;
    // Similarity 0.8 and direction 0 for the learner, the same similarity later used to build the
    // table.
    LearningInput input{set.images, 0.8, 0};
    const LearningResult result = LearnScheme(input);
    ASSERT_EQ(result.outcome, LearningOutcome::Learned) << result.colourList;
    // The table of the learned scheme: every point holds on every positive.
    const auto anchors = SchemeAnchors(set.images, 0, result.points, 0);
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(anchors[i]);
        EXPECT_EQ(anchors[i]->x, result.anchors[i]->x);
        EXPECT_EQ(anchors[i]->y, result.anchors[i]->y);
    }
    const PointTable table = BuildPointTable(result.points, 0.8, set.images, anchors);
    for (const auto& row : table.cells) {
        EXPECT_EQ(row[0].state, CellState::Holds);
        EXPECT_EQ(row[1].state, CellState::Holds);
    }
    // A range cut short leaves a point outside it.
    set.images[1].range.right = anchors[1]->x + 1;
    const std::vector<SchemePoint> wide{{0, 0, 0x3070C0, {}}, {30, 16, 0xFFFFFF, {}}};
    const PointTable cut = BuildPointTable(wide, 0.8, set.images, anchors);
    EXPECT_EQ(cut.cells[1][1].state, CellState::Outside);
    EXPECT_EQ(PointCellText(cut.cells[1][1]), "范围外");
}

}  // namespace
