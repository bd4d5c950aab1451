/*
 * Tests templates from text to code and back. Text is normalised by NormaliseTemplateText and
 * parsed by ParseTemplate into pieces, or into an error with a line and column. ExpandTemplate
 * fills the pieces from ActiveCodeSettings (the names) and CodeLineValues (the find's values).
 * ReadBackLine matches a written line against the same pieces to recover the values, but only for
 * templates that IsReadableTemplate accepts. The fixture values carry spaces, negative numbers,
 * non-ASCII text and colour tolerances, and the expected strings carry them through unchanged.
 */
#include "templates/template_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The names hold spaces and CJK text; click decides which of two words {CLICK} expands to.
ActiveCodeSettings Names(bool hasReturn = true, bool click = false) {
    ActiveCodeSettings active;
    active.dialect = "Lua";
    active.hasReturn = hasReturn;
    active.returnName = "结果 值";
    active.objectName = "dm obj";
    active.returnX = "intX";
    active.returnY = "intY";
    active.clickWhenFound = click;
    return active;
}

// The range repeats x1 to y2 in its four parts; the centre values are set directly and not derived
// from the colours.
CodeLineValues SchemeValues() {
    CodeLineValues values;
    values.kind = CodeKind::MultiPoint;
    values.range = "-5,7,800,600";
    values.x1 = "-5";
    values.y1 = "7";
    values.x2 = "800";
    values.y2 = "600";
    values.firstColour = "FF0000-101010";
    values.offsetColours = "5|-3|00FF00-0A0A0A,-2|7|0000FF";
    values.similarity = "1";
    values.direction = "3";
    values.name = "按钮 确定";
    values.centreX = -1;
    values.centreY = 2;
    return values;
}

CodeLineValues PictureValues() {
    CodeLineValues values;
    values.kind = CodeKind::Picture;
    values.range = "0,0,1920,1080";
    values.x1 = "0";
    values.y1 = "0";
    values.x2 = "1920";
    values.y2 = "1080";
    values.picture = "确定 按钮.bmp";
    values.delta = "101010";
    values.similarity = "0.95";
    values.direction = "0";
    // The name is left empty, so "[{NAME}]" expands to "[]".
    values.centreX = 12;
    values.centreY = 0;
    return values;
}

// Normalises and then parses the text; a parse error is recorded as a failure, and expansion still
// runs on the returned pieces.
std::string Expand(std::string_view text, CodeKind kind, const ActiveCodeSettings& active,
                   const CodeLineValues& values) {
    const ParsedTemplate parsed = ParseTemplate(NormaliseTemplateText(text), kind);
    EXPECT_FALSE(parsed.error) << text << ": " << (parsed.error ? parsed.error->message : "");
    return ExpandTemplate(parsed.pieces, active, values);
}

