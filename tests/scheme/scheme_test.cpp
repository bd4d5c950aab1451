#include "scheme/scheme.h"

#include <gtest/gtest.h>

TEST(RangeEditsOfText, IsTheInverseOfJoiningTheFourEdits) {
    const struct {
        std::array<std::string, 4> edits;
    } cases[] = {
        {{"1", "2", "300", "400"}},
        {{"", "", "", ""}},
        {{" 10.7", "x", "", "9"}},
        {{"1", "2", "3", "4,5"}},  // a comma typed into the last edit stays there
    };
    for (const auto& c : cases) {
        const std::string joined = JoinRangeEdits(c.edits);
        EXPECT_EQ(RangeEditsOfText(joined), c.edits) << joined;
    }
    // Fewer than three commas leave the missing edits empty.
    EXPECT_EQ(RangeEditsOfText("1,2"), (std::array<std::string, 4>{"1", "2", "", ""}));
    EXPECT_EQ(RangeEditsOfText(""), (std::array<std::string, 4>{"", "", "", ""}));
}
