/*
 * Tests the reader that turns pasted script lines calling FindMultiColor, FindPic and their 乐玩
 * counterparts back into the text fields of a colour scheme or a picture search. Fixed lines check
 * the accepted forms, spacing, case, names and refusals. ReadPastedCode is checked to keep every
 * line or none, to give the first bad line's number, and to report 乐玩 click flags that differ from
 * the settings. A seeded random round trip generates lines under random settings, loosens their
 * spacing and reads them back. A last test writes library entries and reads them into entries
 * again.
 */
#include "library/code_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "colour/code_gen.h"
#include "colour/colour_table.h"
#include "imagesearch/image_search.h"

namespace {

// Aggregate order is range, colours, similarity, direction; the range is one comma-joined string.
SchemeCodeFields SchemeFields(const char* range, const char* colours, const char* similarity,
                              const char* direction) {
    return {range, colours, similarity, direction};
}

// The picture range stays as four separate edits, so empty or decimal ones can be compared as
// typed.
PictureCodeFields PictureFields(std::array<std::string, 4> range, const char* name, const char* delta,
                                const char* similarity, const char* direction) {
    return {std::move(range), name, delta, similarity, direction};
}

TEST(ReadCodeLine, ReadsEveryPatternOfBothPages) {
    // The reader joins the first colour and the offset list with a comma into one colours string,
    // and drops blanks from the range.
    const SchemeCodeFields scheme = SchemeFields("0,0,800,600", "FF0000,5|-3|00FF00", "0.9", "0");
    const SchemeCodeFields single = SchemeFields("-5,10,20,30", "123ABC", "1.0", "3");
    const char* schemeLines[] = {
        // 易语言 and 按键, with and without a result
        "dm_ret = dm.FindMultiColor(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0,intX,intY)",
        "dm.FindMultiColor(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0,intX,intY)",
        // 乐玩, both click flags
        "局_返回 = 乐玩.图色_找色多点(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0,intX,intY,0,真,0,0,0)",
        "乐玩.图色_找色多点(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0,x,y,0,假,0,0,0)",
        // blanks and tabs between the pieces, a script's indent, a case-blind method
        "\t  r\t=\tdm . FindMultiColor ( 0, 0 ,800,\t600 , \"FF0000\" ,\"5|-3|00FF00\", 0.9 , 0 , intX , "
        "intY )  ",
        "dm.findmulticolor(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0,intX,intY)",
        // any names
        "结果 变量 = 对象.子对象.FindMultiColor(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0,坐标X,坐标Y)",
        // empty names, as the settings allow
        " = .FindMultiColor(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0,,)",
    };
    // Every form, whatever its dialect, result name, object path, spacing or method case, must
    // read to the same fields.
    for (const char* line : schemeLines) {
        const auto read = ReadCodeLine(line);
        ASSERT_TRUE(read) << line;
        EXPECT_FALSE(read->isPicture) << line;
        EXPECT_EQ(read->scheme, scheme) << line;
    }
    // An empty offset list leaves colours as just the first colour, with no trailing comma, and
    // negative range numbers are kept.
    const auto one = ReadCodeLine("dm.FindMultiColor(-5,10,20,30,\"123ABC\",\"\",1.0,3,intX,intY)");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->scheme, single);

    // The picture name is expected without its ".bmp".
    const PictureCodeFields picture = PictureFields({"0", "0", "1920", "1080"}, "按钮", "101010", "0.9", "0");
    const char* pictureLines[] = {
        "dm_ret = dm.FindPic(0,0,1920,1080,\"按钮.bmp\",\"101010\",0.9,0,intX,intY)",
        "dm.FindPic(0,0,1920,1080,\"按钮.bmp\",\"101010\",0.9,0,intX,intY)",
        "局_返回 = 乐玩.图色_找图(0,0,1920,1080,\"按钮.bmp\",\"101010\",0.9,0,intX,intY,,,真,,,,)",
        "乐玩.图色_找图(0,0,1920,1080,\"按钮.bmp\",\"101010\",0.9,0,intX,intY,,,假,,,,)",
        "  ret =  dm.FindPic( 0 ,\t0, 1920 ,1080 , \"按钮.bmp\" , \"101010\" , 0.9 , 0 , intX , intY )",
        "乐玩 . 图色_找图 (0,0,1920,1080,\"按钮.bmp\",\"101010\",0.9,0,intX,intY, , ,真, , , , )",
    };
    for (const char* line : pictureLines) {
        const auto read = ReadCodeLine(line);
        ASSERT_TRUE(read) << line;
        EXPECT_TRUE(read->isPicture) << line;
        EXPECT_EQ(read->picture, picture) << line;
    }
    // The edits as typed, an empty delta, a name without ".bmp".
    const auto typed = ReadCodeLine("dm.FindPic(,10.5,,7,\"logo\",\"\",,,intX,intY)");
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->picture, PictureFields({"", "10.5", "", "7"}, "logo", "", "", ""));
}

