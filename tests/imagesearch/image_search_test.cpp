/*
 * Checks the pure helpers behind image search: the code line written for each dialect, the picture
 * label, the result text, turning typed range, similarity and direction into search arguments,
 * checking a save name, and the save plan built from that check. Each test passes literal inputs
 * and compares exact strings or fields, so the expected values spell out the formats. They also
 * fix how edge cases behave. An unknown or empty dialect gives an empty line rather than no value.
 * A name's checks outrank the missing-screenshot refusal.
 */
#include "imagesearch/image_search.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Fixes the return, object and coordinate names so that cases differ only in dialect, whether a
// return value is assigned, and the click flag, which defaults to off.
ActiveCodeSettings Active(const char* dialect, bool hasReturn, bool click = false) {
    ActiveCodeSettings active;
    active.dialect = dialect;
    active.hasReturn = hasReturn;
    active.returnName = "局_返回";
    active.objectName = "dm";
    active.returnX = "intX";
    active.returnY = "intY";
    active.clickWhenFound = click;
    return active;
}

// The generated lines copy these fields verbatim: the picture and delta are quoted, while range,
// similarity and direction appear bare.
const ImageSearchSummary kSummary = {"0,0,800,600", "button.bmp", "101010", "0.9", "0"};

TEST(GenerateImageSearchCode, WritesEachDialectsPattern) {
    struct Case {
        ActiveCodeSettings active;
        const char* expected;
    };
    // The click flag changes output only for 乐玩, where it becomes the 真 or 假 argument among the
    // trailing blanks; an empty or unknown dialect still yields a value, the empty string.
    const Case cases[] = {
        {Active("易语言", true),
         "局_返回 = dm.FindPic(0,0,800,600,\"button.bmp\",\"101010\",0.9,0,intX,intY)"},
        {Active("按键", true), "局_返回 = dm.FindPic(0,0,800,600,\"button.bmp\",\"101010\",0.9,0,intX,intY)"},
        {Active("易语言", false), "dm.FindPic(0,0,800,600,\"button.bmp\",\"101010\",0.9,0,intX,intY)"},
        {Active("按键", false, true), "dm.FindPic(0,0,800,600,\"button.bmp\",\"101010\",0.9,0,intX,intY)"},
        {Active("乐玩", true, false),
         "局_返回 = dm.图色_找图(0,0,800,600,\"button.bmp\",\"101010\",0.9,0,intX,intY,,,假,,,,)"},
        {Active("乐玩", true, true),
         "局_返回 = dm.图色_找图(0,0,800,600,\"button.bmp\",\"101010\",0.9,0,intX,intY,,,真,,,,)"},
        {Active("乐玩", false, true),
         "dm.图色_找图(0,0,800,600,\"button.bmp\",\"101010\",0.9,0,intX,intY,,,真,,,,)"},
        {Active("", true), ""},
        {Active("Lua", false), ""},
    };
    for (const Case& c : cases) {
        // The second argument is the picture-name edit, which only has to be non-empty; the
        // picture written comes from the summary.
        const auto line = GenerateImageSearchCode(c.active, "button", kSummary);
        // ASSERT rather than EXPECT, since the next line dereferences the optional and an empty
        // one would be undefined behaviour.
        ASSERT_TRUE(line.has_value()) << c.active.dialect;
        EXPECT_EQ(*line, c.expected) << c.active.dialect;
    }
}

TEST(GenerateImageSearchCode, UsesTheSummaryNotTheEdits) {
    // The summary may lag behind the picture name edit; the code names what the summary shows.
    const ImageSearchSummary summary = {"1,2,3,4", "", "", "", ""};
    // With empty fields, quoted slots stay as "" while the bare similarity and direction slots
    // collapse to nothing between commas.
    EXPECT_EQ(GenerateImageSearchCode(Active("按键", false), "new", summary),
              "dm.FindPic(1,2,3,4,\"\",\"\",,,intX,intY)");
}

TEST(GenerateImageSearchCode, NeedsAPictureName) {
    // An empty name edit gives no value at all, even though the summary still names a picture.
    EXPECT_FALSE(GenerateImageSearchCode(Active("按键", true), "", kSummary).has_value());
}

// The suffix is appended unconditionally: a name already ending in .bmp gets it twice, and only
// the empty name stays empty.
TEST(PictureLabelText, AppendsTheSuffixToAnyName) {
    EXPECT_EQ(PictureLabelText(""), "");
    EXPECT_EQ(PictureLabelText("button"), "button.bmp");
    EXPECT_EQ(PictureLabelText("button.bmp"), "button.bmp.bmp");
}

TEST(ImageSearchResultText, HasIndexThenFixedPositionLabels) {
    // The two lines are joined with CRLF, and -1 values are printed as given rather than replaced
    // by a not-found text.
    EXPECT_EQ(ImageSearchResultText(0, 120, 45), "返回索引:0\r\nintX:120,intY:45");
    EXPECT_EQ(ImageSearchResultText(-1, -1, -1), "返回索引:-1\r\nintX:-1,intY:-1");
}

