/*
 * Tests the text helpers: reading and writing four-number range text, splitting OCR answers into
 * glyphs with positions, splitting find texts, and sizing the box a found text takes when built
 * from dictionary glyphs.
 */
#include "textdict/text_results.h"

#include <gtest/gtest.h>

namespace {

TEST(TextResults, RangesAsTyped) {
    const struct {
        const char* text;
        std::optional<SearchRect> rect;
    } cases[] = {
        {"10,20,300,40", SearchRect{10, 20, 300, 40}},
        {" 10 , 20,300 ,40 ", SearchRect{10, 20, 300, 40}},
        {"-5,-5,0,0", SearchRect{-5, -5, 0, 0}},
        {"10,20,300", std::nullopt},
        {"10,20,5,40", std::nullopt},
        {"a,b,c,d", std::nullopt},
        {"1,2,3,4,5", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto read = ReadRangeText(c.text);
        ASSERT_EQ(read.has_value(), c.rect.has_value()) << c.text;
        // Both sides are compared through their RangeText form, and only when both parsed.
        if (read) EXPECT_EQ(RangeText(*read), RangeText(*c.rect)) << c.text;
    }
    // The problem message quotes the rejected input between curly quotes.
    EXPECT_NE(RangeProblem("1,2").find("“1,2”"), std::string::npos);
}

TEST(TextResults, OcrExAnswers) {
    EXPECT_EQ(ParseOcrEx("8$36$96|0$43$96|十二$50$96"),
              (std::vector<OcrExGlyph>{{"8", 36, 96}, {"0", 43, 96}, {"十二", 50, 96}}));
    // A piece with a non-numeric number ("-3$x") or an empty text ("$1$2") is dropped, while later
    // good pieces are kept.
    EXPECT_EQ(ParseOcrEx("8$-3$x|$1$2|5$1$2"), (std::vector<OcrExGlyph>{{"5", 1, 2}}));
    EXPECT_TRUE(ParseOcrEx("").empty());
}

TEST(TextResults, FindTextsAndTheirBoxes) {
    EXPECT_EQ(SplitFindTexts("上下|川口"), (std::vector<std::string>{"上下", "川口"}));
    // An empty piece between two separators is kept as an empty string.
    EXPECT_EQ(SplitFindTexts("a||b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(FirstCharacter("川口"), "川");
    EXPECT_EQ(FirstCharacter(""), "");

    // Label "12" spans two characters, so "122" can be matched either as "1","2","2" or as
    // "12","2".
    std::vector<Glyph> glyphs(3);
    glyphs[0].label = "1";
    glyphs[0].bits = MakeBitImage(3, 9);
    glyphs[1].label = "2";
    glyphs[1].bits = MakeBitImage(5, 9);
    glyphs[2].label = "12";
    glyphs[2].bits = MakeBitImage(7, 10);
    // The expected height 10 can only come from the 7×10 "12" glyph, so the two-character label
    // was taken over "1".
    EXPECT_EQ(FoundTextBox(glyphs, "122", 10, 20), (PieceRect{10, 20, 13, 10}));  // "12" then "2"
    // "x" matches no glyph, so only the 3×9 "1" glyph makes up the box.
    EXPECT_EQ(FoundTextBox(glyphs, "x1", 0, 0), (PieceRect{0, 0, 3, 9}));
}

}  // namespace