TEST(ReadCodeLine, RefusesWhatIsNoLineOfTessels) {
    // Each line must be refused. The list covers a wrong argument count, broken quoting, a list
    // where a single colour belongs, a quoted number, 乐玩 fixed arguments that differ, and an
    // unknown method.
    const char* lines[] = {
        "",
        "hello",
        "dm.FindMultiColor",
        "FindMultiColor(0,0,800,600,\"FF0000\",\"\",0.9,0,intX,intY)",             // no object call
        "dm.FindMultiColor(0,0,800,600,\"FF0000\",\"\",0.9,0,intX)",               // an argument short
        "dm.FindMultiColor(0,0,800,600,\"FF0000\",\"\",0.9,0,intX,intY,z)",        // one too many
        "dm.FindMultiColor(0,0,800,600,\"FF0000,\"\",0.9,0,intX,intY)",            // a quote left open
        "dm.FindMultiColor(0,0,800,600,FF0000,\"\",0.9,0,intX,intY)",              // colour not quoted
        "dm.FindMultiColor(0,0,800,600,\"\",\"\",0.9,0,intX,intY)",                // no first colour
        "dm.FindMultiColor(0,0,800,600,\"FF0000,1|1|000000\",\"\",0.9,0,x,y)",     // a list where the first
                                                                                   // colour goes
        "dm.FindMultiColor(0,0,800,600,\"FF0000\",\"1|1|000000,\",0.9,0,x,y)",     // an empty element
        "dm.FindMultiColor(0,,800,600,\"FF0000\",\"\",0.9,0,intX,intY)",           // a range number missing
        "dm.FindMultiColor(0,0,800,600,\"FF0000\",\"\",0.9,0,intX,intY);",         // more after the call
        "dm.FindMultiColor(0,0,800,600,\"FF0000\",\"\",\"0.9\",0,intX,intY)",      // similarity quoted
        "乐玩.图色_找色多点(0,0,800,600,\"FF0000\",\"\",0.9,0,x,y,0,也许,0,0,0)",  // no flag
        "乐玩.图色_找色多点(0,0,800,600,\"FF0000\",\"\",0.9,0,x,y,1,真,0,0,0)",    // tail changed
        "乐玩.图色_找图(0,0,1,1,\"a.bmp\",\"\",0.9,0,x,y,,,真,,,)",                // tail short
        "dm.FindPic(0,0,1,1,\"\",\"\",0.9,0,x,y)",                                 // no picture
        "\"dm\".FindPic(0,0,1,1,\"a.bmp\",\"\",0.9,0,x,y)",
        "dm.FindColor(0,0,1,1,\"a.bmp\",\"\",0.9,0,x,y)",
    };
    for (const char* line : lines) EXPECT_FALSE(ReadCodeLine(line)) << line;
}

// The text ends lines with both CRLF and LF; empty and blank-only lines are skipped, and the last
// line has no line end.
TEST(ReadPastedCode, TakesEveryLineOrNone) {
    const std::string text =
        "\r\n"
        "dm.FindMultiColor(1,2,3,4,\"AAAAAA\",\"\",0.9,0,x,y)\r\n"
        "   \r\n"
        "dm.FindPic(0,0,9,9,\"p.bmp\",\"000000\",0.8,1,x,y)\n"
        "\tr = dm.FindMultiColor(5,6,7,8,\"BBBBBB\",\"1|1|CCCCCC\",0.7,2,x,y)";
    const PastedCode pasted = ReadPastedCode(text);
    // A badLine of 0 means no line was refused.
    EXPECT_EQ(pasted.badLine, 0);
    ASSERT_EQ(pasted.lines.size(), 3u);
    EXPECT_EQ(pasted.lines[0].scheme.range, "1,2,3,4");
    EXPECT_TRUE(pasted.lines[1].isPicture);
    EXPECT_EQ(pasted.lines[2].scheme.colours, "BBBBBB,1|1|CCCCCC");
    EXPECT_TRUE(PasteRefusalMessage(pasted).empty());

    const PastedCode bad = ReadPastedCode(text + "\n// a comment\n");
    EXPECT_EQ(bad.badLine, 6);
    EXPECT_TRUE(bad.lines.empty());
    // rfind with position 0 only matches at the start, so this checks that the message begins with
    // the line number.
    EXPECT_EQ(PasteRefusalMessage(bad).rfind("第6行", 0), 0u);
    // Text with nothing but blanks and line ends gives the fixed no-code message instead of a line
    // number.
    EXPECT_EQ(PasteRefusalMessage(ReadPastedCode(" \r\n\t")), kNoCodeMessage);
}

