// What the match explorer window shows, without the window: the target (a
// scheme row or the picture page's picture), one analysis of a frame at a
// similarity step, the texts of its labels and list, the picture it draws,
// and the set of test images with their results.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/image_mark.h"
#include "analysis/match_analysis.h"

// What is analysed, in the script's coordinates.
struct ExplorerTarget {
    bool isPicture = false;
    std::string title;          // "方案 2" or "找图图片", for the window's first line
    SearchRect range;           // inclusive, script coordinates
    std::string firstColour;    // scheme: first colour text
    std::string offsetColours;  // scheme: "dx|dy|colour,…"
    Picture picture;            // picture: the page's picture
    ColourAllowance allowance;  // picture: 偏色
    int direction = 0;
    int step = 90;     // similarity in hundredths, 50…100
    std::string note;  // added to the first line (StepNote)
    // Whether the page still holds what is analysed (the row was not deleted
    // or changed); "应用到相似度" writes nothing when it does not. None: always.
    std::function<bool()> stillThere;
};

// Why a target cannot be analysed, as the message the author reads; empty
// when it can.
std::string TargetProblem(const ExplorerTarget& target);

// A similarity text read as the live test reads it (ReadSimilarity), as a
// step: rounded to 0.01 and kept within 0.50…1.00. Nothing when the text is
// no similarity; the caller names it (UnreadableSimilarityMessage).
std::optional<int> StepOfText(std::string_view similarityText);

// "" when the step is the text's own similarity; otherwise what the
// explorer's first line adds: "相似度 0.3 按 0.50 分析".
std::string StepNote(std::string_view similarityText, int step);

// A text typed into the explorer's own similarity box: the step it moves
// the slider to, or, when it moves nothing, a short hint shown beside the
// box and the message "应用到相似度" shows instead of writing.
struct EditedStep {
    std::optional<int> step;
    std::string hint;
    std::string message;
};
EditedStep StepOfEdit(std::string_view text);
// "0.90"
std::string StepText(int step);

// The explorer lists at most this many matches of a frame: a target that
// nearly matches thousands of positions answers at once and says so.
inline constexpr size_t kMostListedMatches = 200;

struct FrameAnalysis {
    std::vector<Match> matches;   // at most kMostListedMatches
    bool tooManyMatches = false;  // more matched than are listed
    UniqueAnalysis unique;
};

// Where a frame lies in the script's coordinates: its pixel (0, 0) is
// (originX, originY). A capture of the range starts at the range's corner; a
// screenshot file of the whole window or screen at (0, 0).
struct FramePlace {
    int originX = 0;
    int originY = 0;
};

// The matches at `step` (the first kMostListedMatches found, row by row,
// when there are more) and the unique interval, in the target's range on the
// frame; match positions are the frame's.
FrameAnalysis AnalyseFrame(const ExplorerTarget& target, const PixelView& frame, FramePlace place, int step);

// Its two halves, which the explorer shows as each comes: the matches (the
// interval left empty), and the unique interval, the longer of the two on a
// frame where many positions nearly match.
FrameAnalysis ListFrameMatches(const ExplorerTarget& target, const PixelView& frame, FramePlace place,
                               int step);
UniqueAnalysis FrameUniqueInterval(const ExplorerTarget& target, const PixelView& frame, FramePlace place);

// The single search a script makes (FindMultiColor or FindPic) on the frame:
// what "耗时" measures.
void SearchOnce(const ExplorerTarget& target, const PixelView& frame, FramePlace place, int step);

// Label texts.
std::string MatchCountText(size_t count, bool tooMany = false);  // "匹配数：3", "匹配数：超过 200"
std::string UniqueIntervalText(
    const SimilarityInterval& interval);  // "唯一区间：0.56–1.00" or "唯一区间：无"
// "唯一" / "不唯一，共 3 处" / "不唯一，超过 200 处" / "未找到"
std::string VerdictText(size_t count, bool tooMany = false);
std::string TimingText(double medianMs, double minMs,
                       double maxMs);  // "耗时：0.42 ms（最短 0.40，最长 0.61）"
