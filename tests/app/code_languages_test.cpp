/*
 * Checks how pasted code is read back into scheme and picture fields, by the built-in dialects and
 * by the shipped languages' one-line templates together. A multi-line template's lines are refused
 * with its language named, a template's {CLICK} value becomes the line's click flag, and copying
 * all entries writes the chosen language. Each test builds its languages from ShippedLanguages()
 * and checks either the fields read or the refused line and its message.
 */
#include "app/code_languages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(PasteWithLanguages, ReadsTheDialectsAndTheLanguagesOneLineTemplates) {
    const std::vector<CodeLanguage> languages = ShippedLanguages();
    const std::string text =
        "ret, x, y = dm.FindMultiColor(15,74,469,200,\"8C1414\",\"10|10|D73737,107|9|FFFFFF\",0.9,0)\r\n"
        "\r\n"
        "  dm.FindPic(1,2,3,4,\"确定 按钮.bmp\",\"101010\",0.95,1,&x,&y)\r\n"
        "dm_ret = dm.FindMultiColor(0,0,800,600,\"FF0000\",\"\",0.9,0,intX,intY)\r\n";
    const PastedCode pasted = ReadPastedCodeWithLanguages(text, languages);
    EXPECT_EQ(pasted.badLine, 0);
    ASSERT_EQ(pasted.lines.size(), 3u);
    EXPECT_FALSE(pasted.lines[0].isPicture);
    // The first colour and the offset list come back joined by a comma into one colour field.
    EXPECT_EQ(pasted.lines[0].scheme,
              (SchemeCodeFields{"15,74,469,200", "8C1414,10|10|D73737,107|9|FFFFFF", "0.9", "0"}));
    ASSERT_TRUE(pasted.lines[1].isPicture);
    // The picture name loses its ".bmp" extension but keeps its inner space.
    EXPECT_EQ(pasted.lines[1].picture,
              (PictureCodeFields{{"1", "2", "3", "4"}, "确定 按钮", "101010", "0.95", "1"}));
    // The trailing intX,intY outputs are dropped and the direction is still "0".
    EXPECT_EQ(pasted.lines[2].scheme, (SchemeCodeFields{"0,0,800,600", "FF0000", "0.9", "0"}));

    // A line no dialect and no language wrote takes nothing and is named.
    const PastedCode refused = ReadPastedCodeWithLanguages(text + "print(x)\r\n", languages);
    // One unreadable line refuses the whole paste: no line is kept.
    EXPECT_TRUE(refused.lines.empty());
    EXPECT_EQ(refused.badLine, 5);
    // Without the languages their lines are not read.
    EXPECT_EQ(ReadPastedCodeWithLanguages(text, {}).badLine, 1);
}