TEST(TemplateExpansion, EveryPlaceholderOfBothKinds) {
    struct Case {
        const char* text;
        CodeKind kind;
        bool hasReturn;
        bool click;
        const char* expected;
    };
    // {IF_R}…{END} is kept only with a result, and the {ELSE} part is used without one. The last
    // case turns LF, CR LF and a lone CR each into CR LF and drops the trailing empty lines.
    const Case cases[] = {
        {"{R}|{O}|{X}|{Y}|{CLICK}", CodeKind::MultiPoint, true, true, "结果 值|dm obj|intX|intY|真"},
        {"{CLICK}", CodeKind::Picture, true, false, "假"},
        {"{RANGE}/{X1}/{Y1}/{X2}/{Y2}", CodeKind::MultiPoint, true, false, "-5,7,800,600/-5/7/800/600"},
        {"\"{FIRST}\",\"{OFFS}\",{SIM},{DIR}", CodeKind::MultiPoint, true, false,
         "\"FF0000-101010\",\"5|-3|00FF00-0A0A0A,-2|7|0000FF\",1,3"},
        {"{NAME}:{CX},{CY}", CodeKind::MultiPoint, true, false, "按钮 确定:-1,2"},
        {"\"{PIC}\",\"{DELTA}\",{SIM},{DIR},{CX},{CY},[{NAME}]", CodeKind::Picture, true, false,
         "\"确定 按钮.bmp\",\"101010\",0.95,0,12,0,[]"},
        {"{RANGE} {X2}", CodeKind::Picture, true, false, "0,0,1920,1080 1920"},
        // The result switch, both ways, with and without {ELSE}.
        {"{IF_R}{R} = {END}f()", CodeKind::MultiPoint, true, false, "结果 值 = f()"},
        {"{IF_R}{R} = {END}f()", CodeKind::MultiPoint, false, false, "f()"},
        {"{IF_R}{R}{ELSE}_{END}, {X}", CodeKind::Picture, false, false, "_, intX"},
        {"{IF_R}{R}{ELSE}_{END}, {X}", CodeKind::Picture, true, false, "结果 值, intX"},
        // Doubled braces are single braces; a lone closing brace stands as it is.
        {"if ok {{ {X} }}", CodeKind::MultiPoint, true, false, "if ok { intX }"},
        {"t = {{}}; a}b", CodeKind::MultiPoint, true, false, "t = {}; a}b"},
        // Lines end in CR LF, whatever the template was typed with.
        {"a\nb\r\nc\rd\n\n", CodeKind::MultiPoint, true, false, "a\r\nb\r\nc\r\nd"},
    };
    for (const Case& c : cases) {
        const CodeLineValues values = c.kind == CodeKind::MultiPoint ? SchemeValues() : PictureValues();
        EXPECT_EQ(Expand(c.text, c.kind, Names(c.hasReturn, c.click), values), c.expected) << c.text;
    }
}

TEST(TemplateExpansion, ValuesAreInsertedAsTheyAre) {
    // Nothing inside a value is escaped, trimmed or read as a placeholder.
    CodeLineValues values = SchemeValues();
    values.name = "{R} \"q\"\\";
    values.similarity = " 0.9 ";
    EXPECT_EQ(Expand("{NAME}|{SIM}|", CodeKind::MultiPoint, Names(), values), "{R} \"q\"\\| 0.9 |");
}

TEST(TemplateParsing, RefusesWithThePosition) {
    struct Case {
        const char* text;
        CodeKind kind;
        int line;
        int column;
        const char* messagePart;
    };
    // Lines and columns are 1-based and counted in characters: in "中文{X" the brace is column 3,
    // although two 3-byte UTF-8 characters stand before it. Placeholders are case-sensitive, and a
    // brace cannot close on the next line.
    const Case cases[] = {
        {"{R} = {O}.Find({RANG})", CodeKind::MultiPoint, 1, 16, "未知的占位符{RANG}"},
        {"x = {}", CodeKind::MultiPoint, 1, 5, "未知的占位符{}"},
        {"{r}", CodeKind::MultiPoint, 1, 1, "未知的占位符{r}"},
        {"第一行\n中文{X", CodeKind::MultiPoint, 2, 3, "大括号没有闭合"},
        {"a {X\n}", CodeKind::MultiPoint, 1, 3, "大括号没有闭合"},
        {"{X {Y}", CodeKind::MultiPoint, 1, 1, "大括号没有闭合"},
        {"f(\"{PIC}\")", CodeKind::MultiPoint, 1, 4, "{PIC}只能用在找图模板中"},
        {"a\nb\n  {OFFS}", CodeKind::Picture, 3, 3, "{OFFS}只能用在多点找色模板中"},
        {"{ELSE}", CodeKind::Picture, 1, 1, "{ELSE}前面缺少{IF_R}"},
        {"x{END}", CodeKind::Picture, 1, 2, "{END}前面缺少{IF_R}"},
        {"{IF_R}a{IF_R}", CodeKind::Picture, 1, 8, "不能再有{IF_R}"},
        {"{IF_R}a{ELSE}b{ELSE}c{END}", CodeKind::Picture, 1, 15, "只能有一个{ELSE}"},
        {"ok\n {IF_R}{R} = ", CodeKind::Picture, 2, 2, "{IF_R}缺少对应的{END}"},
    };
    for (const Case& c : cases) {
        const ParsedTemplate parsed = ParseTemplate(c.text, c.kind);
        ASSERT_TRUE(parsed.error) << c.text;
        EXPECT_TRUE(parsed.pieces.empty()) << c.text;
        EXPECT_EQ(parsed.error->line, c.line) << c.text;
        EXPECT_EQ(parsed.error->column, c.column) << c.text;
        EXPECT_NE(parsed.error->message.find(c.messagePart), std::string::npos)
            << c.text << ": " << parsed.error->message;
    }
    const ParsedTemplate parsed = ParseTemplate("a\n{FOO}", CodeKind::MultiPoint);
    ASSERT_TRUE(parsed.error);
    // DescribeTemplateError puts the line and column in front of the parse message.
    EXPECT_EQ(DescribeTemplateError(*parsed.error), "第2行第1列：未知的占位符{FOO}");
}

