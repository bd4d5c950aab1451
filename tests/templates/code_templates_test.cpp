/*
 * Tests the code generator and the templates file: centre offsets from colour schemes and picture
 * sizes, exact lines from the shipped Python, AutoHotkey and Python wait-loop languages and from a
 * dialect, checks on user languages, saving and loading the templates file, reading generated
 * lines back, and that random Python output compiles. Shipped and Active turn a shipped language
 * name into the ActiveCodeSettings that GenerateSchemeCode and GenerateImageSearchCode take. The
 * file tests use one temporary folder per test, removed in SetUp. The compile test needs python3
 * and is skipped without it.
 */
#include "templates/code_templates.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "imagesearch/image_search.h"
#include "platform/file_io.h"

namespace {

// Looks the language up by name; a missing name records a non-fatal failure and returns the first
// shipped language, so the test goes on.
CodeLanguage Shipped(std::string_view name) {
    const std::vector<CodeLanguage> shipped = ShippedLanguages();
    for (const CodeLanguage& language : shipped) {
        if (language.name == name) return language;
    }
    ADD_FAILURE() << "no shipped language " << name;
    return shipped.front();
}

// A fresh ActiveCodeSettings filled from one language by SelectLanguage.
ActiveCodeSettings Active(const CodeLanguage& language) {
    ActiveCodeSettings active;
    SelectLanguage(language, active);
    return active;
}

// A scheme's centre is the middle of the box around the find point (0,0) and each dx|dy offset,
// rounded down: "11|-3" gives x 0..11 → 5.5 → 5 and y −3..0 → −1.5 → −2.
TEST(CentreOffsets, OfSchemesAndPictures) {
    struct SchemeCase {
        const char* offsets;
        std::int32_t x;
        std::int32_t y;
    };
    const SchemeCase schemes[] = {
        {"", 0, 0},  // one point: the find itself
        {"10|10|D73737", 5, 5},
        {"11|-3|00FF00", 5, -2},                   // -1.5 rounds down
        {"-7|0|00FF00,2|9|0000FF", -3, 4},         // box -7..2 × 0..9
        {"5|-3|00FF00-101010,-2|7|0000FF", 1, 2},  // colour tolerances ignored
        {"FF0000,3|3", 0, 0},                      // no dx|dy|colour element
    };
    for (const SchemeCase& c : schemes) {
        const CentreOffset centre = SchemeCentreOffset(c.offsets);
        EXPECT_EQ(centre.x, c.x) << c.offsets;
        EXPECT_EQ(centre.y, c.y) << c.offsets;
    }
    // A picture's centre is its middle pixel, the left or upper one when the size is even: 10 wide
    // gives 4, 11 high gives 5, and sizes 1 and 0 give 0.
    EXPECT_EQ(PictureCentreOffset(10, 11).x, 4);
    EXPECT_EQ(PictureCentreOffset(10, 11).y, 5);
    EXPECT_EQ(PictureCentreOffset(1, 1).x, 0);
    EXPECT_EQ(PictureCentreOffset(0, 0).y, 0);
}

// The colour list goes in whole and comes out split into the first colour and the offsets.
// hasReturn turns Python's "ret" into "_" and drops AutoHotkey's assignment. The wait form clicks
// at the scheme's centre: box x 0..107 → 53, y 0..10 → 5.
TEST(LanguageCode, TheShippedExamplesForARowAndAPicture) {
    struct Case {
        const char* language;
        bool hasReturn;
        const char* schemeLine;
        const char* pictureLine;
    };
    const Case cases[] = {
        {kPythonLanguage, true,
         "ret, x, y = dm.FindMultiColor(15,74,469,200,\"8C1414\",\"10|10|D73737,107|9|FFFFFF\",0.9,0)",
         "ret, x, y = dm.FindPic(0,0,800,600,\"button.bmp\",\"101010\",0.9,0)"},
        {kPythonLanguage, false,
         "_, x, y = dm.FindMultiColor(15,74,469,200,\"8C1414\",\"10|10|D73737,107|9|FFFFFF\",0.9,0)",
         "_, x, y = dm.FindPic(0,0,800,600,\"button.bmp\",\"101010\",0.9,0)"},
        {kAutoHotkeyLanguage, true,
         "ret := dm.FindMultiColor(15,74,469,200,\"8C1414\",\"10|10|D73737,107|9|FFFFFF\",0.9,0,&x,&y)",
         "ret := dm.FindPic(0,0,800,600,\"button.bmp\",\"101010\",0.9,0,&x,&y)"},
        {kAutoHotkeyLanguage, false,
         "dm.FindMultiColor(15,74,469,200,\"8C1414\",\"10|10|D73737,107|9|FFFFFF\",0.9,0,&x,&y)",
         "dm.FindPic(0,0,800,600,\"button.bmp\",\"101010\",0.9,0,&x,&y)"},
        {kPythonWaitLanguage, true,
         "import time\r\n"
         "deadline = time.time() + 10\r\n"
         "while True:\r\n"
         "    ret, x, y = dm.FindMultiColor(15,74,469,200,\"8C1414\",\"10|10|D73737,107|9|FFFFFF\",0.9,0)\r\n"
         "    if x >= 0 and y >= 0:\r\n"
         "        dm.MoveTo(x + 53, y + 5)\r\n"
         "        dm.LeftClick()\r\n"
         "        break\r\n"
         "    if time.time() > deadline:\r\n"
         "        break\r\n"
         "    time.sleep(0.2)",
         nullptr},
    };
    for (const Case& c : cases) {
        CodeLanguage language = Shipped(c.language);
        // hasReturn is changed on the copy before Active, so SelectLanguage sees the changed
        // value.
        language.hasReturn = c.hasReturn;
        const ActiveCodeSettings active = Active(language);
        EXPECT_EQ(GenerateSchemeCode(active, "15,74,469,200", "8C1414,10|10|D73737,107|9|FFFFFF", "0.9", "0"),
                  c.schemeLine);
        // The wait case has no expected picture line; its picture output is checked after the
        // loop.
        if (c.pictureLine) {
            EXPECT_EQ(GenerateImageSearchCode(active, "button",
                                              {"0,0,800,600", "button.bmp", "101010", "0.9", "0"}, {20, 10}),
                      c.pictureLine);
        }
    }
    // The picture's centre from the find: a 20 × 10 picture is clicked at +9,+4.
    const std::string wait = *GenerateImageSearchCode(
        Active(Shipped(kPythonWaitLanguage)), "b", {"0,0,800,600", "b.bmp", "101010", "0.9", "0"}, {20, 10});
    EXPECT_NE(wait.find("dm.MoveTo(x + 9, y + 4)\r\n"), std::string::npos) << wait;
}

TEST(LanguageCode, TheDialectsLinesStayTheirOwn) {
    // Choosing a dialect after a language drops the language's templates.
    AppSettings settings;
    // The dialect's fields show up in the expected line below: result name "dm_ret", object "dm",
    // and X and Y names passed last.
    settings.anjian = {"按键", "dm_ret", true, "dm", "intX", "intY"};
    ActiveCodeSettings active = Active(Shipped(kPythonLanguage));
    ASSERT_TRUE(SelectDialectFrom(settings, 1, active));
    // Selecting the dialect clears the author line that the language had set.
    EXPECT_FALSE(active.authorLine);
    EXPECT_EQ(GenerateSchemeCode(active, "0,0,800,600", "FF0000,5|-3|00FF00", "0.9", "0"),
              "dm_ret = dm.FindMultiColor(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0,intX,intY)");
    // An unknown dialect without templates still gives the empty text.
    ActiveCodeSettings unknown;
    unknown.dialect = "Lua";
    // A dialect that has no templates gives an empty string, not nullopt; nullopt is kept for a
    // missing range or picture, as below.
    EXPECT_EQ(GenerateSchemeCode(unknown, "0,0,1,1", "FF0000", "0.9", "0"), "");
    // A language's line keeps the library entry's name and the preconditions.
    CodeLanguage named = Shipped(kPythonLanguage);
    // The template's LF becomes CR LF in the output, and {X1} from the range "1.7,2,3,4" is
    // written as 1.
    named.multiPointTemplate = "# {NAME}\n{O}.f({X1},{Y2})";
    EXPECT_EQ(GenerateSchemeCode(Active(named), "1.7,2,3,4", "FF0000", "1", "0", "登录 按钮"),
              "# 登录 按钮\r\ndm.f(1,4)");
    // An empty range gives no code, and so does an empty picture description.
    EXPECT_EQ(GenerateSchemeCode(Active(named), "", "FF0000", "1", "0"), std::nullopt);
    EXPECT_EQ(GenerateImageSearchCode(Active(named), "", {}), std::nullopt);
}

// Each refused case names part of the expected message and the field the problem is put on.
// Template problems give the language, the template, and the line and column of the fault, e.g.
// the unclosed brace at column 3 of "f({RANGE)".
TEST(LanguageChecks, RefuseBadNamesAndTemplates) {
    struct Case {
        const char* name;
        const char* multiPoint;
        const char* picture;
        const char* messagePart;  // nullptr: accepted
        LanguageProblem::Field field;
    };
    const Case cases[] = {
        {"Lua", "f({RANGE})", "g({PIC})", nullptr, LanguageProblem::Field::Name},
        {"", "f()", "g()", "名称不能为空", LanguageProblem::Field::Name},
        {"a\nb", "f()", "g()", "不能换行", LanguageProblem::Field::Name},
        {"按键", "f()", "g()", "与自带的方言重名", LanguageProblem::Field::Name},
        {"Python", "f()", "g()", "重复", LanguageProblem::Field::Name},
        {"Lua", "f({RANGE)", "g()", "“Lua”的多点找色模板第1行第3列：大括号没有闭合",
         LanguageProblem::Field::MultiPoint},
        {"Lua", "f()", "g()\n{FIRST}", "“Lua”的找图模板第2行第1列：{FIRST}只能用在多点找色模板中",
         LanguageProblem::Field::Picture},
    };
    const CodeLanguage python = Shipped(kPythonLanguage);  // the list it must not repeat
    for (const Case& c : cases) {
        CodeLanguage language;
        language.name = c.name;
        language.multiPointTemplate = c.multiPoint;
        language.pictureTemplate = c.picture;
        const auto problem = CheckLanguage(language, {&python});
        if (!c.messagePart) {
            // The message after << is only evaluated when the assertion fails, and then problem
            // holds a value.
            EXPECT_FALSE(problem) << problem->message;
            continue;
        }
        ASSERT_TRUE(problem) << c.name << c.multiPoint << c.picture;
        EXPECT_NE(problem->message.find(c.messagePart), std::string::npos) << problem->message;
        EXPECT_EQ(problem->field, c.field) << problem->message;
    }
    // The shipped set passes as a whole; a copy of its first language appended at the end is
    // refused, and the index points at the later copy.
    EXPECT_FALSE(CheckLanguages(ShippedLanguages()));
    std::vector<CodeLanguage> twice = ShippedLanguages();
    twice.push_back(twice[0]);
    const auto problem = CheckLanguages(twice);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->index, twice.size() - 1);
}

