// Every match of a multi-point colour scheme or of a picture on a frame, and
// the score of each. The rules are those of search_engine.h (directions,
// candidate region, transparency, allowances, "|" alternatives); the first
// match listed is the one FindMultiColour / FindAnyPicture returns on the
// same frame.
#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "search/colour_match.h"
#include "search/search_engine.h"

struct Match {
    int index = 0;  // the picture's position in the list given; 0 for a scheme
    int x = 0;      // first point or the picture's top-left corner, view coordinates
    int y = 0;
    int matched = 0;          // points or pixels that matched
    int compared = 0;         // points or pixels compared (transparent pixels are not)
    int worstDifference = 0;  // largest channel difference among the matched ones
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

// A listing that stops once it holds more than it may list: `tooMany` then
// says so, and `matches` holds the first `most` found in row order, sorted
// in the scan order of the direction. Its work is bounded by `most`.
struct MatchList {
    std::vector<Match> matches;
    bool tooMany = false;
};
MatchList ListSchemeMatches(const PixelView& view, SearchRect rect, const MultiColourScheme& scheme,
                            int direction, size_t most);
MatchList ListPictureMatches(const PixelView& view, SearchRect rect, std::span<const Picture* const> pictures,
                             ColourAllowance allowance, double similarity, int direction, size_t most);

// The positions (x, y) at which a scheme (parsed at the similarity searched)
// or a picture matches in `r` (clipped to the view, non-empty), in row
// order from `from` (x, y; see kFromTheStart), the first `most` of them:
// what the listings above are made of. One pass of the engine's search.
std::vector<std::array<int, 2>> SchemeMatchPositions(const PixelView& view, const SearchRect& r,
                                                     const MultiColourScheme& scheme,
                                                     size_t most = std::numeric_limits<size_t>::max(),
                                                     std::array<int, 2> from = {INT_MIN, INT_MIN});
std::vector<std::array<int, 2>> PictureMatchPositions(const PixelView& view, const SearchRect& r,
                                                      const Picture& picture,
                                                      const ColourAllowance& allowance, double similarity,
                                                      size_t most = std::numeric_limits<size_t>::max(),
                                                      std::array<int, 2> from = {INT_MIN, INT_MIN});

// The positions of `r` (clipped to the view) at which a picture matches at a
// bar that rises as the walk goes, in row order: `requiredNow()` is how many
// of the picture's compared pixels must match (ComparedPixels; it may only
// rise), asked at the start and after each find, and `onFind(x, y)` hears
// each position that reaches it. The walk ends when the bar passes the
// number of compared pixels. One pass and one set-up, however often the bar
// rises: what an analysis of the best positions alone needs.
void WalkRisingPictureMatches(const PixelView& view, const SearchRect& r, const Picture& picture,
                              const ColourAllowance& allowance, const std::function<int64_t()>& requiredNow,
                              const std::function<void(int x, int y)>& onFind);

// The compared pixels of a picture, for scoring a position.
struct PicturePixels {
    std::vector<std::array<int, 2>> at;  // dx, dy
    std::vector<uint32_t> colour;
    int Compared() const { return static_cast<int>(at.size()); }
};
PicturePixels ComparedPixels(const Picture& picture);

// Whether a picture is whole: a size and all its pixels.
bool Usable(const Picture& picture);

// The score of a picture's match at (x, y), listed under `index`.
Match ScorePicture(const PixelView& view, const PicturePixels& pixels, const ColourAllowance& allowance,
                   int index, int x, int y);