// A 乐玩 line's "找到点击" is read with it; where it differs from the flag the
// next copy writes, the author is told which lines and where to set it.
TEST(ReadPastedCode, TheClickFlagIsReadAndADifferentOneIsSaid) {
    const std::string text =
        "乐玩.图色_找色多点(0,0,800,600,\"FF0000\",\"\",0.9,0,x,y,0,假,0,0,0)\r\n"
        "dm.FindMultiColor(1,2,3,4,\"AAAAAA\",\"\",0.9,0,x,y)\r\n"
        "\r\n"
        "乐玩.图色_找图(0,0,1920,1080,\"按钮.bmp\",\"101010\",0.9,0,intX,intY,,,真,,,,)\r\n"
        "乐玩.图色_找色多点(0,0,800,600,\"FF0000\",\"\",0.9,0,x,y,0,假,0,0,0)\r\n";
    // Only 乐玩 lines carry "找到点击"; a dm line leaves it unset.
    const PastedCode pasted = ReadPastedCode(text);
    ASSERT_EQ(pasted.lines.size(), 4u);
    EXPECT_EQ(pasted.lines[0].clickWhenFound, std::optional<bool>(false));
    EXPECT_EQ(pasted.lines[1].clickWhenFound, std::nullopt);
    EXPECT_EQ(pasted.lines[2].clickWhenFound, std::optional<bool>(true));
    // The fourth line read reports 5, because the blank line between counts toward the numbering.
    EXPECT_EQ(pasted.lines[3].lineNumber, 5);
    EXPECT_EQ(ClickFlagNotice(pasted, true),
              "第1、5行的“找到点击”是“假”，表格和方案库不保存这个开关：复制代码时会按当前的代码设置写“真”。"
              "要写“假”，请在菜单的“代码设置”中取消乐玩的“找到点击”。");
    EXPECT_EQ(ClickFlagNotice(pasted, false),
              "第4行的“找到点击”是“真”，表格和方案库不保存这个开关：复制代码时会按当前的代码设置写“假”。"
              "要写“真”，请在菜单的“代码设置”中勾选乐玩的“找到点击”。");
    // Without any 乐玩 line there is no flag to differ, so the notice is empty.
    EXPECT_EQ(ClickFlagNotice(ReadPastedCode("dm.FindMultiColor(1,2,3,4,\"AAAAAA\",\"\",0.9,0,x,y)"), true),
              "");
    // Many lines: the first five are named.
    std::string many;
    for (int i = 0; i < 7; ++i) many += "乐玩.图色_找色多点(0,0,8,6,\"FF0000\",\"\",0.9,0,x,y,0,假,0,0,0)\n";
    // Seven differing lines: only the first five are listed, followed by "等行".
    EXPECT_EQ(ClickFlagNotice(ReadPastedCode(many), true).rfind("第1、2、3、4、5 等行", 0), 0u);
}

// ---- Randomised round trip -------------------------------------------------------

std::string RandomName(std::mt19937& random) {
    // What a name in the code settings may well be: letters of any script,
    // digits, "_", ".", blanks; sometimes nothing.
    static constexpr const char* kPieces[] = {"a", "Z", "_",    "7",  "返回", "对象",
                                              ".", " ", "乐玩", "dm", "𠀀"};
    std::string name;
    // Zero to four pieces, so an empty name comes up about one time in five.
    const int length = static_cast<int>(random() % 5);
    // Pieces mix one-byte ASCII with multi-byte UTF-8 characters, including a four-byte one, so
    // the reader's name handling must not split characters.
    for (int i = 0; i < length; ++i) name += kPieces[random() % std::size(kPieces)];
    return name;
}

