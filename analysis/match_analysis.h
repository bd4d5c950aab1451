// Every match of a multi-point colour scheme or of a picture on a frame, the
// score of each, and the range of similarity in which a search finds exactly
// one. The rules are those of search_engine.h (directions, candidate region,
// transparency, allowances, "|" alternatives); the first match listed is the
// one FindMultiColour / FindAnyPicture returns on the same frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "plugin/colour_spec.h"
#include "plugin/search_engine.h"

// Similarities the analysis works in, in hundredths: 0.50 … 1.00.
inline constexpr int kLowestSimilarityStep = 50;
inline constexpr int kHighestSimilarityStep = 100;

struct Match {
    int index = 0;           // the picture's position in the list given; 0 for a scheme
    int x = 0;               // first point or the picture's top-left corner, view coordinates
    int y = 0;
    int matched = 0;         // points or pixels that matched
    int compared = 0;        // points or pixels compared (transparent pixels are not)
    int worstDifference = 0; // largest channel difference among the matched ones
};

// The share of points or pixels that matched, 0…1.
double MatchShare(const Match& match);

// Every match in the scan order of `direction`, at most `limit` of them (the
// first ones). `scheme` is parsed at the similarity searched.
std::vector<Match> EnumerateSchemeMatches(const PixelView& view, SearchRect rect,
                                          const MultiColourScheme& scheme, int direction,
                                          size_t limit = std::numeric_limits<size_t>::max());

// Every match of every picture: the first picture's matches in scan order,
// then the next picture's, as FindAnyPicture tries them. Null entries are
// skipped but keep their index.
std::vector<Match> EnumeratePictureMatches(const PixelView& view, SearchRect rect,
                                           std::span<const Picture* const> pictures,
                                           ColourAllowance allowance, double similarity, int direction,
                                           size_t limit = std::numeric_limits<size_t>::max());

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
UniqueAnalysis SchemeUniqueInterval(const PixelView& view, SearchRect rect, const MultiColourScheme& baseScheme);

// Each position of each picture matches up to the highest step whose
// RequiredMatches its count of matching pixels reaches.
UniqueAnalysis PictureUniqueInterval(const PixelView& view, SearchRect rect,
                                     std::span<const Picture* const> pictures, ColourAllowance allowance);

enum class Verdict { Unique, NotUnique, NotFound };
Verdict VerdictOf(size_t matchCount);

// The result texts of the calls that return every match, positions moved by
// the view's origin: "x,y|x,y…" and "index,x,y|index,x,y…"; "" when none.
std::string MatchPointsText(std::span<const Match> matches, int originX, int originY);
std::string MatchPicturesText(std::span<const Match> matches, int originX, int originY);

// A step in hundredths as the similarity a search takes (0.9 for 90).
double SimilarityOfStep(int step);
