/*
 * Checks the colour-text parser and the matchers built on it. A first colour is one or more
 * alternatives joined by |, each six hex digits with an optional -allowance, and the offset text
 * is a comma-separated list of dx|dy|colour items. ParseMultiColour turns both texts and a
 * similarity into a scheme, widening every allowance as the similarity drops, and answers nothing
 * when any part is malformed. ColourMatches compares one pixel with a colour channel by channel,
 * and ChoiceMatches accepts a pixel that any alternative matches.
 */
#include "plugin/colour_pattern.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

struct TermCase {
    const char* text;
    uint32_t colour;
    ColourAllowance allowance;
};

// Hex digits may be in either case; the allowance after '-' gives red, green and blue in that
// order, up to FF each.
TEST(ColourPattern, FirstColourForms) {
    const TermCase cases[] = {
        {"FF0000", 0xFF0000, {0, 0, 0}},
        {"a1b2c3", 0xA1B2C3, {0, 0, 0}},
        {"A1b2C3-0a0B0c", 0xA1B2C3, {10, 11, 12}},
        {"000000-FFFFFF", 0x000000, {255, 255, 255}},
    };
    for (const TermCase& c : cases) {
        auto scheme = ParseMultiColour(c.text, "", 1.0);
        ASSERT_TRUE(scheme) << c.text;
        ASSERT_EQ(scheme->first.alternatives.size(), 1u) << c.text;
        EXPECT_EQ(scheme->first.alternatives[0].colour, c.colour) << c.text;
        EXPECT_EQ(scheme->first.alternatives[0].allowance.red, c.allowance.red) << c.text;
        EXPECT_EQ(scheme->first.alternatives[0].allowance.green, c.allowance.green) << c.text;
        EXPECT_EQ(scheme->first.alternatives[0].allowance.blue, c.allowance.blue) << c.text;
        EXPECT_TRUE(scheme->offsets.empty());
    }
}

// The rejected first texts include wrong digit counts, empty alternatives around |, a second
// allowance, surrounding spaces, a 0x prefix and a comma.
TEST(ColourPattern, MalformedTextsAreRejected) {
    const char* firsts[] = {"",        "FF000",        "FF00000",        "GG0000",
                            "FF0000-", "FF0000-10101", "FF0000-1010101", "-101010",
                            "FF0000|", "|FF0000",      "FF0000||00FF00", "FF0000-101010-101010",
                            " FF0000", "FF0000 ",      "0xFF00",         "FF0000,1|1|FF0000"};
    for (const char* first : firsts) EXPECT_FALSE(ParseMultiColour(first, "", 1.0)) << first;

    // Offset items fail on a missing part, a stray separator, a non-integer or a lone sign, and on
    // magnitudes past kMaxColourOffset, which the next test shows to be 1048576.
    const char* offsets[] = {"1|2",
                             "1|2|",
                             "1|2|GG0000",
                             "x|2|FF0000",
                             "1||FF0000",
                             "|2|FF0000",
                             "1|2|FF0000|",
                             "1|2|FF0000,3",
                             "+|2|FF0000",
                             "1.5|2|FF0000",
                             "1048577|0|FF0000",
                             "0|-1048577|FF0000",
                             "99999999999999999999|0|FF0000"};
    for (const char* offset : offsets) EXPECT_FALSE(ParseMultiColour("FF0000", offset, 1.0)) << offset;

    EXPECT_FALSE(ParseMultiColour("FF0000", "", std::numeric_limits<double>::quiet_NaN()));
}

TEST(ColourPattern, OffsetItems) {
    // Empty items between commas and a trailing comma are skipped, which leaves two offsets; a
    // leading + is accepted, and an offset colour may list alternatives with |.
    auto scheme =
        ParseMultiColour("FF0000|00ff00-010203", "5|-3|00FF00,,-1048576|+7|000001|000002-0A0A0A,", 1.0);
    ASSERT_TRUE(scheme);
    ASSERT_EQ(scheme->first.alternatives.size(), 2u);
    EXPECT_EQ(scheme->first.alternatives[1].colour, 0x00FF00u);
    EXPECT_EQ(scheme->first.alternatives[1].allowance.blue, 3);
    ASSERT_EQ(scheme->offsets.size(), 2u);
    EXPECT_EQ(scheme->offsets[0].dx, 5);
    EXPECT_EQ(scheme->offsets[0].dy, -3);
    ASSERT_EQ(scheme->offsets[0].colour.alternatives.size(), 1u);
    EXPECT_EQ(scheme->offsets[1].dx, -kMaxColourOffset);
    EXPECT_EQ(scheme->offsets[1].dy, 7);
    ASSERT_EQ(scheme->offsets[1].colour.alternatives.size(), 2u);
    EXPECT_EQ(scheme->offsets[1].colour.alternatives[1].colour, 0x000002u);
    EXPECT_EQ(scheme->offsets[1].colour.alternatives[1].allowance.green, 10);
}

