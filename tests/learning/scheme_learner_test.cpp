#include "learning/scheme_learner.h"

#include <gtest/gtest.h>

#include <deque>

#include "learning/learning_text.h"
#include "scheme/scheme_points.h"
#include "search/search_reference.h"
#include "tests/learning/learning_fixture.h"

namespace {

using namespace learning_test;

// Every image of the set searched with the reference search at the row's
// similarity and direction: a positive finds its target first, exactly at
// the learned place; a negative finds nothing.
void ExpectDoesWhatMarksSay(const LearningInput& input, const LearningResult& result) {
    ASSERT_EQ(result.outcome, LearningOutcome::Learned);
    ASSERT_FALSE(result.points.empty());
    EXPECT_LE(result.points.size(), static_cast<size_t>(kMaxLearnedPoints));
    const std::optional<MultiColourScheme> scheme = SchemeOfPoints(result.points, input.similarity);
    ASSERT_TRUE(scheme) << result.colourList;
    for (size_t i = 0; i < input.images.size(); ++i) {
        const LearningImage& image = input.images[i];
        const FoundPoint found =
            reference::FindMultiColour(image.frame, image.range, *scheme, input.direction);
        if (!image.positive) {
            EXPECT_FALSE(found.found)
                << image.name << " " << result.colourList << " at " << found.x << "," << found.y;
            continue;
        }
        ASSERT_TRUE(result.anchors[i]);
        ASSERT_TRUE(found.found) << image.name << " " << result.colourList;
        EXPECT_EQ(found.x, result.anchors[i]->x) << image.name << " " << result.colourList;
        EXPECT_EQ(found.y, result.anchors[i]->y) << image.name << " " << result.colourList;
        // Inside the marked box, where the target is.
        EXPECT_GE(found.x, image.box.left);
        EXPECT_LE(found.x, image.box.right);
        EXPECT_GE(found.y, image.box.top);
        EXPECT_LE(found.y, image.box.bottom);
    }
    EXPECT_EQ(ColourListOf(result.points), result.colourList);
}

// Screens live as long as the input that views them.
struct Set {
    std::deque<Screen> screens;
    LearningInput input;
    Screen& Add(Screen s) { return screens.emplace_back(std::move(s)); }
};

// The button normal on one screen and hovered (every colour up to 16 darker)
// on another, the same look elsewhere on a third; a negative with plain
// buttons.
Set HoverSet(double similarity, int direction) {
    Set set;
    set.input.similarity = similarity;
    set.input.direction = direction;
    Screen& normal = set.Add(Cluttered("normal", 1));
    DrawButton(normal, 150, 120, {});
    Screen& hover = set.Add(Cluttered("hover", 2));
    DrawButton(hover, 60, 200, {.shade = -16});
    Screen& half = set.Add(Cluttered("half", 3));
    DrawButton(half, 250, 40, {.shade = -9});
    Screen& none = set.Add(Cluttered("none", 4));
    none.Fill(120, 100, kButtonWidth, kButtonHeight, 0x204080);
    none.Fill(121, 101, kButtonWidth - 2, kButtonHeight - 2, 0x3070C0);
    set.input.images = {Positive(normal, 150, 120), Positive(hover, 60, 200), Positive(half, 250, 40),
                        Negative(none)};
    return set;
}

TEST(SchemeLearner, HoverStateIsCoveredByTolerancesOnlyWhereTheSimilarityDoesNot) {
    struct Case {
        double similarity;
        int direction;
        bool needsTolerance;  // the hover shift of 16 exceeds the similarity's own allowance
    };
    const Case cases[] = {{1.0, 0, true}, {0.98, 3, true}, {0.97, 2, false}, {0.9, 4, false}, {1.0, 6, true}};
    for (const Case& c : cases) {
        Set set = HoverSet(c.similarity, c.direction);
        const LearningResult result = LearnScheme(set.input);
        SCOPED_TRACE(testing::Message() << "similarity " << c.similarity << " direction " << c.direction);
        ExpectDoesWhatMarksSay(set.input, result);
        EXPECT_EQ(LargestTolerance(result.points) > 0, c.needsTolerance) << result.colourList;
        // Half the spread of 16, less what the similarity already allows.
        EXPECT_LE(LargestTolerance(result.points), 8) << result.colourList;
        EXPECT_EQ(result.colourList.find("-000000"), std::string::npos) << result.colourList;
    }
}

TEST(SchemeLearner, AnimatedCornerIsLeftOutOrTolerated) {
    Set set;
    set.input.similarity = 0.95;
    const uint32_t badges[] = {0xFF0000, 0x00FF00, 0xFFFF00, 0x3070C0};
    const int places[][2] = {{20, 40}, {200, 180}, {280, 60}, {100, 240}};
    for (int i = 0; i < 4; ++i) {
        Screen& s = set.Add(Cluttered("frame" + std::to_string(i), 10 + i));
        DrawButton(s, places[i][0], places[i][1], {.corner = badges[i]});
        set.input.images.push_back(Positive(s, places[i][0], places[i][1]));
    }
    const LearningResult result = LearnScheme(set.input);
    ExpectDoesWhatMarksSay(set.input, result);
    EXPECT_EQ(LargestTolerance(result.points), 0) << result.colourList;
    // The message: points, largest tolerance, each image's unique interval.
    const std::vector<SimilarityInterval> intervals = UniqueIntervalsOf(result.points, set.input.images);
    const std::vector<std::string> leftOut{"broken.png：无法读取"};
    const std::string message = LearningMessage(result, set.input.images, intervals, leftOut);
    const std::string head = "已从 4 张图（4 张目标在此，0 张目标不在）选取 " +
                             std::to_string(result.points.size()) + " 个点，最大容差 0。";
    EXPECT_TRUE(message.starts_with(head)) << message;
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(intervals[i].any) << result.colourList << " " << i;
        EXPECT_EQ(intervals[i].high, 100);
        EXPECT_NE(message.find("\r\nframe" + std::to_string(i) + "：" + StepText(intervals[i].low) + "–1.00"),
                  std::string::npos)
            << message;
    }
    EXPECT_TRUE(message.ends_with("以下图片没有用上：\r\nbroken.png：无法读取")) << message;
}

