// Auto-scheme: from a box drawn around a target on a frozen frame, the fewest
// colour points that make a multi-point colour search find that target and
// nothing else in the row's range, at the row's similarity.
//
// The choice is greedy: every step adds the point that leaves the fewest other
// positions still matching (each counted as FindMultiColor counts them: every
// point within the allowance, every offset point inside the range). Good
// points come first: a pixel whose 3 × 3 neighbourhood is one colour, then a
// pixel on a crisp edge (its neighbourhood holds exactly two colours, no
// blend), and only when the target has neither, any pixel. Edge points are
// needed: a scheme made of flat points alone also matches one pixel beside the
// target, so it can never match exactly once. Among schemes of the fewest
// points, the one whose nearest other position is furthest from matching
// (largest colour difference) is kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/search_engine.h"

inline constexpr int kMaxAutoSchemePoints = 12;

struct AutoSchemeInput {
    PixelView frame;
    SearchRect range;  // the row's range in frame pixels (inclusive)
    SearchRect box;    // around the target, frame pixels (inclusive, either corner order)
    double similarity = 0.9;
};

enum class AutoSchemeOutcome {
    Unique,        // the scheme matches exactly once, at the target
    NotUnique,     // the best scheme found still matches elsewhere
    NoUsablePixel  // the box holds no pixel inside the range and the frame
};

struct AutoSchemePoint {
    int x = 0;  // frame pixels
    int y = 0;
    uint32_t colour = 0;  // 0x00RRGGBB
};

struct AutoSchemeResult {
    AutoSchemeOutcome outcome = AutoSchemeOutcome::NoUsablePixel;
    // The row's colour list as picking the points one by one writes it:
    // "RRGGBB" then ",dx|dy|RRGGBB" per further point, offsets from the first.
    // Also filled for NotUnique (the best found), empty for NoUsablePixel.
    std::string colourList;
    // The points in the order they are to be picked; the first is where the
    // search finds the target.
    std::vector<AutoSchemePoint> points;
    // Other positions the scheme still matches at the given similarity.
    int otherMatches = 0;
    // The smallest colour difference (the largest channel difference of the
    // worst point) at which any other position would match; 256 when no other
    // position can match at any similarity. The target itself matches at 0.
    int nearestOtherDifference = 256;
};

AutoSchemeResult ChooseAutoScheme(const AutoSchemeInput& input);

// The per-channel allowance FindMultiColor derives from a similarity.
int AllowanceOfSimilarity(double similarity);
