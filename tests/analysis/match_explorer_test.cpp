#include "analysis/match_explorer.h"

#include <gtest/gtest.h>

namespace {

// A 12 × 6 grey frame with red-green pairs at (2, 1), (7, 1) and (2, 4).
Picture PairsFrame() {
    Picture frame{12, 6, std::vector<uint32_t>(72, 0x808080)};
    for (auto [x, y] : {std::pair{2, 1}, {7, 1}, {2, 4}}) {
        frame.pixels[y * 12 + x] = 0xFF0000;
        frame.pixels[y * 12 + x + 1] = 0x00FF00;
    }
    frame.pixels[4 * 12 + 3] = 0x00E000;  // the last pair's green is off by 31
    return frame;
}

ExplorerTarget PairScheme() {
    ExplorerTarget target;
    target.range = {100, 200, 111, 205};
    target.firstColour = "FF0000";
    target.offsetColours = "1|0|00FF00";
    return target;
}

TEST(MatchExplorer, AnalysesTheRangeInScriptCoordinates) {
    const Picture frame = PairsFrame();
    const ExplorerTarget target = PairScheme();
    const FramePlace place{100, 200};
    FrameAnalysis at100 = AnalyseFrame(target, ViewOf(frame), place, 100);
    ASSERT_EQ(at100.matches.size(), 2u);
    EXPECT_EQ(MatchPositionText(at100.matches[0], place), "102,201");
    EXPECT_EQ(MatchPositionText(at100.matches[1], place), "107,201");
    EXPECT_EQ(MatchCountText(at100.matches.size()), "匹配数：2");
    EXPECT_EQ(VerdictText(2), "不唯一，共 2 处");
    // Two exact pairs: never exactly one.
    EXPECT_EQ(UniqueIntervalText(at100.unique.unique), "唯一区间：无");
    FrameAnalysis at80 = AnalyseFrame(target, ViewOf(frame), place, 80);
    ASSERT_EQ(at80.matches.size(), 3u);
    EXPECT_EQ(MatchScoreText(at80.matches[2]), "100%，色差 31");

    // A file screenshot lies at (0, 0): the range picks the same pixels of a
    // larger image.
    Picture whole{120, 210, std::vector<uint32_t>(120 * 210, 0x808080)};
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 12; ++x) whole.pixels[(200 + y) * 120 + 100 + x] = frame.pixels[y * 12 + x];
    }
    TestImageResult row = RunTestImage(target, "a.bmp", whole, {}, 100);
    EXPECT_EQ(row.count, "2");
    EXPECT_EQ(row.first, "102,201");
    EXPECT_EQ(row.best, "100%，色差 0");
    row = RunTestImage(target, "gone.bmp", std::nullopt, {}, 100);
    EXPECT_EQ(row.count, kUnreadableImage);
}

// A light card with a little detail on a light frame: at 0.9 the picture
// nearly matches thousands of positions. The explorer lists the first ones
// and says there are more; the unique interval still comes out.
TEST(MatchExplorer, AnswersWhenThousandsOfPositionsMatch) {
    const Picture frame{400, 300, std::vector<uint32_t>(400 * 300, 0xF0F0F0)};
    ExplorerTarget target;
    target.isPicture = true;
    target.range = {0, 0, 399, 299};
    target.picture = Picture{60, 40, std::vector<uint32_t>(60 * 40, 0xF0F0F0)};
    for (int x = 10; x < 50; ++x) target.picture.pixels[20 * 60 + x] = 0x202020;  // a line of text
    target.picture.pixels[0] = 0xE0E0E0;  // a shaded corner: the card has no transparent colour
    FrameAnalysis at90 = AnalyseFrame(target, ViewOf(frame), {}, 90);
    EXPECT_TRUE(at90.tooManyMatches);
    EXPECT_EQ(at90.matches.size(), kMostListedMatches);
    EXPECT_EQ(MatchCountText(at90.matches.size(), at90.tooManyMatches), "匹配数：超过 200");
    EXPECT_EQ(VerdictText(at90.matches.size(), at90.tooManyMatches), "不唯一，超过 200 处");
    // The line and the corner are missing everywhere (41 of 2,400 pixels):
    // every position matches from 0.98 down, so no similarity is unique.
    EXPECT_EQ(UniqueIntervalText(at90.unique.unique), "唯一区间：无");
    EXPECT_EQ(at90.unique.bestStep, 98);
    EXPECT_EQ(at90.unique.runnerUpStep, 98);
}