ActiveCodeSettings RandomSettings(std::mt19937& random) {
    ActiveCodeSettings active;
    const char* dialects[] = {kDialectYiyuyan, kDialectAnjian, kDialectLewan};
    active.dialect = dialects[random() % 3];
    active.hasReturn = random() % 2 == 0;
    active.returnName = RandomName(random);
    active.objectName = RandomName(random);
    active.returnX = RandomName(random);
    active.returnY = RandomName(random);
    active.clickWhenFound = random() % 2 == 0;
    return active;
}

std::string RandomColour(std::mt19937& random) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string colour;
    for (int i = 0; i < 6; ++i) colour += kHex[random() % 16];
    return colour;
}

std::string RandomNumber(std::mt19937& random, int low, int high) {
    // Inclusive bounds. Example: low -50, high 2000 gives 2051 possible values, from -50 up to
    // 2000.
    return std::to_string(low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1)));
}

// Blanks and tabs put at random after every comma and around "=", "." and
// "(": a line as an author may have reformatted it in a script.
std::string Loosen(const std::string& line, std::mt19937& random) {
    std::string out;
    // Text inside quotes is never loosened, since a blank there would change a colour or a file
    // name.
    bool inQuotes = false;
    for (char c : line) {
        if (c == '"') inQuotes = !inQuotes;
        const bool spot = !inQuotes && (c == ',' || c == '(' || c == '=');
        if (spot && random() % 2 == 0) out += random() % 2 == 0 ? " " : "\t";
        out += c;
        if (spot && random() % 2 == 0) out += random() % 2 == 0 ? "\t" : "  ";
    }
    // An optional leading tab stands for a script's indent, and an optional trailing blank for
    // loose line ends.
    return (random() % 2 == 0 ? "\t" : "") + out + (random() % 2 == 0 ? " " : "");
}

TEST(ReadCodeLine, EveryGeneratedLineReadsBackToItsFields) {
    // The fixed seed makes every run draw the same lines, so a failure repeats.
    std::mt19937 random(2026);
    for (int round = 0; round < 3000; ++round) {
        const ActiveCodeSettings active = RandomSettings(random);
        // The expected similarity is the exact generated text, for example "0.7" from 7, so the
        // reader must return it unnormalised.
        const std::string similarity = "0." + RandomNumber(random, 0, 99);
        const std::string direction = RandomNumber(random, 0, 8);
        // Even rounds test scheme lines and odd rounds test picture lines.
        if (round % 2 == 0) {
            SchemeCodeFields fields;
            fields.range = RandomNumber(random, -50, 2000) + "," + RandomNumber(random, -50, 2000) + "," +
                           RandomNumber(random, 0, 4000) + "," + RandomNumber(random, 0, 4000);
            fields.colours = RandomColour(random);
            // Zero to five offset points, each appended as ",dx|dy|colour": the same comma form
            // the reader returns.
            const int points = static_cast<int>(random() % 6);
            for (int i = 0; i < points; ++i) {
                fields.colours += "," + RandomNumber(random, -99, 99) + "|" + RandomNumber(random, -99, 99) +
                                  "|" + RandomColour(random);
            }
            fields.similarity = similarity;
            fields.direction = direction;
            const auto line = GenerateSchemeCode(active, fields.range, fields.colours, similarity, direction);
            ASSERT_TRUE(line && !line->empty());
            // Both the generated line and a loosened copy of it must read back to the same fields.
            for (const std::string& form : {*line, Loosen(*line, random)}) {
                const auto read = ReadCodeLine(form);
                ASSERT_TRUE(read) << form;
                ASSERT_FALSE(read->isPicture) << form;
                EXPECT_EQ(read->scheme, fields) << form;
            }
        } else {
            PictureCodeFields fields;
            for (std::string& edit : fields.rangeEdits) edit = RandomNumber(random, -10, 3000);
            // The fixed "图" and number keep the name from ever being empty, and an empty picture
            // name is refused by the reader.
            fields.name = RandomName(random) + "图" + RandomNumber(random, 0, 99);
            // About a third of the deltas are empty, which the reader must keep as empty.
            fields.delta = random() % 3 == 0 ? "" : RandomColour(random);
            fields.similarity = similarity;
            fields.direction = direction;
            ImageSearchSummary summary;
            // The generator gets the range already joined, while the expected fields hold the four
            // edits, so the reader must split the range back into them.
            summary.range = JoinRangeEdits(fields.rangeEdits[0], fields.rangeEdits[1], fields.rangeEdits[2],
                                           fields.rangeEdits[3]);
            summary.picture = PictureLabelText(fields.name);
            summary.delta = fields.delta;
            summary.similarity = similarity;
            summary.direction = direction;
            const auto line = GenerateImageSearchCode(active, fields.name, summary);
            ASSERT_TRUE(line && !line->empty());
            for (const std::string& form : {*line, Loosen(*line, random)}) {
                const auto read = ReadCodeLine(form);
                ASSERT_TRUE(read) << form;
                ASSERT_TRUE(read->isPicture) << form;
                EXPECT_EQ(read->picture, fields) << form;
            }
        }
    }
}

