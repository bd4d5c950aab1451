// Learning a multi-point scheme from marked examples: positives (the target
// is in a box) and negatives (the target is not on the image).
//
// The points are taken inside the first positive's box. Each point's colour
// and per-channel tolerance cover what that pixel of the target shows on
// every positive (no tolerance where the row's similarity already covers
// it). The scheme must, at the row's similarity and direction, find the
// target on every positive as the first match in the direction's order, and
// find nothing in the range of any negative. Schemes that find each target
// as their only match are looked for first; only when none exists is a
// match after the target (in the direction's order) let be. The first point is the one
// whose colour is rare in the ranges (the search tests it at every
// position); further points are added greedily, each one ruling out the most
// of the positions still matching. Among the schemes found, fewer points win,
// then smaller tolerances, then the larger margin (how much further the
// colours may drift before a wrong position matches).
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "learning/example_set.h"
#include "scheme/scheme_points.h"

inline constexpr int kMaxLearnedPoints = 12;

// How far a learning has come, for a window to show while it runs on a
// worker; read from another thread.
struct LearningProgress {
    std::atomic<int> done{0};   // first points tried so far
    std::atomic<int> total{0};  // at most this many (kLearningSteps)
};

// The first points a learning tries at most: the same number for the
// schemes that find each target only once and, after them, for the others.
inline constexpr int kLearningSteps = 6;

struct LearningInput {
    std::vector<LearningImage> images;
    double similarity = 0.9;
    int direction = 0;
    // Optional: progress to report, and a flag set from outside to stop
    // (the learning then ends Stopped, with no points).
    LearningProgress* progress = nullptr;
    const std::atomic<bool>* stop = nullptr;
};

enum class LearningOutcome {
    Learned,     // every positive found at its place first, nothing on the negatives
    Conflict,    // no scheme of kMaxLearnedPoints points tells two images apart
    NoPositive,  // no image is marked "目标在此"
    Unplaced,    // a positive's box leaves no room for the target inside the range
    Stopped,     // stopped from outside before it ended
};

struct LearningResult {
    LearningOutcome outcome = LearningOutcome::NoPositive;
    std::vector<SchemePoint> points;  // the first at 0, 0
    std::string colourList;
    size_t reference = 0;  // the image the points were taken on
    FramePoint first;      // the first point on that image's frame
    // Where the first point lies on each positive (nothing for negatives).
    std::vector<std::optional<FramePoint>> anchors;
    // How many more levels of colour difference every point may take before
    // any wrong position matches; 0 when one is just outside.
    int margin = 0;
    // Conflict: the positive and the image that no point tells apart (the
    // same image when a look-alike comes before the target in the search's
    // order); Unplaced: the image in `conflictImage`.
    size_t conflictPositive = 0;
    size_t conflictImage = 0;
};

LearningResult LearnScheme(const LearningInput& input);

// Whether position a comes before position b in the scan order of
// `direction` over `region` (the candidate region, already clipped).
bool ScansBefore(FramePoint a, FramePoint b, SearchRect region, int direction);