// Each test gets its own folder named after the test under the gtest temp directory; SetUp removes
// any leftover with a shell rm and does not create it.
class TemplateFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = ::testing::TempDir() + "代码模板测试_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::system(("rm -rf '" + folder_ + "'").c_str());
    }
    // Defaults to the templates file inside the test's folder.
    std::string Path(const char* name = kTemplatesFileName) const { return folder_ + name; }
    std::string folder_;
};

TEST_F(TemplateFileTest, RoundTripOfEveryField) {
    CodeLanguage odd;
    // A double quote, a backslash and a character outside the BMP (4 bytes in UTF-8) in the name,
    // a tab in the result name, doubled braces and an empty picture template must all come back
    // unchanged.
    odd.name = "C# \"脚本\" \\ 𝄞";
    odd.hasReturn = false;
    odd.returnName = "r\tx";
    odd.objectName = "对象";
    odd.returnX = "px";
    odd.returnY = "py";
    odd.multiPointTemplate = "var {X} = 0;\n{O}.FindMultiColor({RANGE}, out {X}, out {Y}); // {{ }}";
    odd.pictureTemplate = "";
    std::vector<CodeLanguage> languages = ShippedLanguages();
    languages.push_back(odd);
    ASSERT_TRUE(SaveTemplateFile(folder_, languages));  // makes the folder
    const TemplateFileLoad load = LoadTemplateFile(folder_);
    EXPECT_TRUE(load.fromFile);
    EXPECT_TRUE(load.message.empty());
    EXPECT_EQ(load.languages, languages);
    // Replaced as a whole by the next save.
    ASSERT_TRUE(SaveTemplateFile(folder_, {odd}));
    EXPECT_EQ(LoadTemplateFile(folder_).languages, std::vector<CodeLanguage>{odd});
}