TEST(SchemeLearner, LookAlikeNegativeIsToldApartByTheOneSmallPlaceThatDiffers) {
    for (int direction : {0, 1, 4, 8}) {
        Set set;
        set.input.similarity = 0.9;
        set.input.direction = direction;
        Screen& target = set.Add(Cluttered("target", 21));
        DrawButton(target, 150, 120, {});
        Screen& other = set.Add(Cluttered("dialog", 22));
        DrawButton(other, 150, 120, {.icon = 0x20A0E0});  // the same button with another icon
        Screen& again = set.Add(Cluttered("again", 23));
        DrawButton(again, 40, 60, {});
        DrawButton(again, 240, 200, {.icon = 0x20A0E0});
        set.input.images = {Positive(target, 150, 120), Negative(other), Positive(again, 40, 60)};
        const LearningResult result = LearnScheme(set.input);
        SCOPED_TRACE(testing::Message() << "direction " << direction);
        ExpectDoesWhatMarksSay(set.input, result);
        // Some point lies on the icon.
        bool onIcon = false;
        for (const SchemePoint& p : result.points) {
            const int x = result.first.x + p.dx - 150, y = result.first.y + p.dy - 120;
            onIcon |= x >= 12 && x < 22 && y >= 14 && y < 24;
        }
        EXPECT_TRUE(onIcon) << result.colourList;
    }
}

TEST(SchemeLearner, LookAlikeBeforeTheTargetOnAPositiveMustNotComeFirst) {
    // Two buttons on one screen, the marked one second in the scan order of
    // direction 0 and first in that of direction 1; the other differs in its icon.
    for (int direction : {0, 1}) {
        Set set;
        set.input.direction = direction;
        Screen& s = set.Add(Cluttered("two", 31));
        DrawButton(s, 60, 40, {.icon = 0x20A0E0});
        DrawButton(s, 200, 200, {});
        set.input.images = {Positive(s, 200, 200)};
        const LearningResult result = LearnScheme(set.input);
        ExpectDoesWhatMarksSay(set.input, result);
    }
}

TEST(SchemeLearner, InseparableSetNamesThePositiveAndTheNegative) {
    Set set;
    Screen& a = set.Add(Cluttered("当前画面 1", 41));
    DrawButton(a, 150, 120, {});
    Screen& b = set.Add(Cluttered("b.png", 42));
    DrawButton(b, 30, 50, {.shade = 4});
    Screen& c = set.Add(Cluttered("c.png", 43));
    DrawButton(c, 200, 200, {});  // the very target, marked absent
    set.input.images = {Positive(a, 150, 120), Positive(b, 30, 50), Negative(c)};
    const LearningResult result = LearnScheme(set.input);
    ASSERT_EQ(result.outcome, LearningOutcome::Conflict);
    EXPECT_EQ(result.conflictImage, 2u);
    EXPECT_EQ(result.conflictPositive, 0u);  // identical, where b differs by its shade
    const std::string message = LearningMessage(result, set.input.images, {}, {});
    EXPECT_NE(message.find("「当前画面 1」"), std::string::npos) << message;
    EXPECT_NE(message.find("「c.png」"), std::string::npos) << message;
    EXPECT_NE(message.find("颜色值未改动"), std::string::npos) << message;
}