TEST(TemplateReadBack, OneLineTemplatesGiveTheirValuesBack) {
    struct Case {
        const char* text;
        CodeKind kind;
        bool hasReturn;
    };
    const Case cases[] = {
        {"{R} = {O}.FindMultiColor({RANGE},\"{FIRST}\",\"{OFFS}\",{SIM},{DIR},{X},{Y})", CodeKind::MultiPoint,
         true},
        {"{IF_R}{R}{ELSE}_{END}, {X}, {Y} = {O}.FindMultiColor({RANGE},\"{FIRST}\",\"{OFFS}\",{SIM},{DIR})",
         CodeKind::MultiPoint, false},
        {"local ok = {O}:find({X1}, {Y1}, {X2}, {Y2}, '{FIRST}', '{OFFS}', {SIM}, {DIR}) -- {CX};{CY}",
         CodeKind::MultiPoint, true},
        {"{IF_R}{R} := {END}{O}.FindPic({RANGE},\"{PIC}\",\"{DELTA}\",{SIM},{DIR},&{X},&{Y})",
         CodeKind::Picture, true},
        {"find_pic({X1},{Y1},{X2},{Y2},\"{PIC}\",\"{DELTA}\",{SIM},{DIR}) # {NAME}", CodeKind::Picture,
         false},
    };
    // Two multi-point value sets and one picture set; each template is expanded only with the sets
    // of its kind.
    const std::vector<CodeLineValues> values = {
        SchemeValues(),
        PictureValues(),
        [] {
            CodeLineValues single = SchemeValues();
            // With no offsets, the colour list read back must be the first colour alone, without a
            // trailing comma.
            single.offsetColours.clear();  // one point: an empty offset list
            single.centreX = 0;
            single.centreY = 0;
            return single;
        }(),
    };
    for (const Case& c : cases) {
        const ParsedTemplate parsed = ParseTemplate(c.text, c.kind);
        ASSERT_FALSE(parsed.error) << c.text;
        ASSERT_TRUE(IsReadableTemplate(parsed.pieces, c.kind, c.hasReturn)) << c.text;
        for (const CodeLineValues& v : values) {
            if (v.kind != c.kind) continue;
            const std::string line = ExpandTemplate(parsed.pieces, Names(c.hasReturn), v);
            // Indented as a script would have it.
            const auto back = ReadBackLine("\t  " + line + " \r\n", parsed.pieces, c.kind, c.hasReturn);
            ASSERT_TRUE(back) << line;
            EXPECT_EQ(back->kind, c.kind);
            EXPECT_EQ(back->range, v.range) << line;
            if (c.kind == CodeKind::MultiPoint) {
                EXPECT_EQ(back->colourList,
                          v.offsetColours.empty() ? v.firstColour : v.firstColour + "," + v.offsetColours);
            } else {
                EXPECT_EQ(back->picture, v.picture);
                EXPECT_EQ(back->delta, v.delta);
            }
            EXPECT_EQ(back->similarity, v.similarity);
            EXPECT_EQ(back->direction, v.direction);
        }
    }
}