// A similarity below 0 widens like 0, and one above 1, infinity included, widens nothing. The
// widen is added to each channel's own allowance and capped at 255: at 0.5 the first blue becomes
// 0x10 + 128 = 144, and the offset red reaches 255.
TEST(ColourPattern, SimilarityWidensEveryAllowance) {
    struct Case {
        double similarity;
        int widen;
    } cases[] = {
        {1.0, 0},
        {0.9, 26},
        {0.5, 128},
        {0.0, 255},
        {-3.0, 255},
        {7.0, 0},
        {std::numeric_limits<double>::infinity(), 0},
        {0.998, 1},
        {0.999, 0},
        {static_cast<double>(0.9f), 26},
        {static_cast<double>(0.3f), 179},
        {0.7, 77},
    };
    for (const Case& c : cases) {
        auto scheme = ParseMultiColour("808080-000010", "1|1|808080-F00000", c.similarity);
        ASSERT_TRUE(scheme) << c.similarity;
        const ColourAllowance& first = scheme->first.alternatives[0].allowance;
        const ColourAllowance& offset = scheme->offsets[0].colour.alternatives[0].allowance;
        EXPECT_EQ(first.red, c.widen) << c.similarity;
        EXPECT_EQ(first.blue, std::min(255, 0x10 + c.widen)) << c.similarity;
        EXPECT_EQ(offset.red, std::min(255, 0xF0 + c.widen)) << c.similarity;
        EXPECT_EQ(offset.green, c.widen) << c.similarity;
    }
}

// An empty text means zero on every channel; only the six digits are taken, so a dash or a full
// colour-allowance text fails.
TEST(ColourPattern, Allowance) {
    auto delta = ParseAllowance("10203f");
    ASSERT_TRUE(delta);
    EXPECT_EQ(delta->red, 0x10);
    EXPECT_EQ(delta->green, 0x20);
    EXPECT_EQ(delta->blue, 0x3F);
    auto empty = ParseAllowance("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->red + empty->green + empty->blue, 0);
    for (const char* bad : {"10101", "1010101", "10101G", "-101010", "101010-000000"}) {
        EXPECT_FALSE(ParseAllowance(bad)) << bad;
    }
}

// A channel matches while its distance from the target is at most its allowance. Red 0x85 is 5
// away and matches, while 0x86 is not; blue 0x21 is 15 below 0x30 and matches, while 0x20 is not.
TEST(ColourPattern, ChannelMatching) {
    struct Case {
        uint32_t pixel;
        bool matches;
    } cases[] = {
        {0x805030, true}, {0xFF805030, true},  // the unused top byte is ignored
        {0x855030, true}, {0x865030, false},  {0x7B5030, true},        {0x7A5030, false},
        {0x805A30, true}, {0x805B30, false},  {0x805030 + 0x0F, true}, {0x805030 + 0x10, false},
        {0x805021, true}, {0x805020, false},
    };
    const ColourAllowance allowance{5, 10, 15};
    for (const Case& c : cases) {
        EXPECT_EQ(ColourMatches(c.pixel, 0x805030, allowance), c.matches) << std::hex << c.pixel;
    }
    // FFFFFE is within 1 of the second alternative. 000001 differs by one from black, whose
    // allowance is zero, so it fails.
    auto scheme = ParseMultiColour("000000|FFFFFF-000001", "", 1.0);
    ASSERT_TRUE(scheme);
    EXPECT_TRUE(ChoiceMatches(0x000000, scheme->first));
    EXPECT_TRUE(ChoiceMatches(0xFFFFFE, scheme->first));
    EXPECT_FALSE(ChoiceMatches(0x000001, scheme->first));
}

}  // namespace
