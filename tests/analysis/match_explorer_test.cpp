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
    frame.pixels[4 * 12 + 3] = 0x00E000; // the last pair's green is off by 31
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
    for (int x = 10; x < 50; ++x) target.picture.pixels[20 * 60 + x] = 0x202020; // a line of text
    target.picture.pixels[0] = 0xE0E0E0; // a shaded corner: the card has no transparent colour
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

TEST(MatchExplorer, TextsAndProblems) {
    EXPECT_EQ(StepOfText("0.9"), 90);
    EXPECT_EQ(StepOfText("1"), 100);
    EXPECT_EQ(StepOfText("0.2"), 50);
    EXPECT_EQ(StepOfText("abc"), 50); // no number reads as 0, which clamps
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

} // namespace
