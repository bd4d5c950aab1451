/*
 * Tests the colour list behind a colour format. A click adds a new colour with tolerance 101010
 * and refuses a repeat or an eleventh colour. Typed tolerances are validated per cell.
 * FormatColourFormat writes the list as text that ParseColourFormat reads back to an equal format.
 */
#include "textdict/colour_list.h"

#include <gtest/gtest.h>

namespace {

TEST(ColourList, ClicksBuildTheFormatText) {
    ColourFormat format;
    EXPECT_TRUE(AddClickedColour(format, 0xFF8000));
    EXPECT_FALSE(AddClickedColour(format, 0xFF8000));  // already there
    EXPECT_TRUE(AddClickedColour(format, 0x0A0B0C));
    // Colours keep click order; each is written as colour-tolerance in upper-case hex, and the
    // entries are joined by "|".
    EXPECT_EQ(FormatColourFormat(format), "FF8000-101010|0A0B0C-101010");
    format.background = true;
    // The background flag only adds the "b@" prefix; the colour list text is unchanged.
    EXPECT_EQ(FormatColourFormat(format), "b@FF8000-101010|0A0B0C-101010");
    ASSERT_TRUE(SetTolerance(format.colours[1], "050607"));
    EXPECT_EQ(FormatColourFormat(format), "b@FF8000-101010|0A0B0C-050607");
    EXPECT_EQ(ParseColourFormat(FormatColourFormat(format)).format, format);
}

TEST(ColourList, AtMostTenColours) {
    ColourFormat format;
    // Values 0 to kMaxFormatColours − 1 are all distinct, so each is taken until the list is full.
    for (uint32_t i = 0; i < kMaxFormatColours; ++i) EXPECT_TRUE(AddClickedColour(format, i));
    EXPECT_FALSE(AddClickedColour(format, 0xABCDEF));
    EXPECT_EQ(format.colours.size(), kMaxFormatColours);
}

TEST(ColourList, CellsAndTolerances) {
    FormatColour colour;
    colour.colour = 0x102030;
    const struct {
        const char* typed;
        bool taken;
        const char* shown;
    } cases[] = {
        {"101010", true, "101010"}, {"0a0B0c", true, "0A0B0C"},   {"20", true, "202020"},
        {"5", true, "050505"},      {"", false, "050505"},        {"1234", false, "050505"},
        {"GG", false, "050505"},    {"1010101", false, "050505"},
    };
    // One or two hex digits repeat across the three channels ("20" becomes 202020). A refused
    // entry leaves the last accepted tolerance shown, which is why 050505 persists.
    for (const auto& c : cases) {
        EXPECT_EQ(SetTolerance(colour, c.typed), c.taken) << c.typed;
        EXPECT_EQ(ToleranceCell(colour), c.shown) << c.typed;
    }
    EXPECT_EQ(ColourCell(colour), "102030");

    FormatColour grey;
    grey.grey = true;
    grey.level = 200;
    // A grey entry shows "#" with its decimal level, and its tolerance is a decimal 0 to 255, so
    // "256" and "1A" are refused.
    EXPECT_EQ(ColourCell(grey), "#200");
    EXPECT_TRUE(SetTolerance(grey, "12"));
    EXPECT_EQ(ToleranceCell(grey), "12");
    EXPECT_FALSE(SetTolerance(grey, "256"));
    EXPECT_FALSE(SetTolerance(grey, "1A"));
    EXPECT_EQ(ToleranceCell(grey), "12");
    EXPECT_NE(ToleranceProblem("zz").find("zz"), std::string::npos);
}

}  // namespace
