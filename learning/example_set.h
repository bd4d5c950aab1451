// The marked examples a scheme is learned from: images of the explorer's set
// (and the current frame) with their marks, turned into frames with the
// row's range and the target's box in each frame's own pixels, and where the
// target of the first positive example lies on every other positive.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/image_mark.h"
#include "analysis/match_explorer.h"
#include "search/search_engine.h"

struct FramePoint {
    int x = 0;
    int y = 0;
};

// One marked image ready for learning; every rectangle is in its frame's
// pixels and lies inside the frame.
struct LearningImage {
    std::string name;
    PixelView frame;
    SearchRect range;
    bool positive = false;
    SearchRect box;  // positives: the target's box, inside the range
};

// One image of the set as the explorer holds it; `picture` is null when the
// file could not be read.
struct ExampleSource {
    std::string name;
    const Picture* picture = nullptr;
    FramePlace place;
    ImageMark mark;
};

struct PreparedExamples {
    std::vector<LearningImage> images;  // the marked, usable ones, in the set's order
    std::vector<size_t> sources;        // for each image, its index among the sources
    std::vector<std::string> problems;  // "name：why it was left out", one per unusable marked image
};

// The marked sources as learning images, the range given in script
// coordinates. Unmarked images are left out silently; a marked image that
// cannot be read, is smaller than the range, or whose box does not meet the
// range is left out with a problem line.
PreparedExamples PrepareExamples(std::span<const ExampleSource> sources, SearchRect range);

// Where the reference positive's target box lies on each positive image: the
// top-left corner of the same-sized patch, found inside that image's own box
// or within a few pixels of it (boxes drawn by hand are seldom exact, and
// may frame more than the reference box holds) as the place where the fewest
// pixels differ clearly, after the average shade difference is taken out.
// The reference itself is at its box; negatives, and positives where the
// patch does not fit inside the range, get nothing.
std::vector<std::optional<FramePoint>> AlignTargets(std::span<const LearningImage> images, size_t reference);

// The index of the first positive image, or nothing.
std::optional<size_t> FirstPositive(std::span<const LearningImage> images);

// Problem texts.
inline constexpr char kSmallerThanRange[] = "图片比范围小";
inline constexpr char kBoxOutsideRange[] = "目标框不在范围内";
