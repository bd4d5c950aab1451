// The range of similarity in which a search finds exactly one match, over
// the engine's listing of every match (search/all_matches.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "search/all_matches.h"
#include "search/colour_match.h"
#include "search/search_engine.h"

// Similarities the analysis works in, in hundredths: 0.50 … 1.00.
inline constexpr int kLowestSimilarityStep = 50;
inline constexpr int kHighestSimilarityStep = 100;

// Similarity steps (hundredths) in which a search finds exactly one match:
// low…high inclusive, or none. Finds only grow as the similarity falls, so the
// steps with one find are always one interval.
struct SimilarityInterval {
    bool any = false;
    int low = 0;
    int high = 0;
};

// The whole picture of one frame for the steps 0.50…1.00: the unique interval
// and, for each of the two best positions, the highest step at which it
// matches (below kLowestSimilarityStep when it does not match at 0.50).
struct UniqueAnalysis {
    SimilarityInterval unique;
    int bestStep = kLowestSimilarityStep - 1;
    int runnerUpStep = kLowestSimilarityStep - 1;
};

// `baseScheme` is the scheme parsed at similarity 1 (allowances unwidened):
// each position needs its own smallest widening for all points to match,
// and a similarity widens by SimilarityWidening().
UniqueAnalysis SchemeUniqueInterval(const PixelView& view, SearchRect rect,
                                    const MultiColourScheme& baseScheme);

// Each position of each picture matches up to the highest step whose
// RequiredMatches its count of matching pixels reaches.
UniqueAnalysis PictureUniqueInterval(const PixelView& view, SearchRect rect,
                                     std::span<const Picture* const> pictures, ColourAllowance allowance);

enum class Verdict { Unique, NotUnique, NotFound };
Verdict VerdictOf(size_t matchCount);

// A step in hundredths as the similarity a search takes (0.9 for 90).
double SimilarityOfStep(int step);