// The main window's similarity text and the explorer's own box are read as
// the live test reads them; what is no similarity is named, never taken as
// 0.50 or 1.00.
TEST(MatchExplorer, ReadsSimilarityTextsAsTheLiveTestDoes) {
    struct Case {
        const char* text;
        std::optional<int> opened;  // StepOfText
        const char* note;           // StepNote at that step
        std::optional<int> edited;  // StepOfEdit
        const char* hint;
    };
    const Case cases[] = {
        {" 0.9 ", 90, "", 90, ""},
        {"0.85", 85, "", 85, ""},
        {"1", 100, "", 100, ""},
        {"0.904", 90, "相似度 0.904 按 0.90 分析", 90, ""},
        {"0.3", 50, "相似度 0.3 按 0.50 分析", std::nullopt, "低于 0.50"},
        {"abc", std::nullopt, "", std::nullopt, "无法识别"},
        {"０.８", std::nullopt, "", std::nullopt, "无法识别"},
        {"75", std::nullopt, "", std::nullopt, "无法识别"},
        {"0.", 0 + 50, "相似度 0. 按 0.50 分析", std::nullopt, "低于 0.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StepOfText(c.text), c.opened);
        if (c.opened) {
            EXPECT_EQ(StepNote(c.text, *c.opened), c.note);
        }
        const EditedStep edited = StepOfEdit(c.text);
        EXPECT_EQ(edited.step, c.edited);
        EXPECT_EQ(edited.hint, c.hint);
        EXPECT_EQ(edited.message.empty(), c.edited.has_value());
        if (!c.edited) {
            EXPECT_NE(edited.message.find(std::string("“") + c.text + "”"), std::string::npos)
                << edited.message;
        }
    }
}

// Images beyond the stated size are refused by the size they declare, before
// anything is decoded, with a message that names the file and the size.
TEST(MatchExplorer, RefusesImagesAboveTheStatedSize) {
    struct Case {
        uint64_t width, height;
        bool refused;
    } cases[] = {
        {1920, 1080, false}, {16384, 4096, false}, {8192, 8192, false},  {16385, 10, true},
        {10, 16385, true},   {8192, 8193, true},   {19000, 19000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::string problem = ImageSizeProblem("C:\\截图\\大.png", c.width, c.height);
        EXPECT_EQ(!problem.empty(), c.refused) << problem;
        if (c.refused) {
            EXPECT_NE(problem.find("C:\\截图\\大.png"), std::string::npos) << problem;
            EXPECT_NE(problem.find(std::to_string(c.width) + " × " + std::to_string(c.height)),
                      std::string::npos);
        }
    }
    EXPECT_NE(ImageSizeProblem("a.png", 19000, 19000).find("约 1377 MB"), std::string::npos);

    // The size a bitmap header declares: info headers (negative heights are
    // top-down), core headers, and what is no header at all.
    auto head = [](uint32_t headerSize, int32_t width, int32_t height) {
        std::string bytes(26, '\0');
        bytes[0] = 'B';
        bytes[1] = 'M';
        auto put = [&](size_t at, uint32_t v, int n) {
            for (int i = 0; i < n; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
        };
        put(14, headerSize, 4);
        if (headerSize == 12) {
            put(18, static_cast<uint32_t>(width), 2);
            put(20, static_cast<uint32_t>(height), 2);
        } else {
            put(18, static_cast<uint32_t>(width), 4);
            put(22, static_cast<uint32_t>(height), 4);
        }
        return bytes;
    };
    auto size = DeclaredImageSize(head(40, 19000, -19000));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 19000u);
    EXPECT_EQ(size->height, 19000u);
    size = DeclaredImageSize(head(12, 640, 480));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 640u);
    EXPECT_EQ(size->height, 480u);
    EXPECT_FALSE(DeclaredImageSize(head(40, 10, 10).substr(0, 25)));
    EXPECT_FALSE(DeclaredImageSize("PN" + head(40, 10, 10).substr(2)));
    // A PNG's IHDR.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4a\x38\0\0\x4a\x38\x08\x02", 26);
    size = DeclaredImageSize(png);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 19000u);
    EXPECT_EQ(size->height, 19000u);
    png[13] = 'X';
    EXPECT_FALSE(DeclaredImageSize(png));
}