// Lines of a template of several lines do not read back; the refusal says
// so and names the language, where other lines are simply no code of ours.
TEST(PasteWithLanguages, ALineOfAMultiLineTemplateIsSaidToBeOne) {
    const std::vector<CodeLanguage> languages = ShippedLanguages();
    const CodeLanguage* waiting = nullptr;
    for (const CodeLanguage& language : languages) {
        // Keeps the last language whose multi-point template spans several lines; the test needs
        // at least one.
        if (language.multiPointTemplate.find('\n') != std::string::npos) waiting = &language;
    }
    ASSERT_NE(waiting, nullptr);
    CodeLineValues values;
    values.range = "15,74,469,200";
    values.x1 = "15", values.y1 = "74", values.x2 = "469", values.y2 = "200";
    values.firstColour = "8C1414";
    values.offsetColours = "10|10|D73737,107|9|FFFFFF";
    values.similarity = "0.9";
    values.direction = "0";
    const std::string written = LanguageLine(*waiting, false, values);
    // Each of its lines alone, and the whole text.
    std::vector<std::string> lines;
    // Splits on "\r\n", so a template's line breaks must be written as CRLF; the last piece runs
    // to the end of the text.
    for (size_t start = 0; start < written.size();) {
        const size_t end = written.find("\r\n", start);
        lines.push_back(written.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? written.size() : end + 2;
    }
    ASSERT_GE(lines.size(), 3u);
    for (const std::string& line : lines) {
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        const PastedCode pasted = ReadPastedCodeWithLanguages(line, languages);
        if (pasted.badLine == 0) continue;  // the call itself, as a one-line language writes it
        EXPECT_EQ(pasted.multiLineLanguage, waiting->name) << line;
        EXPECT_EQ(PasteRefusalMessage(pasted),
                  "第1行像是语言“" + waiting->name +
                      "”的多行模板写出的代码。只有单行模板的语言写出的代码才能读回，未做任何改动。")
            << line;
    }
    // The whole multi-line text is also blamed on that language, not only its single lines.
    EXPECT_EQ(ReadPastedCodeWithLanguages(written, languages).multiLineLanguage, waiting->name);
    const PastedCode other = ReadPastedCodeWithLanguages("print(x)", languages);
    EXPECT_EQ(other.multiLineLanguage, "");
    // A line no language wrote gets the generic refusal, with no language named.
    EXPECT_EQ(PasteRefusalMessage(other), "第1行不是 Tessel 生成的找色或找图代码，未做任何改动。");
}

// A language's {CLICK} is read with its line, as 乐玩's flag is.
TEST(PasteWithLanguages, ALanguagesClickFlagIsRead) {
    CodeLanguage language = ShippedLanguages()[0];
    language.name = "带点击";
    // A test-only template ending in click={CLICK}, so 假 and 真 in the pasted calls must be read as
    // false and true.
    language.multiPointTemplate = "find({RANGE}, \"{FIRST}\", \"{OFFS}\", {SIM}, {DIR}, click={CLICK})";
    const PastedCode pasted = ReadPastedCodeWithLanguages(
        "find(1,2,3,4, \"FF0000\", \"\", 0.9, 0, click=假)\nfind(1,2,3,4, \"FF0000\", \"\", 0.9, 0, "
        "click=真)",
        {language});
    ASSERT_EQ(pasted.lines.size(), 2u);
    EXPECT_EQ(pasted.lines[0].clickWhenFound, std::optional<bool>(false));
    EXPECT_EQ(pasted.lines[1].clickWhenFound, std::optional<bool>(true));
    // Lines split on a bare "\n" also count, and numbering starts at 1.
    EXPECT_EQ(pasted.lines[1].lineNumber, 2);
}

}  // namespace

namespace {

// "复制全部代码" writes the chosen language, with each entry's name as {NAME}.
TEST(PasteWithLanguages, CopyAllWritesTheChosenLanguage) {
    CodeLanguage language = ShippedLanguages()[0];
    // The template's "\n" comes out as "\r\n" in the copied code.
    language.multiPointTemplate = "# {NAME}\n" + language.multiPointTemplate;
    ActiveCodeSettings active;
    SelectLanguage(language, active);
    LibraryEntry first;
    first.kind = EntryKind::Scheme;
    first.name = "登录 按钮";
    first.range = "1,2,3,4";
    first.colours = "FF0000";
    first.similarity = "0.9";
    first.direction = "0";
    LibraryEntry second = first;
    second.name = "关闭";
    second.colours = "00FF00,1|1|0000FF";
    // Entries are joined by "\r\n" with none after the last, and "00FF00,1|1|0000FF" is split at
    // its first comma into first colour and offsets.
    EXPECT_EQ(AllEntriesCode({first, second}, active),
              "# 登录 按钮\r\nret, x, y = dm.FindMultiColor(1,2,3,4,\"FF0000\",\"\",0.9,0)\r\n"
              "# 关闭\r\nret, x, y = dm.FindMultiColor(1,2,3,4,\"00FF00\",\"1|1|0000FF\",0.9,0)");
}

}  // namespace
