/*
 * Checks that TextCodeLines turns a dialect setting and a set of text-search values into two lines
 * of script: a SetDict call, then Ocr when the find text is empty or FindStr when it is not. It
 * also checks that ReadTextCode parses such lines back into the same values, with an empty message
 * on success. An empty or unknown dialect yields no lines. The pasted-text cases check that
 * spacing is tolerated and that malformed input gets a message naming the offending line.
 */
#include "colour/text_code.h"

#include <gtest/gtest.h>

namespace {

// Only the dialect, the return flag and the object name vary between cases; the return variable
// and the coordinate names are fixed, so the expected strings below can spell them out.
ActiveCodeSettings Dialect(const char* dialect, bool hasReturn, const char* object) {
    ActiveCodeSettings active;
    active.dialect = dialect;
    active.hasReturn = hasReturn;
    active.returnName = "ret";
    active.objectName = object;
    active.returnX = "intX";
    active.returnY = "intY";
    return active;
}

// kOcr has no find text, so it yields an Ocr call; kFind carries "27|31", so it yields a FindStr
// call that ends in the coordinate names.
const TextCodeValues kOcr{"36,94,79,106", "1428A0-101010", "0.9", "C:\\字库\\数字.txt", ""};
const TextCodeValues kFind{"36,94,79,106", "1428A0-101010", "1.0", "C:\\字库\\数字.txt", "27|31"};

TEST(TextCode, LinesInEachDialect) {
    const struct {
        ActiveCodeSettings active;
        TextCodeValues values;
        const char* lines;
    } cases[] = {
        {Dialect(kDialectAnjian, true, "dm"), kOcr,
         "dm.SetDict(0,\"C:\\字库\\数字.txt\")\r\nret = dm.Ocr(36,94,79,106,\"1428A0-101010\",0.9)"},
        {Dialect(kDialectYiyuyan, false, "dm"), kFind,
         "dm.SetDict(0,\"C:\\字库\\数字.txt\")\r\ndm.FindStr(36,94,79,106,\"27|31\",\"1428A0-101010\",1.0,"
         "intX,intY)"},
        {Dialect(kDialectLewan, true, "乐玩"), kOcr,
         "乐玩.文字_设置字库(0,\"C:\\字库\\数字.txt\")\r\nret = "
         "乐玩.文字_识别(36,94,79,106,\"1428A0-101010\",0.9)"},
        {Dialect("", true, "dm"), kOcr, ""},
        {Dialect("Python", true, "dm"), kOcr, ""},
    };
    // The dialect is streamed into the failure message so that a failing row of the table can be
    // told apart.
    for (const auto& c : cases) EXPECT_EQ(TextCodeLines(c.active, c.values), c.lines) << c.active.dialect;
}

// Twelve combinations (three dialects, with and without a return, Ocr and FindStr values) must
// each read back field for field with no message.
TEST(TextCode, LinesReadBack) {
    for (const char* dialect : {kDialectYiyuyan, kDialectAnjian, kDialectLewan}) {
        for (bool hasReturn : {true, false}) {
            for (const TextCodeValues& values : {kOcr, kFind}) {
                const std::string lines = TextCodeLines(Dialect(dialect, hasReturn, "dm"), values);
                const TextCodeRead read = ReadTextCode(lines);
                EXPECT_EQ(read.message, "") << lines;
                EXPECT_TRUE(read.hasDict && read.hasCall) << lines;
                EXPECT_EQ(read.values.range, values.range) << lines;
                EXPECT_EQ(read.values.format, values.format) << lines;
                EXPECT_EQ(read.values.similarity, values.similarity) << lines;
                EXPECT_EQ(read.values.dictFile, values.dictFile) << lines;
                EXPECT_EQ(read.values.findText, values.findText) << lines;
            }
        }
    }
}

TEST(TextCode, BlanksAndBadLines) {
    // Leading spaces, spaces around the dot and the arguments, a tab and trailing blank lines are
    // all tolerated. The comma and the bar inside the quotes stay part of the format, and with no
    // SetDict line hasDict stays false.
    const TextCodeRead spaced =
        ReadTextCode("  局_返回 =  dm . Ocr( 1, 2 ,3,4 , \"FFFFFF-000000,|\" , 0.8 )\t\n\n");
    EXPECT_EQ(spaced.message, "");
    EXPECT_EQ(spaced.values.range, "1,2,3,4");
    EXPECT_EQ(spaced.values.format, "FFFFFF-000000,|");
    EXPECT_FALSE(spaced.hasDict);

    const struct {
        const char* pasted;
        const char* named;
    } bad[] = {
        {"dm.Ocr(1,2,3,\"FFFFFF-000000\",0.8)", "第 1 行"},
        {"dm.SetDict(0,\"a.txt\")\r\ndm.FindPic(1,2,3,4,\"a.bmp\",\"000000\",0.9,0,intX,intY)", "第 2 行"},
        {"dm.Ocr(a,2,3,4,\"FFFFFF-000000\",0.8)", "第 1 行"},
        {"dm.Ocr(1,2,3,4,\"FFFFFF-000000,0.8)", "第 1 行"},
        {"", "没有"},
    };
    for (const auto& c : bad)
        EXPECT_NE(ReadTextCode(c.pasted).message.find(c.named), std::string::npos) << c.pasted;
}

}  // namespace
