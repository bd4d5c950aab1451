/*
 * Checks how an image mark is judged against a search's first find and how marks print as text. It
 * also checks the box that a multi-colour scheme covers when it is placed at a point.
 */
#include "analysis/image_mark.h"

#include <gtest/gtest.h>

#include "plugin/colour_pattern.h"

namespace {

TEST(ImageMark, OutcomeSaysWhetherTheSearchDidWhatTheMarkSays) {
    // The corners are given as 110,40 then 10,20, yet a find at either corner counts as at the
    // mark while 111,40 does not, and MarkText prints them as 10,20,110,40.
    const ImageMark here{MarkKind::TargetHere, {110, 40, 10, 20}};  // drawn from the bottom-right
    const ImageMark absent{MarkKind::TargetAbsent, {}};
    struct Case {
        ImageMark mark;
        std::optional<ScriptPoint> first;
        MarkOutcome outcome;
        const char* text;
    };
    const Case cases[] = {
        {here, ScriptPoint{10, 20}, MarkOutcome::FoundAtMark, "√ 在标记处找到"},
        {here, ScriptPoint{110, 40}, MarkOutcome::FoundAtMark, "√ 在标记处找到"},
        {here, ScriptPoint{111, 40}, MarkOutcome::FoundElsewhere, "× 找到别处"},
        {here, std::nullopt, MarkOutcome::Missed, "× 未找到"},
        {absent, ScriptPoint{0, 0}, MarkOutcome::FoundWhereAbsent, "× 不该找到却找到"},
        {absent, std::nullopt, MarkOutcome::RightlyAbsent, "√ 未找到"},
        {ImageMark{}, ScriptPoint{0, 0}, MarkOutcome::Unmarked, ""},
    };
    for (const Case& c : cases) {
        const MarkOutcome outcome = OutcomeOfMark(c.mark, c.first);
        EXPECT_EQ(outcome, c.outcome) << c.text;
        EXPECT_EQ(OutcomeText(outcome), c.text);
        EXPECT_EQ(OutcomeAsMarked(outcome), std::string(c.text).starts_with("√"));
    }
    EXPECT_EQ(MarkText(here), "目标在此 10,20,110,40");
    EXPECT_EQ(MarkText(absent), "目标不在");
    EXPECT_EQ(MarkText(ImageMark{}), "");
}

}  // namespace

namespace {

TEST(ImageMark, SchemeBoxSurroundsEveryPoint) {
    const auto scheme = ParseMultiColour("FF0000", "5|-2|00FF00,-3|7|0000FF", 0.9);
    ASSERT_TRUE(scheme);
    // The offsets span dx -3..5 and dy -2..7 around (100,50), giving 97..105 by 48..57, and the
    // margin of 2 widens that to 95..107 by 46..59.
    const SearchRect box = SchemeBoxAt(*scheme, {100, 50}, 2);
    EXPECT_EQ(box.left, 95);
    EXPECT_EQ(box.top, 46);
    EXPECT_EQ(box.right, 107);
    EXPECT_EQ(box.bottom, 59);
}

}  // namespace
