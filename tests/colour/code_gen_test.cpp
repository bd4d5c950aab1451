/*
 * Tests the colour code generator. GenerateSchemeCode turns a range, a colour list, a similarity
 * and a direction into one script line for the active dialect. ComposeSchemeTest parses the same
 * texts into numbers for a live search, and SchemeTestResultText formats that search's outcome.
 * SelectDialect copies one dialect's record from the global settings into the global
 * activeCodeSettings. In the colour list, the first non-empty element is the first colour, and the
 * remaining non-empty elements are joined as offsets. Tests that change globals save and restore
 * them around each case.
 */
#include "colour/code_gen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ui/globals.h"

namespace {

// Every field except the three parameters is fixed, so the expected lines differ only by dialect,
// by the return prefix and by the click flag.
ActiveCodeSettings Active(const char* dialect, bool hasReturn, bool click = false) {
    ActiveCodeSettings active;
    active.dialect = dialect;
    active.hasReturn = hasReturn;
    active.returnName = "dm_ret";
    active.objectName = "dm";
    active.returnX = "intX";
    active.returnY = "intY";
    active.clickWhenFound = click;
    return active;
}

TEST(GenerateSchemeCode, WritesEachDialectsPattern) {
    struct Case {
        ActiveCodeSettings active;
        const char* expected;
    };
    // 按键 and 易语言 give the same FindMultiColor call. 乐玩 calls 图色_找色多点 with five more arguments, the
    // second being 真 when clickWhenFound is set and 假 otherwise. Any other dialect name, empty
    // included, yields an empty line that still has a value. hasReturn adds the "dm_ret = "
    // prefix.
    const Case cases[] = {
        {Active("按键", true),
         "dm_ret = dm.FindMultiColor(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0,intX,intY)"},
        {Active("易语言", true),
         "dm_ret = dm.FindMultiColor(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0,intX,intY)"},
        {Active("按键", false), "dm.FindMultiColor(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0,intX,intY)"},
        {Active("易语言", false, true),
         "dm.FindMultiColor(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0,intX,intY)"},
        {Active("乐玩", true, true),
         "dm_ret = dm.图色_找色多点(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0,intX,intY,0,真,0,0,0)"},
        {Active("乐玩", false, true),
         "dm.图色_找色多点(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0,intX,intY,0,真,0,0,0)"},
        {Active("乐玩", true, false),
         "dm_ret = dm.图色_找色多点(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0,intX,intY,0,假,0,0,0)"},
        {Active("", true), ""},
        {Active("大漠", true), ""},
        {Active("按键精灵", true), ""},
    };
    for (const Case& c : cases) {
        // For example, "FF0000,5|-3|00FF00" splits into the first colour FF0000 and the single
        // offset 5|-3|00FF00, each quoted in the output.
        const auto line = GenerateSchemeCode(c.active, "0,0,800,600", "FF0000,5|-3|00FF00", "0.9", "0");
        ASSERT_TRUE(line.has_value()) << c.active.dialect;
        EXPECT_EQ(*line, c.expected) << c.active.dialect;
    }
}

TEST(GenerateSchemeCode, InsertsTheRowsTextsAsTheyAre) {
    const ActiveCodeSettings active = Active("易语言", false);
    struct Case {
        const char* range;
        const char* colours;
        const char* similarity;
        const char* direction;
        const char* expected;
    };
    const Case cases[] = {
        // One point: an empty offset argument.
        {"1,2,3,4", "FF0000", "0.9", "0", "dm.FindMultiColor(1,2,3,4,\"FF0000\",\"\",0.9,0,intX,intY)"},
        // Offsets joined without a leading comma.
        {"1,2,3,4", "FF0000,5|-3|00FF00,-2|7|0000FF", "0.9", "0",
         "dm.FindMultiColor(1,2,3,4,\"FF0000\",\"5|-3|00FF00,-2|7|0000FF\",0.9,0,intX,intY)"},
        // Similarity and direction as typed, neither trimmed nor checked.
        {"1,2,3,4", "A", " .85 ", "", "dm.FindMultiColor(1,2,3,4,\"A\",\"\", .85 ,,intX,intY)"},
        // Empty elements of the list do not count.
        {"1,2,3,4", ",A,,B,", "1", "2", "dm.FindMultiColor(1,2,3,4,\"A\",\"B\",1,2,intX,intY)"},
    };
    // In the last case, ",A,,B," drops its three empty elements, which leaves A as the first
    // colour and B as the only offset.
    for (const Case& c : cases) {
        EXPECT_EQ(GenerateSchemeCode(active, c.range, c.colours, c.similarity, c.direction), c.expected)
            << c.colours;
    }
}

TEST(GenerateSchemeCode, NeedsARangeAndAColour) {
    const ActiveCodeSettings active = Active("按键", true);
    struct Case {
        const char* range;
        const char* colours;
    };
    // The range must split into exactly four elements, so "1,2,3" is refused. The list needs at
    // least one non-empty colour, and ",," has none. Either failure gives no value at all rather
    // than an empty line.
    const Case cases[] = {{"", "FF0000"}, {"1,2,3,4", ""}, {"1,2,3,4", ",,"}, {"1,2,3", "FF0000"}};
    for (const Case& c : cases) {
        EXPECT_FALSE(GenerateSchemeCode(active, c.range, c.colours, "0.9", "0").has_value())
            << c.range << " / " << c.colours;
    }
    // No dialect chosen: still a (empty) line, nothing refused.
    EXPECT_EQ(GenerateSchemeCode(ActiveCodeSettings{}, "1,2,3,4", "A", "0.9", "0"), "");
}

// Similarity is compared with 0.9f widened to double, so it is read at float precision.
TEST(ComposeSchemeTest, ConvertsRangeSimilarityAndDirection) {
    const auto args = ComposeSchemeTest("10,20,300,400", "FF0000,5|-3|00FF00,-2|7|0000FF", "0.9", "3");
    ASSERT_TRUE(args.has_value());
    EXPECT_EQ(args->x1, 10);
    EXPECT_EQ(args->y1, 20);
    EXPECT_EQ(args->x2, 300);
    EXPECT_EQ(args->y2, 400);
    EXPECT_EQ(args->firstColour, "FF0000");
    EXPECT_EQ(args->offsetColours, "5|-3|00FF00,-2|7|0000FF");
    EXPECT_EQ(args->similarity, static_cast<double>(0.9f));
    EXPECT_EQ(args->direction, 3);

    // Empty or unreadable similarity and direction texts ("" and "x") become 0 instead of refusing
    // the input. A negative range coordinate is kept.
    const auto single = ComposeSchemeTest("-1,0,5,6", "00FF00", "", "x");
    ASSERT_TRUE(single.has_value());
    EXPECT_EQ(single->x1, -1);
    EXPECT_EQ(single->offsetColours, "");
    EXPECT_EQ(single->similarity, 0.0);
    EXPECT_EQ(single->direction, 0);

    // Spaces around a typed number are no part of it (read as 0 they would
    // "find" the scheme at the range's corner).
    const auto spaced = ComposeSchemeTest("10, 20 ,300 , 400", "FF0000", " 0.9", "3 ");
    ASSERT_TRUE(spaced.has_value());
    EXPECT_EQ(spaced->x2, 300);
    EXPECT_EQ(spaced->y1, 20);
    EXPECT_EQ(spaced->y2, 400);
    EXPECT_EQ(spaced->similarity, static_cast<double>(0.9f));
    EXPECT_EQ(spaced->direction, 3);
    // Tabs, carriage returns and line feeds are stripped too, not only spaces.
    const auto tabbed = ComposeSchemeTest("1,2,3,4", "FF0000", "\t0.5 \r\n", "  1");
    ASSERT_TRUE(tabbed.has_value());
    EXPECT_EQ(tabbed->similarity, static_cast<double>(0.5f));
    EXPECT_EQ(tabbed->direction, 1);

    EXPECT_FALSE(ComposeSchemeTest("", "FF0000", "0.9", "0").has_value());
    EXPECT_FALSE(ComposeSchemeTest("1,2,3", "FF0000", "0.9", "0").has_value());
    EXPECT_FALSE(ComposeSchemeTest("1,2,3,4", "", "0.9", "0").has_value());
}

// The found position comes first, then the elapsed milliseconds, joined by CRLF. A not-found -1,-1
// is printed as it is.
TEST(SchemeTestResultText, IsFoundPositionThenElapsedTime) {
    EXPECT_EQ(SchemeTestResultText(120, 45, 16), "识别坐标：120,45\r\n耗时：16ms");
    EXPECT_EQ(SchemeTestResultText(-1, -1, 0), "识别坐标：-1,-1\r\n耗时：0ms");
}

// Each dialect record gets distinct values so the test can tell which one was copied. The active
// settings start cleared. TearDown restores both globals so later tests see the originals.
class SelectDialectTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedSettings = settings;
        savedActive = activeCodeSettings;
        settings.yiyuyan = {"易语言", "局_返回", true, "大漠", "x易", "y易"};
        settings.anjian = {"按键", "ret", false, "dm", "intX", "intY"};
        // The 乐玩 record has one more field than the other two; the test below sees it arrive as
        // clickWhenFound.
        settings.lewan = {"乐玩", "返回", true, true, "lw", "x乐", "y乐"};
        activeCodeSettings = {};
    }
    void TearDown() override {
        settings = savedSettings;
        activeCodeSettings = savedActive;
    }
    AppSettings savedSettings;
    ActiveCodeSettings savedActive;
};

