/*
 * Tests the settings file functions directly against a temporary work folder. LoadSettings reads
 * the file into the global settings and writes the default file when none exists, and
 * SaveSettingsSection merges sections into the file. The text dictionary memory functions and the
 * flag text conversions are tested too. SettingsFileTest gives each test a new folder, points
 * folders.workFolder at it, resets settings and removes the folder afterwards. The checks cover
 * the exact default text, how missing keys and malformed files read, and how a save keeps unknown
 * sections, keys and order while replacing members of the wrong shape.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "ui/globals.h"
#include "platform/file_io.h"

namespace {

namespace fs = std::filesystem;

// Exact default text, compact with no spaces, in this section and key order; the third section has
// its click flag last.
constexpr const char* kDefaultFile =
    R"({"易语言":{"是否有返回值":"假","返回名称":"局_返回","对象名称":"dm","返回X":"intX","返回Y":"intY"},)"
    R"("按键":{"是否有返回值":"真","返回名称":"dm_ret","对象名称":"dm","返回X":"intX","返回Y":"intY"},)"
    R"("乐玩":{"是否有返回值":"真","返回名称":"局_返回","对象名称":"乐玩","返回X":"intX","返回Y":"intY","找到点击":"真"},)"
    R"("大漠":{"dm":"https://plugin-downloads.invalid/public/uploads/360/dm.dll",)"
    R"("dmreg":"https://plugin-downloads.invalid/public/uploads/360/dmreg.dll"}})";

// The sections as the code-generation settings window saves them.
std::vector<SettingsSection> CodeSettingsSave(bool yiyuyanHasReturn, bool lewanClick) {
    // Each dialect gets the same X and Y values; only the flags, return names and object names
    // differ.
    auto dialect = [](const char* key, bool hasReturn, const char* returnName, const char* objectName) {
        return SettingsSection{key,
                               {{"是否有返回值", BoolToText(hasReturn)},
                                {"返回名称", returnName},
                                {"对象名称", objectName},
                                {"返回X", "x"},
                                {"返回Y", "y"}}};
    };
    std::vector<SettingsSection> sections = {dialect("易语言", yiyuyanHasReturn, "r1", "o1"),
                                             dialect("按键", true, "r2", "o2"),
                                             dialect("乐玩", false, "r3", "o3")};
    // The click flag is added to the third section only, after Y.
    sections[2].values.emplace_back("找到点击", BoolToText(lewanClick));
    return sections;
}

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The steady clock count gives each run a folder name of its own.
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        folder = fs::temp_directory_path() / ("tessel-settings-" + std::to_string(stamp));
        fs::create_directories(folder);
        // A trailing slash is added because FilePath appends the file name directly.
        folders.workFolder = folder.string() + "/";
        // Resets the global so values from an earlier test cannot leak into this one.
        settings = AppSettings{};
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing in TearDown.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    std::string FilePath() const { return folders.workFolder + "tessel.json"; }
    // A missing or unreadable file reads as the text <missing>.
    std::string FileText() const { return ReadWholeFile(FilePath()).value_or("<missing>"); }
    void WriteFile(const std::string& text) const {
        // Binary mode writes the bytes exactly, including a leading byte-order mark or an empty
        // file.
        std::ofstream out(FilePath(), std::ios::binary);
        out << text;
    }

    fs::path folder;
};

TEST_F(SettingsFileTest, NoFileWritesTheDefaultFileAndReadsIt) {
    LoadSettings();
    // Both the written file and DefaultSettingsJson must equal the same default text.
    EXPECT_EQ(FileText(), kDefaultFile);
    EXPECT_EQ(DefaultSettingsJson(), kDefaultFile);

    const DialectSettings& y = settings.yiyuyan;
    EXPECT_EQ(y.dialect, "易语言");
    EXPECT_FALSE(y.hasReturn);
    EXPECT_EQ(y.returnName, "局_返回");
    EXPECT_EQ(y.objectName, "dm");
    EXPECT_EQ(y.returnX, "intX");
    EXPECT_EQ(y.returnY, "intY");
    const DialectSettings& a = settings.anjian;
    EXPECT_EQ(a.dialect, "按键");
    EXPECT_TRUE(a.hasReturn);
    EXPECT_EQ(a.returnName, "dm_ret");
    EXPECT_EQ(a.objectName, "dm");
    EXPECT_EQ(a.returnX, "intX");
    EXPECT_EQ(a.returnY, "intY");
    const LewanSettings& l = settings.lewan;
    EXPECT_EQ(l.dialect, "乐玩");
    EXPECT_TRUE(l.hasReturn);
    EXPECT_TRUE(l.clickWhenFound);
    EXPECT_EQ(l.returnName, "局_返回");
    EXPECT_EQ(l.objectName, "乐玩");
    EXPECT_EQ(l.returnX, "intX");
    EXPECT_EQ(l.returnY, "intY");
    EXPECT_EQ(settings.damo.dmUrl, "https://plugin-downloads.invalid/public/uploads/360/dm.dll");
    EXPECT_EQ(settings.damo.dmregUrl, "https://plugin-downloads.invalid/public/uploads/360/dmreg.dll");
}

TEST_F(SettingsFileTest, UnwritableFolderKeepsTheDefaultsInMemory) {
    // Two levels of folder are missing and LoadSettings does not create them, so no file appears,
    // the defaults stay in memory and a save fails.
    folders.workFolder += "missing/deeper/";
    LoadSettings();
    EXPECT_FALSE(FileExists(FilePath()));
    EXPECT_EQ(settings.anjian.returnName, "dm_ret");
    EXPECT_TRUE(settings.lewan.clickWhenFound);
    EXPECT_FALSE(SaveSettingsSection(CodeSettingsSave(true, true)));
}

// Empty, truncated and non-object files read as empty texts and false flags. A flag is true only
// for the exact text 真, so the JSON true, the text true and 真 with a trailing space all read
// false. A file starting with a byte-order mark still reads.
TEST_F(SettingsFileTest, FilesThatLackKeysGiveEmptyFieldsAndFalseFlags) {
    struct Case {
        const char* content;
        const char* lewanReturnName;
        bool lewanHasReturn;
        bool lewanClick;
    };
    const Case cases[] = {
        {"{}", "", false, false},
        {"", "", false, false},
        {"{\"乐玩\":", "", false, false},
        {"[\"乐玩\"]", "", false, false},
        {R"({"乐玩":{"是否有返回值":"真","返回名称":"n"}})", "n", true, false},
        {R"({"乐玩":{"是否有返回值":true,"返回名称":"n","找到点击":"true"}})", "n", false, false},
        {R"({"乐玩":{"是否有返回值":"真 ","返回名称":"n","找到点击":"真"}})", "n", false, true},
        {"\xEF\xBB\xBF{\"乐玩\":{\"返回名称\":\"bom\",\"找到点击\":\"真\"}}", "bom", false, true},
    };
    for (const Case& c : cases) {
        WriteFile(c.content);
        LoadSettings();
        EXPECT_EQ(settings.lewan.returnName, c.lewanReturnName) << c.content;
        EXPECT_EQ(settings.lewan.hasReturn, c.lewanHasReturn) << c.content;
        EXPECT_EQ(settings.lewan.clickWhenFound, c.lewanClick) << c.content;
        // The dialect name is set even when the file has no such section.
        EXPECT_EQ(settings.lewan.dialect, "乐玩");
        EXPECT_EQ(settings.yiyuyan.returnName, "") << c.content;
        EXPECT_FALSE(settings.anjian.hasReturn) << c.content;
        EXPECT_EQ(settings.damo.dmUrl, "") << c.content;
        // The file exists, so no default file replaces it.
        EXPECT_EQ(FileText(), c.content);
    }
}

TEST_F(SettingsFileTest, SavesKeepOtherSectionsKeysAndOrder) {
    WriteFile(
        R"({"其他":{"k":"v"},"易语言":{"额外":"1","返回Y":"oldY","是否有返回值":"真"},"大漠":{"dmreg":"r","dm":"d"}})");
    // Sections not written keep their place, and the existing section keeps its extra key and key
    // order with new values. Missing keys are appended after the existing ones, and new sections
    // go at the end in the order given.
    ASSERT_TRUE(SaveSettingsSection(CodeSettingsSave(false, true)));
    EXPECT_EQ(
        FileText(),
        R"({"其他":{"k":"v"},)"
        R"("易语言":{"额外":"1","返回Y":"y","是否有返回值":"假","返回名称":"r1","对象名称":"o1","返回X":"x"},)"
        R"("大漠":{"dmreg":"r","dm":"d"},)"
        R"("按键":{"是否有返回值":"真","返回名称":"r2","对象名称":"o2","返回X":"x","返回Y":"y"},)"
        R"("乐玩":{"是否有返回值":"假","返回名称":"r3","对象名称":"o3","返回X":"x","返回Y":"y","找到点击":"真"}})");

    // Saving one section changes only its values and keeps its existing key order, dmreg before
    // dm.
    ASSERT_TRUE(SaveSettingsSection({{"大漠", {{"dm", "D"}, {"dmreg", "R"}}}}));
    EXPECT_NE(FileText().find(R"("其他":{"k":"v"},"易语言":{"额外":"1",)"), std::string::npos);
    EXPECT_NE(FileText().find(R"("大漠":{"dmreg":"R","dm":"D"})"), std::string::npos);
}

TEST_F(SettingsFileTest, TheTextWindowKeepsItsFileAndFormatInASectionOfItsOwn) {
    WriteFile(R"({"易语言":{"返回Y":"y"},"大漠":{"dm":"d"}})");
    // With no dictionary section the memory reads an empty file name.
    EXPECT_EQ(ReadTextDictMemory(folders.workFolder).dictFile, "");
    // The file text shows the backslashes doubled because JSON escapes them.
    ASSERT_TRUE(SaveTextDictMemory(folders.workFolder, {"C:\\字库\\数字.txt", "b@FFFFFF-101010"}));
    EXPECT_EQ(FileText(), R"({"易语言":{"返回Y":"y"},"大漠":{"dm":"d"},)"
                          R"("字库":{"字库文件":"C:\\字库\\数字.txt","颜色格式":"b@FFFFFF-101010"}})");
    const TextDictMemory memory = ReadTextDictMemory(folders.workFolder);
    EXPECT_EQ(memory.dictFile, "C:\\字库\\数字.txt");
    EXPECT_EQ(memory.colourFormat, "b@FFFFFF-101010");
    // The dialect section still reads after the dictionary section was added.
    EXPECT_EQ(ReadSettingsFile(folders.workFolder).yiyuyan.returnY, "y");
}

// Each of the four flag combinations survives a save and reload, while the flags CodeSettingsSave
// fixes for the other dialects stay as set.
TEST_F(SettingsFileTest, FlagsRoundTrip) {
    LoadSettings();
    for (bool yiyuyan : {true, false}) {
        for (bool click : {true, false}) {
            ASSERT_TRUE(SaveSettingsSection(CodeSettingsSave(yiyuyan, click)));
            LoadSettings();
            EXPECT_EQ(settings.yiyuyan.hasReturn, yiyuyan);
            EXPECT_EQ(settings.lewan.clickWhenFound, click);
            EXPECT_TRUE(settings.anjian.hasReturn);
            EXPECT_FALSE(settings.lewan.hasReturn);
            EXPECT_EQ(settings.lewan.returnName, "r3");
        }
    }
    // The save leaves the sections the window does not write as they were.
    EXPECT_EQ(settings.damo.dmUrl, "https://plugin-downloads.invalid/public/uploads/360/dm.dll");
}

TEST_F(SettingsFileTest, SavingWithoutAnObjectStartsFromTheDefaults) {
    // Missing, empty, corrupt and non-object files are treated alike: the save starts from the
    // default file text and changes only dm.
    for (const char* content : {"<missing>", "", "{corrupt", "[1,2]", "\"text\"", "null"}) {
        if (std::string(content) == "<missing>")
            fs::remove(FilePath());
        else
            WriteFile(content);
        ASSERT_TRUE(SaveSettingsSection({{"大漠", {{"dm", "D"}}}})) << content;
        std::string want = kDefaultFile;
        const std::string defaultDm = R"("dm":"https://plugin-downloads.invalid/public/uploads/360/dm.dll")";
        // The expected text is the default file with only the dm address replaced.
        want.replace(want.find(defaultDm), defaultDm.size(), R"("dm":"D")");
        EXPECT_EQ(FileText(), want) << content;
    }
}

// A section or key whose value has the wrong shape is overwritten in its original position, while
// unknown keys and sections stay.
TEST_F(SettingsFileTest, SectionsAndKeysOfAnotherShapeAreReplacedInTheirPlace) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {R"({"a":1,"大漠":[1,2],"z":2})", R"({"a":1,"大漠":{"dm":"D","dmreg":"R"},"z":2})"},
        {R"({"大漠":"text"})", R"({"大漠":{"dm":"D","dmreg":"R"}})"},
        {R"({"大漠":null,"z":2})", R"({"大漠":{"dm":"D","dmreg":"R"},"z":2})"},
        {R"({"大漠":{"dmreg":["x"],"k":"v","dm":{"a":"b"}}})", R"({"大漠":{"dmreg":"R","k":"v","dm":"D"}})"},
        {R"({"大漠":{"dm":7,"dmreg":true}})", R"({"大漠":{"dm":"D","dmreg":"R"}})"},
    };
    for (const Case& c : cases) {
        WriteFile(c.before);
        EXPECT_TRUE(SaveSettingsSection({{"大漠", {{"dm", "D"}, {"dmreg", "R"}}}})) << c.before;
        EXPECT_EQ(FileText(), c.after) << c.before;
    }

    // Arrays and objects in place of string values, and an array in place of a section, are
    // replaced, and the reload reads the saved strings.
    WriteFile(R"({"易语言":{"返回X":["intX"],"返回Y":{"v":"intY"}},"按键":[],"乐玩":{"找到点击":{}}})");
    ASSERT_TRUE(SaveSettingsSection(CodeSettingsSave(true, false)));
    LoadSettings();
    EXPECT_EQ(settings.yiyuyan.returnX, "x");
    EXPECT_EQ(settings.yiyuyan.returnY, "y");
    EXPECT_EQ(settings.anjian.returnName, "r2");
    // The object where the click flag belonged was replaced by the false text, so the flag reads
    // false.
    EXPECT_FALSE(settings.lewan.clickWhenFound);
}

TEST_F(SettingsFileTest, SaveIsASuccessOnlyWhenTheFileHoldsTheValues) {
    // The name of the file is taken by a folder: nothing can be written.
    fs::create_directory(FilePath());
    EXPECT_FALSE(SaveSettingsSection({{"大漠", {{"dm", "D"}}}}));
}

TEST_F(SettingsFileTest, SaveOfAnEmptyObjectFileAddsOnlyTheSections) {
    WriteFile("{}");
    ASSERT_TRUE(SaveSettingsSection({{"大漠", {{"dm", "D"}, {"dmreg", "R"}}}}));
    // No default sections are added to an existing empty object; only the saved section appears.
    EXPECT_EQ(FileText(), R"({"大漠":{"dm":"D","dmreg":"R"}})");
}

TEST_F(SettingsFileTest, SaveLeavesNoTemporaryFiles) {
    LoadSettings();
    ASSERT_TRUE(SaveSettingsSection(CodeSettingsSave(true, false)));
    int entries = 0;
    // Only tessel.json may remain, so any temporary file used while saving must be gone.
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename(), "tessel.json");
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(SettingsFlags, TextToBoolTakesExactlyTrueText) {
    struct Case {
        const char* text;
        bool flag;
    };
    // Only the exact text 真 is true; spaces, repetition, English words and digits all give false.
    const Case cases[] = {
        {"真", true}, {"假", false},  {"", false},    {"true", false},
        {"1", false}, {" 真", false}, {"真 ", false}, {"真真", false},
    };
    for (const Case& c : cases) EXPECT_EQ(TextToBool(c.text), c.flag) << c.text;
    EXPECT_EQ(BoolToText(true), "真");
    EXPECT_EQ(BoolToText(false), "假");
}

}  // namespace