TEST(TemplateReadBack, RefusesWhatTheTemplateCannotHaveWritten) {
    const std::string text = "{R} = {O}.FindMultiColor({RANGE},\"{FIRST}\",\"{OFFS}\",{SIM},{DIR},{X},{Y})";
    const ParsedTemplate parsed = ParseTemplate(text, CodeKind::MultiPoint);
    ASSERT_FALSE(parsed.error);
    // Refused: an empty line, another function, a missing parenthesis, text after the end, an
    // empty result name, and two lines.
    const char* lines[] = {
        "",
        "r = dm.FindPic(0,0,1,1,\"a.bmp\",\"000000\",0.9,0,x,y)",
        "r = dm.FindMultiColor(0,0,1,1,\"FF0000\",\"\",0.9,0,x,y",  // no closing parenthesis
        "r = dm.FindMultiColor(0,0,1,1,\"FF0000\",\"\",0.9,0,x,y))x",
        " = dm.FindMultiColor(0,0,1,1,\"FF0000\",\"\",0.9,0,x,y)",  // no result name
        "r = dm.FindMultiColor(0,0,1,1,\"FF0000\",\"\",0.9,0,x,y)\r\nr = "
        "dm.FindMultiColor(0,0,1,1,\"FF0000\",\"\",0.9,0,x,y)",
    };
    for (const char* line : lines) {
        EXPECT_FALSE(ReadBackLine(line, parsed.pieces, CodeKind::MultiPoint, true)) << line;
    }
    // A repeated placeholder must read the same text in both places.
    const ParsedTemplate twice = ParseTemplate("f({RANGE},\"{FIRST}\") -- {RANGE}", CodeKind::MultiPoint);
    // The range stands twice in this template, so both places must read the same text; 1,2,3,5 in
    // the second place is refused.
    EXPECT_TRUE(ReadBackLine("f(1,2,3,4,\"FF0000\") -- 1,2,3,4", twice.pieces, CodeKind::MultiPoint, true));
    EXPECT_FALSE(ReadBackLine("f(1,2,3,4,\"FF0000\") -- 1,2,3,5", twice.pieces, CodeKind::MultiPoint, true));
}

TEST(TemplateReadBack, OnlyOneLineTemplatesWithFixedTextBetweenPlaceholders) {
    struct Case {
        const char* text;
        CodeKind kind;
        bool readable;
    };
    // Readable only as one line, with a range (either {RANGE} or all four of {X1} to {Y2}), with
    // {FIRST} for a multi-point template or {PIC} for a picture, and with fixed text between
    // placeholders, since two placeholders side by side cannot be told apart.
    const Case cases[] = {
        {"f({RANGE},\"{FIRST}\")", CodeKind::MultiPoint, true},
        {"f({RANGE}{FIRST})", CodeKind::MultiPoint, false},            // adjacent placeholders
        {"f({RANGE},\"{FIRST}\")\ng()", CodeKind::MultiPoint, false},  // two lines
        {"f(\"{FIRST}\")", CodeKind::MultiPoint, false},               // no range
        {"f({X1},{Y1},{X2},\"{FIRST}\")", CodeKind::MultiPoint, false},
        {"f({X1},{Y1},{X2},{Y2},\"{PIC}\")", CodeKind::Picture, true},
        {"f({RANGE},\"{DELTA}\")", CodeKind::Picture, false},  // no picture
    };
    for (const Case& c : cases) {
        const ParsedTemplate parsed = ParseTemplate(c.text, c.kind);
        ASSERT_FALSE(parsed.error) << c.text;
        EXPECT_EQ(IsReadableTemplate(parsed.pieces, c.kind, true), c.readable) << c.text;
    }
}

}  // namespace
