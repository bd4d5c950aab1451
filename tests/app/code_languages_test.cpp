#include "app/code_languages.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(pasted.lines[0].scheme,
              (SchemeCodeFields{"15,74,469,200", "8C1414,10|10|D73737,107|9|FFFFFF", "0.9", "0"}));
    ASSERT_TRUE(pasted.lines[1].isPicture);
    EXPECT_EQ(pasted.lines[1].picture,
              (PictureCodeFields{{"1", "2", "3", "4"}, "确定 按钮", "101010", "0.95", "1"}));
    EXPECT_EQ(pasted.lines[2].scheme, (SchemeCodeFields{"0,0,800,600", "FF0000", "0.9", "0"}));

    // A line no dialect and no language wrote takes nothing and is named.
    const PastedCode refused = ReadPastedCodeWithLanguages(text + "print(x)\r\n", languages);
    EXPECT_TRUE(refused.lines.empty());
    EXPECT_EQ(refused.badLine, 5);
    // Without the languages their lines are not read.
    EXPECT_EQ(ReadPastedCodeWithLanguages(text, {}).badLine, 1);
}

}  // namespace

namespace {

// "复制全部代码" writes the chosen language, with each entry's name as {NAME}.
TEST(PasteWithLanguages, CopyAllWritesTheChosenLanguage) {
    CodeLanguage language = ShippedLanguages()[0];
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
    EXPECT_EQ(AllEntriesCode({first, second}, active),
              "# 登录 按钮\r\nret, x, y = dm.FindMultiColor(1,2,3,4,\"FF0000\",\"\",0.9,0)\r\n"
              "# 关闭\r\nret, x, y = dm.FindMultiColor(1,2,3,4,\"00FF00\",\"1|1|0000FF\",0.9,0)");
}

}  // namespace
