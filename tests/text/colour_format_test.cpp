/*
 * Tests colour-format text. ParseColourFormat gives either a format or a message,
 * FormatColourFormat writes a format back in its normal form, and IsTextPixel decides whether a
 * 0xRRGGBB pixel counts as text. Texts that parse are checked field by field and through a
 * write-and-read round trip. Refused texts must quote themselves in their message and say why, and
 * the pixel cases test tolerance and grey rounding at their edges.
 */
#include "text/colour_format.h"

#include <gtest/gtest.h>

namespace {

// Builds a colour with one tolerance per channel and leaves the grey fields default-constructed,
// so it can equal a parsed RGB colour.
FormatColour Rgb(uint32_t colour, int dr, int dg, int db) {
    FormatColour c;
    c.colour = colour;
    c.toleranceRed = dr;
    c.toleranceGreen = dg;
    c.toleranceBlue = db;
    return c;
}

// Builds a grey colour from a 0 to 255 level and a single tolerance applied to that level.
FormatColour Grey(int level, int tolerance) {
    FormatColour c;
    c.grey = true;
    c.level = level;
    c.toleranceGrey = tolerance;
    return c;
}

// The separator is nullopt both when there is no comma and when nothing follows it, as the case
// "FFFFFF-101010," shows.
struct GoodCase {
    const char* text;
    std::vector<FormatColour> colours;
    bool background;
    std::optional<std::string> separator;
    const char* written;  // FormatColourFormat of the result
};

// On writing, a missing tolerance becomes 000000, lower-case hex becomes upper case, a grey
// without a tolerance gains -0, and blanks around colours are dropped. Everything after the first
// comma, commas and line breaks included, is kept as the separator.
TEST(ColourFormat, ReadsEveryForm) {
    const GoodCase cases[] = {
        {"FFFFFF-101010", {Rgb(0xFFFFFF, 16, 16, 16)}, false, std::nullopt, "FFFFFF-101010"},
        {"a1b2c3", {Rgb(0xA1B2C3, 0, 0, 0)}, false, std::nullopt, "A1B2C3-000000"},
        {"ff0000-0a0b0c|00FF00-000000",
         {Rgb(0xFF0000, 10, 11, 12), Rgb(0x00FF00, 0, 0, 0)},
         false,
         std::nullopt,
         "FF0000-0A0B0C|00FF00-000000"},
        {"b@303030-050505", {Rgb(0x303030, 5, 5, 5)}, true, std::nullopt, "b@303030-050505"},
        {"#128-20", {Grey(128, 20)}, false, std::nullopt, "#128-20"},
        {"#0|#255-0", {Grey(0, 0), Grey(255, 0)}, false, std::nullopt, "#0-0|#255-0"},
        {"FFFFFF-101010,|", {Rgb(0xFFFFFF, 16, 16, 16)}, false, "|", "FFFFFF-101010,|"},
        {"FFFFFF-101010,a,b", {Rgb(0xFFFFFF, 16, 16, 16)}, false, "a,b", "FFFFFF-101010,a,b"},
        {"FFFFFF-101010,", {Rgb(0xFFFFFF, 16, 16, 16)}, false, std::nullopt, "FFFFFF-101010"},
        {" 000000-000000 | #9-1 ", {Rgb(0, 0, 0, 0), Grey(9, 1)}, false, std::nullopt, "000000-000000|#9-1"},
        {"b@#40-10|FFFFFF,\r\n",
         {Grey(40, 10), Rgb(0xFFFFFF, 0, 0, 0)},
         true,
         "\r\n",
         "b@#40-10|FFFFFF-000000,\r\n"},
    };
    for (const GoodCase& c : cases) {
        ColourFormatResult result = ParseColourFormat(c.text);
        ASSERT_TRUE(result.format) << c.text << ": " << result.message;
        EXPECT_TRUE(result.message.empty());
        EXPECT_EQ(result.format->colours, c.colours) << c.text;
        EXPECT_EQ(result.format->background, c.background) << c.text;
        EXPECT_EQ(result.format->separator, c.separator) << c.text;
        EXPECT_EQ(FormatColourFormat(*result.format), c.written) << c.text;
        // Writing the format and parsing it again must give an equal format, so no form is lost in
        // the written text.
        EXPECT_EQ(ParseColourFormat(FormatColourFormat(*result.format)).format, result.format) << c.text;
    }
}

TEST(ColourFormat, RefusesWithAMessageNamingTheText) {
    struct Case {
        const char* text;
        const char* saying;  // a part of the message besides the text itself
    };
    // "101010" means a tolerance of 16 on each channel. Grey levels over 255, missing digits and
    // dotted HSV forms are refused. Eleven well-formed colours are refused for their count, with a
    // message that says at most.
    const Case cases[] = {
        {"FFFFF-101010", "不是 RRGGBB-DRDGDB"},
        {"FFFFFF-10101", "不是 RRGGBB-DRDGDB"},
        {"FFFFFF-", "不是 RRGGBB-DRDGDB"},
        {"GGGGGG", "不是 RRGGBB-DRDGDB"},
        {"#256-0", "不是 RRGGBB-DRDGDB"},
        {"#12-", "不是 RRGGBB-DRDGDB"},
        {"#-3", "不是 RRGGBB-DRDGDB"},
        {"#1234", "不是 RRGGBB-DRDGDB"},
        {"FFFFFF||000000", "少了颜色"},
        {"FFFFFF|", "少了颜色"},
        {"b@", "没有颜色"},
        {",|", "没有颜色"},
        {"20.30.40-5.5.5", "HSV"},
        {"FFFFFF|120.50.50", "HSV"},
        {"1|2|3|4|5|6|7|8|9|0", "不是 RRGGBB-DRDGDB"},
        {"0|0|0|0|0|0|0|0|0|0|0", "不是"},
        {"000000|000000|000000|000000|000000|000000|000000|000000|000000|000000|000000", "最多"},
    };
    for (const Case& c : cases) {
        ColourFormatResult result = ParseColourFormat(c.text);
        EXPECT_FALSE(result.format) << c.text;
        // The message quotes the whole input text between “ and ”.
        EXPECT_NE(result.message.find(std::string("“") + c.text + "”"), std::string::npos) << result.message;
        EXPECT_NE(result.message.find(c.saying), std::string::npos) << result.message;
    }
    // Blank and empty texts are refused too, and still get a message.
    EXPECT_FALSE(ParseColourFormat("  ").format);
    EXPECT_FALSE(ParseColourFormat("").message.empty());
}

TEST(ColourFormat, TellsTextPixels) {
    struct Case {
        const char* format;
        uint32_t pixel;
        bool text;
    };
    // 0x909070 against 808080 is 16 off in each channel, which a tolerance of 0x10 = 16 allows,
    // while 0x91 puts red 17 off. A grey pixel's level is the rounded mean of its three channels.
    // The b@ form reverses the result, so pixels outside the colour are text.
    const Case cases[] = {
        {"808080-101010", 0x909070, true},    {"808080-101010", 0x919070, false},
        {"808080-000000", 0xFF808080, true},  // the top byte is not a colour
        {"FF0000|0000FF", 0x0000FF, true},    {"FF0000|0000FF", 0x00FF00, false},
        {"b@FFFFFF-101010", 0xF0F0F0, false}, {"b@FFFFFF-101010", 0x000000, true},
        {"#100-0", 0x646464, true},           {"#100-0", 0x656464, true},  // mean 100.33 rounds to 100
        {"#100-0", 0x656564, false},                                       // mean 100.67 rounds to 101
        {"#101-0", 0x656564, true},           {"#0-10", 0x1E0000, true},   // mean 10
        {"#0-10", 0x210000, false},                                        // mean 11
        {"b@#255-5", 0xFFFFFF, false},        {"b@#255-5", 0x808080, true},
    };
    for (const Case& c : cases) {
        ColourFormatResult result = ParseColourFormat(c.format);
        ASSERT_TRUE(result.format) << c.format;
        EXPECT_EQ(IsTextPixel(*result.format, c.pixel), c.text) << c.format << " " << std::hex << c.pixel;
    }
}

}  // namespace