TEST(SchemeLearner, TwinBeforeTheTargetOnOnePositiveIsNamed) {
    Set set;
    Screen& s = set.Add(Cluttered("twins.png", 51));
    DrawButton(s, 60, 40, {});
    DrawButton(s, 200, 200, {});
    set.input.images = {Positive(s, 200, 200)};
    const LearningResult result = LearnScheme(set.input);
    ASSERT_EQ(result.outcome, LearningOutcome::Conflict);
    EXPECT_EQ(result.conflictImage, 0u);
    EXPECT_EQ(result.conflictPositive, 0u);
    EXPECT_NE(LearningMessage(result, set.input.images, {}, {}).find("「twins.png」"), std::string::npos);

    // Marking the twin the search meets first is learnable: the other one
    // comes after it.
    set.input.images = {Positive(s, 60, 40)};
    const LearningResult first = LearnScheme(set.input);
    ExpectDoesWhatMarksSay(set.input, first);
}

TEST(SchemeLearner, NoPositiveAndUnplacedTargetsAreReported) {
    Set set;
    Screen& s = set.Add(Cluttered("only.png", 61));
    set.input.images = {Negative(s)};
    EXPECT_EQ(LearnScheme(set.input).outcome, LearningOutcome::NoPositive);

    // The second positive's box sits in the range's corner: the first one's
    // 100 × 40 target does not fit there.
    Screen& a = set.Add(Cluttered("a", 62));
    DrawButton(a, 150, 120, {});
    Screen& b = set.Add(Cluttered("b", 63));
    LearningImage corner = Positive(b, 0, 0);
    corner.range = {0, 0, 60, 30};
    corner.box = {0, 0, 60, 30};
    set.input.images = {Positive(a, 150, 120), corner};
    const LearningResult result = LearnScheme(set.input);
    EXPECT_EQ(result.outcome, LearningOutcome::Unplaced);
    EXPECT_EQ(result.conflictImage, 1u);
}

TEST(SchemeLearner, HandDrawnBoxesAreAlignedOnTheTarget) {
    Set set;
    Screen& a = set.Add(Cluttered("a", 71));
    DrawButton(a, 150, 120, {});
    Screen& b = set.Add(Cluttered("b", 72));
    DrawButton(b, 70, 180, {.shade = 8});
    LearningImage loose = Positive(b, 66, 183);  // box 4 left and 3 down of the button, and larger
    loose.box.right += 6;
    set.input.images = {Positive(a, 150, 120), loose};
    const std::vector<std::optional<FramePoint>> places = AlignTargets(set.input.images, 0);
    ASSERT_TRUE(places[1]);
    EXPECT_EQ(places[1]->x, 70);
    EXPECT_EQ(places[1]->y, 180);
    ExpectDoesWhatMarksSay(set.input, LearnScheme(set.input));

    // The reference box holds only the icon and the label's start, the other
    // box frames a much darker button whole (and then some): the part is
    // found inside it.
    Screen& c = set.Add(Cluttered("c", 73));
    DrawButton(c, 200, 60, {.shade = -60});
    set.input.images[0].box = {160, 132, 184, 142};
    LearningImage whole = Positive(c, 190, 50);
    whole.box.right += 20;
    whole.box.bottom += 20;
    set.input.images[1] = whole;
    const std::vector<std::optional<FramePoint>> part = AlignTargets(set.input.images, 0);
    ASSERT_TRUE(part[1]);
    EXPECT_EQ(part[1]->x, 210);
    EXPECT_EQ(part[1]->y, 72);
}

TEST(SchemeLearner, ScanOrderAgreesWithTheReferenceSearch) {
    const SearchRect regions[] = {{3, 2, 9, 6}, {0, 0, 4, 4}, {5, 5, 5, 8}};
    for (const SearchRect& region : regions) {
        for (int direction = 0; direction < kDirectionCount; ++direction) {
            const std::vector<reference::Position> order = reference::ScanOrder(region, direction);
            for (size_t i = 0; i + 1 < order.size(); ++i) {
                const FramePoint a{order[i].x, order[i].y}, b{order[i + 1].x, order[i + 1].y};
                EXPECT_TRUE(ScansBefore(a, b, region, direction)) << direction << " at " << i;
                EXPECT_FALSE(ScansBefore(b, a, region, direction)) << direction << " at " << i;
            }
        }
    }
}

}  // namespace