TEST(EntryCodeLine, TheLibrarysLinesReadBackIntoItsEntries) {
    LibraryEntry scheme;
    scheme.name = "甲";
    scheme.range = "1,2,3,4";
    scheme.colours = "ABCDEF,1|2|000000";
    scheme.similarity = "0.95";
    scheme.direction = "0";
    LibraryEntry picture;
    picture.kind = EntryKind::Picture;
    picture.name = "a/b";
    // The file name is derived from the entry name, and the check at the end compares it with the
    // name read back plus ".bmp".
    picture.pictureFile = PictureFileName(picture.name);
    picture.range = "0,0,100,100";
    picture.delta = "050505";
    picture.similarity = "0.9";
    picture.direction = "2";
    LibraryEntry empty;  // a scheme with no points yet makes no line
    empty.name = "空";
    empty.range = "1,2,3,4";

    ActiveCodeSettings active;
    active.dialect = kDialectLewan;
    active.hasReturn = true;
    active.returnName = "局_返回";
    active.objectName = "乐玩";
    active.returnX = "intX";
    active.returnY = "intY";
    // The colours string is split at its first comma into the first colour and the offset list,
    // and the fixed 乐玩 tail carries 假 as its click flag.
    EXPECT_EQ(EntryCodeLine(scheme, active),
              "局_返回 = 乐玩.图色_找色多点(1,2,3,4,\"ABCDEF\",\"1|2|000000\",0.95,0,intX,intY,0,假,0,0,0)");
    EXPECT_FALSE(EntryCodeLine(empty, active));
    // A text entry: SetDict with its file, then its Ocr (乐玩's names).
    LibraryEntry text;
    text.kind = EntryKind::Text;
    text.name = "数字";
    text.range = "36,94,79,106";
    text.colours = "1428A0-101010";
    text.similarity = "1.0";
    text.dictFile = "数字.txt";
    // A text entry gives two statements joined by CRLF: the dictionary set-up first, then the
    // recognition call with the result assigned.
    EXPECT_EQ(
        EntryCodeLine(text, active),
        "乐玩.文字_设置字库(0,\"数字.txt\")\r\n局_返回 = 乐玩.文字_识别(36,94,79,106,\"1428A0-101010\",1.0)");
    text.dictFile.clear();
    // Without a dictionary file a text entry makes no line at all.
    EXPECT_FALSE(EntryCodeLine(text, active));

    // AllEntriesCode skips the empty scheme, so only the scheme and the picture lines come back,
    // in entry order.
    const std::string all = AllEntriesCode({scheme, empty, picture}, active);
    const PastedCode pasted = ReadPastedCode(all);
    ASSERT_EQ(pasted.lines.size(), 2u);
    const LibraryEntry schemeBack = EntryFromCode(pasted.lines[0]);
    EXPECT_EQ(schemeBack.range, scheme.range);
    EXPECT_EQ(schemeBack.colours, scheme.colours);
    EXPECT_EQ(schemeBack.similarity, scheme.similarity);
    const LibraryEntry pictureBack = EntryFromCode(pasted.lines[1]);
    EXPECT_EQ(pictureBack.kind, EntryKind::Picture);
    // The name read back lacks ".bmp", so adding it must give the entry's picture file again.
    EXPECT_EQ(pictureBack.name + ".bmp", picture.pictureFile);
    EXPECT_EQ(pictureBack.range, picture.range);
    EXPECT_EQ(pictureBack.delta, picture.delta);
    EXPECT_EQ(pictureBack.direction, picture.direction);
}

}  // namespace