// A list line: position in script coordinates and score.
std::string MatchPositionText(const Match& match, FramePlace place);
std::string MatchScoreText(const Match& match);  // "100%，色差 0"

// The frame with a box around every match (a cross for a scheme's first
// point), each frame pixel drawn `zoom` × `zoom`; with zoom > 1 only the
// part around (centreX, centreY) that fits `maxWidth` × `maxHeight`.
Picture DrawMatches(const PixelView& frame, const std::vector<Match>& matches, const ExplorerTarget& target,
                    int zoom, int centreX, int centreY, int maxWidth, int maxHeight);

// One image of the test set: a frame captured at the time, or a file read
// where it is and never written. A file is decoded once and its pixels kept
// while the set's kept files stay within kTestImageMemory; beyond that it is
// read again for every run.
struct TestImage {
    std::string name;                        // file path, or "当前画面 n"
    std::shared_ptr<const Picture> picture;  // a captured frame; a file once read and kept
    FramePlace place;
    ImageMark mark;  // what the author says about the target on it
    bool isFile = false;
    bool checked = true;  // false for a file just added and not yet read
    uint64_t id = 0;      // names the image to the worker's results
};

// A frame captured now, and a file just added (read by the worker, which
// drops it from the set when it cannot be read).
TestImage CapturedImage(std::string name, Picture frame, FramePlace place);
TestImage AddedFile(std::string path);

// Images larger than this are refused: a side of more than kMaxImageSide
// pixels, or more than kMaxImageBytes once decoded (4 bytes a pixel).
inline constexpr uint64_t kMaxImageSide = 16384;
inline constexpr uint64_t kMaxImageBytes = uint64_t{256} << 20;
// Decoded files the test set keeps in memory at most.
inline constexpr uint64_t kTestImageMemory = uint64_t{256} << 20;

// "" for an image that may be decoded; otherwise the message naming the file
// and its size.
std::string ImageSizeProblem(std::string_view name, uint64_t width, uint64_t height);
// The message when memory ran out while reading or analysing an image.
std::string OutOfMemoryText(std::string_view what);

// The width and height a BMP or PNG file's first kImageHeadBytes declare,
// before any of it is decoded; nothing when they are neither header.
inline constexpr size_t kImageHeadBytes = 26;
struct ImageSize {
    uint64_t width = 0;
    uint64_t height = 0;
};
std::optional<ImageSize> DeclaredImageSize(std::string_view head);

struct TestImageResult {
    std::string image;
    std::string count;                      // "3", or the reason the image could not be read
    std::string first;                      // first position in script coordinates, or why there is none
    std::string best;                       // best score, or ""
    std::string mark;                       // MarkText of the image's mark
    std::string outcome;                    // whether the search does what the mark says, or ""
    std::optional<ScriptPoint> firstFound;  // the first match, script coordinates
};

// The result row for one image (already read; nullopt when it could not be).
TestImageResult RunTestImage(const ExplorerTarget& target, std::string_view name,
                             const std::optional<Picture>& image, FramePlace place, int step,
                             const ImageMark& mark = {});
TestImageResult RunTestImage(const ExplorerTarget& target, std::string_view name, const Picture* image,
                             FramePlace place, int step, const ImageMark& mark = {});

// Figures on show while new ones are computed: the label's own text, or a
// figure from before, carries kComputingMark; an engine's word on a figure
// (too many matches to list, say) goes in `status`, before the mark.
inline constexpr char kComputingMark[] = "（计算中）";
inline constexpr char kComputingText[] = "计算中…";
inline constexpr char kReadingText[] = "读取中…";
std::string Marked(std::string text, bool computing, std::string_view status = {});

// The match list shows the first kListedMatches; a last row says how many
// more there are, or, when the search stopped listing (`moreNotListed`, a
// frame's tooManyMatches), that there are more than it shows.
inline constexpr size_t kListedMatches = 1000;
std::vector<std::vector<std::string>> MatchListRows(const std::vector<Match>& matches, FramePlace place,
                                                    bool moreNotListed = false);

// Texts of the test-set rows for images that cannot be read.
inline constexpr char kUnreadableImage[] = "无法读取";