TEST_F(SelectDialectTest, CopiesTheChosenDialectsSettings) {
    SelectDialect(2);
    EXPECT_EQ(activeCodeSettings.dialect, "乐玩");
    EXPECT_EQ(activeCodeSettings.returnName, "返回");
    EXPECT_TRUE(activeCodeSettings.hasReturn);
    EXPECT_EQ(activeCodeSettings.objectName, "lw");
    EXPECT_EQ(activeCodeSettings.returnX, "x乐");
    EXPECT_EQ(activeCodeSettings.returnY, "y乐");
    EXPECT_TRUE(activeCodeSettings.clickWhenFound);

    SelectDialect(1);  // 按键 keeps the click flag of the last 乐玩 choice
    EXPECT_EQ(activeCodeSettings.dialect, "按键");
    EXPECT_EQ(activeCodeSettings.returnName, "ret");
    EXPECT_FALSE(activeCodeSettings.hasReturn);
    EXPECT_EQ(activeCodeSettings.objectName, "dm");
    EXPECT_EQ(activeCodeSettings.returnX, "intX");
    EXPECT_EQ(activeCodeSettings.returnY, "intY");
    EXPECT_TRUE(activeCodeSettings.clickWhenFound);

    SelectDialect(0);
    EXPECT_EQ(activeCodeSettings.dialect, "易语言");
    EXPECT_EQ(activeCodeSettings.returnName, "局_返回");
    EXPECT_TRUE(activeCodeSettings.hasReturn);
    EXPECT_EQ(activeCodeSettings.objectName, "大漠");

    // An index outside 0 to 2 changes nothing, so the 易语言 values from the previous choice stay.
    for (int none : {-1, 3, 100}) {
        SelectDialect(none);
        EXPECT_EQ(activeCodeSettings.dialect, "易语言") << none;
        EXPECT_EQ(activeCodeSettings.objectName, "大漠") << none;
    }
}

// An emptied dialect field in the record does not matter, because the active name comes from the
// index.
TEST_F(SelectDialectTest, TakesTheDialectNameFromTheChoiceNotFromTheRecord) {
    settings.anjian.dialect = "";
    SelectDialect(1);
    EXPECT_EQ(activeCodeSettings.dialect, "按键");
}

// Changing a record after a choice does not touch the active copy until the same index is chosen
// again.
TEST_F(SelectDialectTest, IsACopySoLaterSettingsWaitForTheNextChoice) {
    SelectDialect(1);
    settings.anjian.objectName = "changed";
    EXPECT_EQ(activeCodeSettings.objectName, "dm");
    SelectDialect(1);
    EXPECT_EQ(activeCodeSettings.objectName, "changed");
}

// With an invalid index, SelectDialectFrom returns false and leaves its output
// default-constructed.
TEST(SelectDialectFrom, LeavesAnUnchosenRecordEmpty) {
    ActiveCodeSettings active;
    EXPECT_FALSE(SelectDialectFrom(AppSettings{}, -1, active));
    EXPECT_EQ(active.dialect, "");
    EXPECT_FALSE(active.hasReturn);
    EXPECT_FALSE(active.clickWhenFound);
}

}  // namespace