TEST(ComposeImageSearch, TruncatesTheRangeAndAlwaysSearchesTheScreenshot) {
    // Range texts are truncated toward zero, so -3.9 gives -3, and unparsable text gives 0; the
    // picture is the screenshot file whatever is typed.
    const auto args = ComposeImageSearch({"10.7", "20.2", "-3.9", "abc"}, "101010", "0.9", "2");
    EXPECT_EQ(args.x1, 10);
    EXPECT_EQ(args.y1, 20);
    EXPECT_EQ(args.x2, -3);
    EXPECT_EQ(args.y2, 0);
    EXPECT_EQ(args.picture, "screen.bmp");
    EXPECT_EQ(args.delta, "101010");
    // Similarity passes through float, so the expected value is 0.9f widened to double, which
    // differs from the double 0.9.
    EXPECT_EQ(args.similarity, static_cast<double>(0.9f));
    EXPECT_EQ(args.direction, 2);

    // Spaces around a typed number are no part of it.
    const auto spaced = ComposeImageSearch({" 10", "20 ", " 30.5 ", "\t40"}, " 101010 ", " 0.9", "3 ");
    EXPECT_EQ(spaced.x1, 10);
    EXPECT_EQ(spaced.y1, 20);
    EXPECT_EQ(spaced.x2, 30);
    EXPECT_EQ(spaced.y2, 40);
    EXPECT_EQ(spaced.delta, " 101010 ");  // a text, passed as typed
    EXPECT_EQ(spaced.similarity, static_cast<double>(0.9f));
    EXPECT_EQ(spaced.direction, 3);

    // Empty texts give zeros rather than a failure, so the caller always gets a usable argument
    // set.
    const auto empty = ComposeImageSearch({"", "", "", ""}, "", "", "");
    EXPECT_EQ(empty.x1, 0);
    EXPECT_EQ(empty.similarity, 0.0);
    EXPECT_EQ(empty.direction, 0);
}

TEST(CheckPictureName, RefusesNamesThatAreNotOneFileOnTheDesktop) {
    struct Case {
        const char* name;
        const char* refusal;  // nullptr: accepted
    };
    // Device names are refused by the part before the first dot, in any case and with trailing
    // spaces (aux.old, "PRN "), while names that merely start with one (console, COM10, nul1)
    // pass. A slash or backslash gives the path message even alongside a colon; a colon alone
    // counts as a forbidden character.
    const Case cases[] = {
        {"button", nullptr},
        {"按钮_确定", nullptr},
        {"a b", nullptr},
        {"v1.2", nullptr},
        {"button.bmp", nullptr},
        {"console", nullptr},
        {"COM10", nullptr},
        {"nul1", nullptr},
        {".hidden", nullptr},
        {"", kEmptySaveNameMessage},
        // Dots inside a name keep the file in the folder, since ".bmp" follows.
        {"版本1..2", nullptr},
        {"a..b", nullptr},
        {"x..", nullptr},
        {"..", nullptr},
        {"../evil", kSaveNamePathMessage},
        {"..\\evil", kSaveNamePathMessage},
        {"sub/pic", kSaveNamePathMessage},
        {"sub\\pic", kSaveNamePathMessage},
        {"C:\\Windows\\x", kSaveNamePathMessage},
        {"C:x", kSaveNameCharMessage},
        {"a<b", kSaveNameCharMessage},
        {"a>b", kSaveNameCharMessage},
        {"a\"b", kSaveNameCharMessage},
        {"a|b", kSaveNameCharMessage},
        {"a?b", kSaveNameCharMessage},
        {"a*b", kSaveNameCharMessage},
        {"a\tb", kSaveNameCharMessage},
        {"a\nb", kSaveNameCharMessage},
        {"\x1f", kSaveNameCharMessage},
        {"CON", kSaveNameReservedMessage},
        {"con", kSaveNameReservedMessage},
        {"Nul", kSaveNameReservedMessage},
        {"aux.old", kSaveNameReservedMessage},
        {"PRN ", kSaveNameReservedMessage},
        {"COM1", kSaveNameReservedMessage},
        {"lpt9", kSaveNameReservedMessage},
        {"COM0", kSaveNameReservedMessage},
        {"COM\xC2\xB9", kSaveNameReservedMessage},
        {"CONOUT$", kSaveNameReservedMessage},
    };
    for (const Case& c : cases) {
        const auto refusal = CheckPictureName(c.name);
        if (c.refusal == nullptr) {
            EXPECT_FALSE(refusal.has_value()) << '"' << c.name << '"';
        } else {
            ASSERT_TRUE(refusal.has_value()) << '"' << c.name << '"';
            EXPECT_EQ(*refusal, c.refusal) << '"' << c.name << '"';
        }
    }
    // An explicit length keeps the embedded NUL that a C string literal would end at, so the
    // character check sees it.
    EXPECT_EQ(CheckPictureName(std::string_view("a\0b", 3)), kSaveNameCharMessage);
}

// Name refusals take priority: an empty or path name is refused even with a picture, and the
// missing-screenshot refusal appears only for a valid name.
TEST(PlanSavePicture, ChecksTheNameFirstThenThePicture) {
    struct Case {
        const char* name;
        bool hasPicture;
        const char* refusal;
        const char* path;
    };
    const Case cases[] = {
        {"", false, kEmptySaveNameMessage, ""},
        {"", true, kEmptySaveNameMessage, ""},
        {"../x", true, kSaveNamePathMessage, ""},
        {"pic", false, kNoScreenshotMessage, ""},
        {"pic", true, "", "C:\\Users\\me\\Desktop\\pic.bmp"},
        {"pic.bmp", true, "", "C:\\Users\\me\\Desktop\\pic.bmp.bmp"},
    };
    for (const Case& c : cases) {
        // On success the refusal is empty and the path is folder, name and ".bmp", joined without
        // adding a separator, so a .bmp name doubles its suffix.
        const SavePicturePlan plan = PlanSavePicture(c.name, c.hasPicture, "C:\\Users\\me\\Desktop\\");
        EXPECT_EQ(plan.refusal, c.refusal) << c.name;
        EXPECT_EQ(plan.path, c.path) << c.name;
    }
}

}  // namespace