// The match list names the matches it leaves out; an image whose range lies
// beyond its edges says so instead of a bare 0; figures from before a
// recount are marked.
TEST(MatchExplorer, SaysWhatItDoesNotShow) {
    std::vector<Match> matches(kListedMatches + 600);
    const auto rows = MatchListRows(matches, {});
    ASSERT_EQ(rows.size(), kListedMatches + 1);
    EXPECT_EQ(rows[kListedMatches - 1][0], std::to_string(kListedMatches));
    EXPECT_EQ(rows.back()[1], "另有 600 处未列出");
    EXPECT_EQ(MatchListRows(std::vector<Match>(3), {}).size(), 3u);
    // A search that stopped listing says so under the matches it kept.
    const auto cut = MatchListRows(std::vector<Match>(kMostListedMatches), {}, true);
    ASSERT_EQ(cut.size(), kMostListedMatches + 1);
    EXPECT_EQ(cut.back()[1], "更多匹配未列出");

    const Picture small{8, 4, std::vector<uint32_t>(32, 0x808080)};
    const TestImageResult row = RunTestImage(PairScheme(), "small.bmp", &small, {100, 200}, 90);
    EXPECT_EQ(row.count, "0");
    EXPECT_EQ(row.first, "范围超出图片（8 × 4）");
    const Picture frame = PairsFrame();
    EXPECT_EQ(RunTestImage(PairScheme(), "frame", &frame, {100, 200}, 90).first, "102,201");

    EXPECT_EQ(Marked("匹配数：3", false), "匹配数：3");
    EXPECT_EQ(Marked("匹配数：3", true), "匹配数：3（计算中）");
    EXPECT_EQ(Marked("唯一区间：无", true, "匹配太多"), "唯一区间：无（匹配太多）（计算中）");
}

// One punctuation style in the explorer's messages and texts: the
// full-width marks of Chinese text.
TEST(MatchExplorer, MessagesUseFullWidthPunctuation) {
    ExplorerTarget target = PairScheme();
    std::vector<std::string> texts{ImageSizeProblem("a.png", 20000, 20000),
                                   OutOfMemoryText("匹配分析"),
                                   StepOfEdit("abc").message,
                                   StepOfEdit("0.3").message,
                                   TimingText(0.4, 0.3, 0.5),
                                   VerdictText(3)};
    target.firstColour = "";
    texts.push_back(TargetProblem(target));
    target.firstColour = "XYZ";
    texts.push_back(TargetProblem(target));
    target = PairScheme();
    target.range = {0, 0, -1, -1};
    texts.push_back(TargetProblem(target));
    target.isPicture = true;
    texts.push_back(TargetProblem(target));
    for (const std::string& text : texts) {
        EXPECT_EQ(text.find_first_of(",()!?:;"), std::string::npos) << text;
    }
}

TEST(MatchExplorer, TextsAndProblems) {
    EXPECT_EQ(StepOfText("0.9"), 90);
    EXPECT_EQ(StepOfText("1"), 100);
    EXPECT_EQ(StepOfText("0.2"), 50);
    EXPECT_EQ(StepOfText("abc"), std::nullopt);
    EXPECT_EQ(StepText(56), "0.56");
    EXPECT_EQ(UniqueIntervalText({true, 56, 100}), "唯一区间：0.56–1.00");
    EXPECT_EQ(VerdictText(1), "唯一");
    EXPECT_EQ(VerdictText(0), "未找到");
    EXPECT_EQ(TimingText(0.4211, 0.4, 0.613), "耗时：0.42 ms（最短 0.40，最长 0.61）");

    ExplorerTarget target = PairScheme();
    EXPECT_EQ(TargetProblem(target), "");
    target.firstColour = "";
    EXPECT_NE(TargetProblem(target), "");
    target = PairScheme();
    target.offsetColours = "1|0|GG0000";
    EXPECT_NE(TargetProblem(target), "");
    ExplorerTarget picture;
    picture.isPicture = true;
    picture.range = {0, 0, 10, 10};
    EXPECT_NE(TargetProblem(picture), "");
}

TEST(MatchExplorer, DrawsABoxAroundEveryPictureMatch) {
    Picture frame{8, 8, std::vector<uint32_t>(64, 0x101010)};
    ExplorerTarget target;
    target.isPicture = true;
    target.picture = Picture{2, 2, std::vector<uint32_t>(4, 0x101010)};
    std::vector<Match> matches{{0, 1, 1, 4, 4, 0}, {0, 5, 5, 4, 4, 0}};
    Picture drawn = DrawMatches(ViewOf(frame), matches, target, 2, 0, 0, 100, 100);
    ASSERT_EQ(drawn.width, 16);
    auto at = [&](int x, int y) { return drawn.pixels[y * drawn.width + x]; };
    EXPECT_EQ(at(1, 1), 0x00C000u);  // the first match's box, one pixel outside it
    EXPECT_EQ(at(2, 2), 0x101010u);  // its pixels stay visible
    EXPECT_EQ(at(9, 9), 0xFF00FFu);  // the second match's box
    EXPECT_EQ(at(0, 15), 0x101010u);
    // Zoomed in, only the part around the centre is drawn.
    Picture part = DrawMatches(ViewOf(frame), matches, target, 4, 6, 6, 16, 16);
    EXPECT_EQ(part.width, 16);
    EXPECT_EQ(part.height, 16);
}

}  // namespace
