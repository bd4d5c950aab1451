// What the match explorer window shows, without the window: the target (a
// scheme row or the picture page's picture), one analysis of a frame at a
// similarity step, the texts of its labels and list, the picture it draws,
// and the set of test images with their results.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/image_mark.h"
#include "analysis/match_analysis.h"

// What is analysed, in the script's coordinates.
struct ExplorerTarget {
    bool isPicture = false;
    std::string title;                  // "方案 2" or "找图图片", for the window's first line
    SearchRect range;                   // inclusive, script coordinates
    std::string firstColour;            // scheme: first colour text
    std::string offsetColours;          // scheme: "dx|dy|colour,…"
    Picture picture;                    // picture: the page's picture
    ColourAllowance allowance;          // picture: 偏色
    int direction = 0;
    int step = 90;                      // similarity in hundredths, 50…100
};

// Why a target cannot be analysed, as the message the author reads; empty
// when it can.
std::string TargetProblem(const ExplorerTarget& target);

// A similarity text as a step, clamped to 0.50…1.00 and rounded to 0.01;
// 0.90 when the text is no number.
int StepOfText(std::string_view similarityText);
// "0.90"
std::string StepText(int step);

struct FrameAnalysis {
    std::vector<Match> matches;
    UniqueAnalysis unique;
};

// Where a frame lies in the script's coordinates: its pixel (0, 0) is
// (originX, originY). A capture of the range starts at the range's corner; a
// screenshot file of the whole window or screen at (0, 0).
struct FramePlace {
    int originX = 0;
    int originY = 0;
};

// Every match at `step` and the unique interval, in the target's range on the
// frame; match positions are the frame's.
FrameAnalysis AnalyseFrame(const ExplorerTarget& target, const PixelView& frame, FramePlace place, int step);

// The single search a script makes (FindMultiColor or FindPic) on the frame:
// what "耗时" measures.
void SearchOnce(const ExplorerTarget& target, const PixelView& frame, FramePlace place, int step);

// Label texts.
std::string MatchCountText(size_t count);                // "匹配数：3"
std::string UniqueIntervalText(const SimilarityInterval& interval); // "唯一区间：0.56–1.00" or "唯一区间：无"
std::string VerdictText(size_t count);                    // "唯一" / "不唯一，共 3 处" / "未找到"
std::string TimingText(double medianMs, double minMs, double maxMs); // "耗时：0.42 ms（最短 0.40，最长 0.61）"
// A list line: position in script coordinates and score.
std::string MatchPositionText(const Match& match, FramePlace place);
std::string MatchScoreText(const Match& match);            // "100%，色差 0"

// The frame with a box around every match (a cross for a scheme's first
// point), each frame pixel drawn `zoom` × `zoom`; with zoom > 1 only the
// part around (centreX, centreY) that fits `maxWidth` × `maxHeight`.
Picture DrawMatches(const PixelView& frame, const std::vector<Match>& matches, const ExplorerTarget& target,
                    int zoom, int centreX, int centreY, int maxWidth, int maxHeight);

// One image of the test set: the frame captured at the time (kept in
// memory) or a file, read again for every run and never written.
struct TestImage {
    std::string name;             // file path, or "当前画面 n"
    std::optional<Picture> frame; // set for captured frames
    FramePlace place;
    ImageMark mark;               // what the author says about the target on it
};

struct TestImageResult {
    std::string image;
    std::string count;  // "3", or the reason the image could not be read
    std::string first;  // first position in script coordinates, or ""
    std::string best;   // best score, or ""
    std::string mark;    // MarkText of the image's mark
    std::string outcome; // whether the search does what the mark says, or ""
    std::optional<ScriptPoint> firstFound; // the first match, script coordinates
};

// The result row for one image (already read; nullopt when it could not be).
TestImageResult RunTestImage(const ExplorerTarget& target, std::string_view name,
                             const std::optional<Picture>& image, FramePlace place, int step,
                             const ImageMark& mark = {});

// Texts of the test-set rows for images that cannot be read.
inline constexpr char kUnreadableImage[] = "无法读取";
