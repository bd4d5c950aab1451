/*
 * Checks the text side of the auto scheme. RowRangeOnScreen reads a row's range text and shifts it
 * by a window's corner, and AutoSchemeMessage builds the message for each outcome and unique
 * interval. All the analysis messages are also checked for ASCII punctuation marks.
 */
#include "autoscheme/auto_scheme_text.h"

#include <gtest/gtest.h>

namespace {

TEST(AutoSchemeText, RowRangeMovesByTheWindowCorner) {
    const struct {
        const char* text;
        int left, top;
        std::optional<SearchRect> expected;
    } cases[] = {
        {"10,20,300,400", 0, 0, SearchRect{10, 20, 300, 400}},
        {"10,20,300,400", 100, 50, SearchRect{110, 70, 400, 450}},
        {"-5,-5,10,10", 20, 30, SearchRect{15, 25, 30, 40}},
        {"", 0, 0, std::nullopt},
        {"1,2,3", 0, 0, std::nullopt},
    };
    // The corner is added to both corners of the range, so "10,20,300,400" at (100, 50) gives 110,
    // 70, 400, 450, and negative numbers shift the same way. Empty text or fewer than four numbers
    // yield no range.
    for (const auto& c : cases) {
        const std::optional<SearchRect> r = RowRangeOnScreen(c.text, c.left, c.top);
        ASSERT_EQ(r.has_value(), c.expected.has_value()) << c.text;
        if (!r) continue;
        EXPECT_EQ(r->left, c.expected->left) << c.text;
        EXPECT_EQ(r->top, c.expected->top) << c.text;
        EXPECT_EQ(r->right, c.expected->right) << c.text;
        EXPECT_EQ(r->bottom, c.expected->bottom) << c.text;
    }
}

TEST(AutoSchemeText, Messages) {
    AutoSchemeResult unique;
    unique.outcome = AutoSchemeOutcome::Unique;
    unique.points.resize(3);
    // The interval {true, 78, 100} is printed in hundredths as 0.78–1.00, while a default interval
    // prints the other form.
    EXPECT_EQ(AutoSchemeMessage(unique, {true, 78, 100}),
              "已智能选取 3 个点，在范围内只匹配一次。\r\n唯一区间：0.78–1.00");
    EXPECT_EQ(AutoSchemeMessage(unique, {}), "已智能选取 3 个点，在范围内只匹配一次。\r\n唯一区间：无");

    AutoSchemeResult failed;
    failed.outcome = AutoSchemeOutcome::NotUnique;
    failed.points.resize(12);
    failed.otherMatches = 8;
    // The point count appears twice and otherMatches once in the failure text.
    EXPECT_EQ(AutoSchemeMessage(failed, {}),
              "在当前相似度下，12 个点以内找不到只匹配一次的组合，颜色值未改动。\r\n找到的最好组合（12 "
              "个点）还有 8 处其他匹配。");

    // A default result gets the no-pixel message.
    EXPECT_EQ(AutoSchemeMessage(AutoSchemeResult{}, {}), kAutoSchemeNoPixelMessage);

    // One punctuation style in the messages of the analysis windows: the
    // full-width marks of Chinese text, no ASCII ones.
    for (const std::string& text :
         {std::string(kAutoSchemeNoRowMessage), std::string(kAutoSchemeNoRangeMessage),
          std::string(kAutoSchemeNoBoxMessage), std::string(kAutoSchemeNoPixelMessage),
          std::string(kAutoSchemeOutOfMemoryMessage), AutoSchemeMessage(unique, {true, 78, 100}),
          AutoSchemeMessage(failed, {})}) {
        // find_first_of returns npos only when none of the listed ASCII marks occurs anywhere in
        // the text.
        EXPECT_EQ(text.find_first_of(",()!?:;"), std::string::npos) << text;
    }
}

}  // namespace