TEST_F(TemplateFileTest, WithoutAFileTheShippedExamplesAndNothingWritten) {
    const TemplateFileLoad load = LoadTemplateFile(folder_);
    EXPECT_FALSE(load.fromFile);
    EXPECT_TRUE(load.message.empty());
    EXPECT_EQ(load.languages, ShippedLanguages());
    // Loading with no file falls back to the shipped languages and creates no file.
    EXPECT_FALSE(FileExistsAt(Path()));
}

TEST_F(TemplateFileTest, AnUnreadableFileIsKeptUnderANewName) {
    const char* broken[] = {
        "{\"version\":1,\"languages\":[{\"name\":\"Lua\"",           // cut off
        "[]",                                                        // not an object
        "{\"version\":2,\"languages\":[]}",                          // a later format
        "{\"version\":1,\"languages\":[{\"multiPoint\":\"f()\"}]}",  // a language without a name
    };
    ASSERT_TRUE(EnsureDirectoryAt(folder_));
    // The first unreadable file is moved to the name without a number; later ones get 2, 3 and so
    // on, and each load's message names where the file went.
    std::string expectedAside = Path("代码模板.无法读取.json");
    int n = 1;
    for (const char* text : broken) {
        ASSERT_TRUE(WriteWholeFileAtomic(Path(), text));
        const TemplateFileLoad load = LoadTemplateFile(folder_);
        EXPECT_FALSE(load.fromFile);
        EXPECT_FALSE(load.saveRefused);
        EXPECT_EQ(load.languages, ShippedLanguages());
        EXPECT_NE(load.message.find(expectedAside), std::string::npos) << load.message;
        // The unreadable file no longer stands under the templates file name after the load.
        EXPECT_FALSE(FileExistsAt(Path()));
        EXPECT_EQ(ReadWholeFile(expectedAside), text);  // nothing lost, earlier ones not overwritten
        expectedAside = Path(("代码模板.无法读取" + std::to_string(++n) + ".json").c_str());
    }
}

// Each shipped language, with and without a result, generates a line that is read back against the
// whole shipped list; the multi-line wait form must not read back, and its picture line is not
// checked. The picture name contains a space.
TEST(LanguageReadBack, TheShippedOneLineFormsReadBackAndTheWaitFormDoesNot) {
    const std::vector<CodeLanguage> languages = ShippedLanguages();
    for (const CodeLanguage& language : languages) {
        for (bool hasReturn : {true, false}) {
            CodeLanguage variant = language;
            variant.hasReturn = hasReturn;
            const ActiveCodeSettings active = Active(variant);
            const std::string scheme =
                *GenerateSchemeCode(active, "1,2,3,4", "FF0000,-1|2|00FF00", "0.8", "2");
            const std::string picture =
                *GenerateImageSearchCode(active, "a b", {"5,6,7,8", "a b.bmp", "202020", "1", "1"});
            const auto schemeBack = ReadBackWithLanguages(scheme, languages);
            const auto pictureBack = ReadBackWithLanguages(picture, languages);
            if (language.name == kPythonWaitLanguage) {
                EXPECT_FALSE(schemeBack) << scheme;
                continue;
            }
            ASSERT_TRUE(schemeBack) << scheme;
            EXPECT_EQ(schemeBack->kind, CodeKind::MultiPoint);
            EXPECT_EQ(schemeBack->range, "1,2,3,4");
            EXPECT_EQ(schemeBack->colourList, "FF0000,-1|2|00FF00");
            EXPECT_EQ(schemeBack->similarity, "0.8");
            EXPECT_EQ(schemeBack->direction, "2");
            ASSERT_TRUE(pictureBack) << picture;
            EXPECT_EQ(pictureBack->kind, CodeKind::Picture);
            EXPECT_EQ(pictureBack->range, "5,6,7,8");
            EXPECT_EQ(pictureBack->picture, "a b.bmp");
            EXPECT_EQ(pictureBack->delta, "202020");
        }
    }
    // A line that no template could have written reads back as nothing.
    EXPECT_FALSE(ReadBackWithLanguages("print('hello')", languages));
}

// A random row as the table holds it: a range, a first colour and offset
// points with negative offsets and colour tolerances.
struct RandomRow {
    std::string range;
    std::string colourList;
    std::string similarity;
    std::string direction;
};

// x1 and y1 fall in 0..500 and x2 and y2 in 500..3000, so the range is never reversed. One colour
// in four gets a tolerance of up to 303030, and 0 to 6 offsets range over −80..80. Similarities
// include forms like ".8" and "1.0".
RandomRow MakeRandomRow(std::mt19937& random) {
    auto number = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto colour = [&] {
        char text[8];
        // Eight bytes hold six hex digits plus the terminating NUL.
        std::snprintf(text, sizeof text, "%06X", number(0, 0xFFFFFF));
        std::string result = text;
        if (number(0, 3) == 0) {
            std::snprintf(text, sizeof text, "%06X", number(0, 0x303030));
            result += "-" + std::string(text);
        }
        return result;
    };
    RandomRow row;
    row.range = std::to_string(number(0, 500)) + "," + std::to_string(number(0, 500)) + "," +
                std::to_string(number(500, 3000)) + "," + std::to_string(number(500, 3000));
    row.colourList = colour();
    for (int i = number(0, 6); i > 0; --i) {
        row.colourList +=
            "," + std::to_string(number(-80, 80)) + "|" + std::to_string(number(-80, 80)) + "|" + colour();
    }
    const char* similarities[] = {"0.9", "1", "1.0", "0.75", ".8"};
    row.similarity = similarities[number(0, 4)];
    row.direction = std::to_string(number(0, 8));
    return row;
}

// The Python examples' output is valid Python: every snippet goes through
// the interpreter's own compile step (never run).
TEST(PythonExample, OutputForRandomRowsCompiles) {
    // Checks that python3 runs at all, with its output discarded, before anything is written.
    if (std::system("python3 -c pass > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    const std::string folder = ::testing::TempDir() + "python_compile/";
    std::system(("rm -rf '" + folder + "'").c_str());
    ASSERT_TRUE(EnsureDirectoryAt(folder));
    // A fixed seed makes the random rows the same on every run.
    std::mt19937 random(20261214);
    int files = 0;
    for (const char* name : {kPythonLanguage, kPythonWaitLanguage}) {
        for (int i = 0; i < 40; ++i) {
            CodeLanguage language = Shipped(name);
            // Even iterations generate with a result, odd ones without.
            language.hasReturn = i % 2 == 0;
            const ActiveCodeSettings active = Active(language);
            const RandomRow row = MakeRandomRow(random);
            const std::string scheme =
                *GenerateSchemeCode(active, row.range, row.colourList, row.similarity, row.direction);
            const std::string picture = *GenerateImageSearchCode(
                active, "图" + std::to_string(i),
                {row.range, "图 " + std::to_string(i) + ".bmp", "101010", row.similarity, row.direction},
                {i + 1, 2 * i + 1});
            // Two files per iteration, numbered from 0: 2 languages × 40 × 2 = 160, the count
            // checked at the end.
            for (const std::string& code : {scheme, picture}) {
                ASSERT_TRUE(WriteWholeFileAtomic(folder + std::to_string(files++) + ".py", code));
            }
        }
    }
    // Each snippet is decoded as UTF-8 and only compiled, never run. Every failure is printed with
    // its source, and the exit code is 1 if any failed.
    const std::string check =
        "import glob, sys\n"
        "bad = 0\n"
        "for path in sorted(glob.glob(sys.argv[1] + '*.py')):\n"
        "    source = open(path, 'rb').read().decode('utf-8')\n"
        "    try:\n"
        "        compile(source, path, 'exec')\n"
        "    except SyntaxError as error:\n"
        "        bad += 1\n"
        "        print(path, error, repr(source))\n"
        "sys.exit(1 if bad else 0)\n";
    // Saved as .txt so the '*.py' glob does not pick up the checker itself.
    ASSERT_TRUE(WriteWholeFileAtomic(folder + "check.txt", check));
    // std::system returns 0 only when the script exits with 0.
    EXPECT_EQ(std::system(("python3 '" + folder + "check.txt' '" + folder + "'").c_str()), 0);
    EXPECT_EQ(files, 160);
}

}  // namespace
