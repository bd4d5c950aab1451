#include "search/all_matches.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "search/scan_order.h"

// Listing every match is a walk of the engine's own searches, each going on
// just after the last find (WalkFinds), so it costs little more than one
// search that finds nothing and finds exactly what the engine finds.

namespace {

uint32_t PixelAt(const PixelView& view, int x, int y) {
    return view.pixels[static_cast<size_t>(y) * static_cast<size_t>(view.stride) + static_cast<size_t>(x)] &
           0xFFFFFF;
}

int Channel(uint32_t value, int shift) { return static_cast<int>((value >> shift) & 0xFF); }

// Largest channel difference between a pixel and a colour.
int Difference(uint32_t pixel, uint32_t colour) {
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d = std::max(d, std::abs(Channel(pixel, shift) - Channel(colour, shift)));
    return d;
}

// The smallest channel difference to any alternative: what the score reports.
int ChoiceDifference(uint32_t pixel, const ColourChoice& choice) {
    int best = 256;
    for (const ColourTerm& term : choice.alternatives) best = std::min(best, Difference(pixel, term.colour));
    return best;
}

void SortInScanOrder(std::vector<Match>::iterator begin, std::vector<Match>::iterator end,
                     const SearchRect& region, int direction) {
    std::sort(begin, end, [&](const Match& a, const Match& b) {
        return OrderKeyIn(region, direction, a.x, a.y) < OrderKeyIn(region, direction, b.x, b.y);
    });
}

// The offset points of a scheme: how far they reach from the first point
// (which is at 0, 0), and so from each position of a picture.
struct Reach {
    int minDx = 0, maxDx = 0, minDy = 0, maxDy = 0;
};

Reach ReachOf(const MultiColourScheme& scheme) {
    Reach reach;
    for (const OffsetColour& o : scheme.offsets) {
        reach.minDx = std::min(reach.minDx, o.dx);
        reach.maxDx = std::max(reach.maxDx, o.dx);
        reach.minDy = std::min(reach.minDy, o.dy);
        reach.maxDy = std::max(reach.maxDy, o.dy);
    }
    return reach;
}

// Every position that `find` (the engine's search in direction 0 over a
// rectangle) finds in `r`, in row order. After each find the search goes on
// in the rows below it, in a rectangle cut so that every earlier position has
// a point outside it and every later one keeps all its points inside. The
// engine thus does the scanning at its own speed and finds exactly what it
// would find from scratch. The rest of a find's row is walked by
// `matchesAt(x, y)` when given (a search call costs a fixed setup that a short
// row does not repay), else by searches in the row's own rectangle.
template <typename Find, typename MatchesAt>
std::vector<std::array<int, 2>> WalkFinds(const SearchRect& r, const Reach& reach, size_t most, Find&& find,
                                          MatchesAt&& matchesAt) {
    std::vector<std::array<int, 2>> finds;
    SearchRect rest = r;
    while (!IsEmpty(rest) && finds.size() < most) {
        FoundPoint p = find(rest);
        if (!p.found) break;
        const int y = p.y;
        finds.push_back({p.x, y});
        if constexpr (std::is_same_v<std::decay_t<MatchesAt>, std::nullptr_t>) {
            SearchRect tail{0, std::max(r.top, y + reach.minDy), r.right,
                            std::min(r.bottom, y + reach.maxDy)};
            while (finds.size() < most) {
                tail.left = std::max<int64_t>(r.left, int64_t{finds.back()[0]} + 1 + reach.minDx);
                if (IsEmpty(tail)) break;
                FoundPoint next = find(tail);
                if (!next.found) break;
                finds.push_back({next.x, next.y});
            }
        } else {
            for (int x = p.x + 1; x <= r.right - reach.maxDx && finds.size() < most; ++x) {
                if (matchesAt(x, y)) finds.push_back({x, y});
            }
        }
        rest.top = std::max(r.top, y + 1 + reach.minDy);
    }
    return finds;
}

// Whether every point of `scheme` at (x, y), a position whose points all lie
// in the view, matches. Used where the rows and columns of the points are
// known to lie inside the searched rectangle.
bool SchemeMatchesAt(const PixelView& view, const MultiColourScheme& scheme, int x, int y) {
    if (!ChoiceMatches(PixelAt(view, x, y), scheme.first)) return false;
    for (const OffsetColour& o : scheme.offsets) {
        if (!ChoiceMatches(PixelAt(view, x + o.dx, y + o.dy), o.colour)) return false;
    }
    return true;
}

// The top-left corners at which the picture fits inside `r`.
SearchRect CornersOf(const SearchRect& r, const Picture& picture) {
    SearchRect corners{r.left, r.top, r.right - picture.width + 1, r.bottom - picture.height + 1};
    return IsEmpty(corners) ? SearchRect{} : corners;
}

}  // namespace

double MatchShare(const Match& match) {
    return match.compared > 0 ? static_cast<double>(match.matched) / match.compared : 0.0;
}

bool Usable(const Picture& picture) {
    return picture.width > 0 && picture.height > 0 &&
           picture.pixels.size() >= static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
}

PicturePixels ComparedPixels(const Picture& picture) {
    PicturePixels points;
    auto at = [&](int x, int y) {
        return picture.pixels[static_cast<size_t>(y) * picture.width + x] & 0xFFFFFF;
    };
    const uint32_t key = at(0, 0);
    bool transparent = at(picture.width - 1, 0) == key && at(0, picture.height - 1) == key &&
                       at(picture.width - 1, picture.height - 1) == key;
    if (transparent && std::all_of(picture.pixels.begin(), picture.pixels.end(),
                                   [&](uint32_t p) { return (p & 0xFFFFFF) == key; })) {
        transparent = false;
    }
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (transparent && at(x, y) == key) continue;
            points.at.push_back({x, y});
            points.colour.push_back(at(x, y));
        }
    }
    return points;
}

Match ScorePicture(const PixelView& view, const PicturePixels& points, const ColourAllowance& allowance,
                   int index, int x, int y) {
    Match match{index, x, y, 0, points.Compared(), 0};
    for (int i = 0; i < points.Compared(); ++i) {
        const uint32_t pixel = PixelAt(view, x + points.at[i][0], y + points.at[i][1]);
        if (!ColourMatches(pixel, points.colour[i], allowance)) continue;
        ++match.matched;
        match.worstDifference = std::max(match.worstDifference, Difference(pixel, points.colour[i]));
    }
    return match;
}

std::vector<std::array<int, 2>> SchemeMatchPositions(const PixelView& view, const SearchRect& r,
                                                     const MultiColourScheme& scheme, size_t most) {
    const Reach reach = ReachOf(scheme);
    return WalkFinds(
        r, reach, most, [&](const SearchRect& part) { return FindMultiColour(view, part, scheme, 0); },
        // The row of a find has all its points' rows inside r; columns are
        // kept inside by the bounds of the walk.
        [&](int x, int y) { return x + reach.minDx >= r.left && SchemeMatchesAt(view, scheme, x, y); });
}

std::vector<std::array<int, 2>> PictureMatchPositions(const PixelView& view, const SearchRect& r,
                                                      const Picture& picture,
                                                      const ColourAllowance& allowance, double similarity,
                                                      size_t most) {
    const Reach reach{0, picture.width - 1, 0, picture.height - 1};
    return WalkFinds(
        r, reach, most,
        [&](const SearchRect& part) { return FindPicture(view, part, picture, allowance, similarity, 0); },
        nullptr);
}

MatchList ListSchemeMatches(const PixelView& view, SearchRect rect, const MultiColourScheme& scheme,
                            int direction, size_t most) {
    MatchList list;
    const SearchRect r = ClipToView(view, rect);
    if (IsEmpty(r) || most == 0 || scheme.first.alternatives.empty()) return list;
    auto finds = SchemeMatchPositions(view, r, scheme, most == SIZE_MAX ? most : most + 1);
    if (finds.size() > most) {
        list.tooMany = true;
        finds.resize(most);
    }
    const int compared = 1 + static_cast<int>(scheme.offsets.size());
    for (auto [x, y] : finds) {
        int worst = ChoiceDifference(PixelAt(view, x, y), scheme.first);
        for (const OffsetColour& o : scheme.offsets) {
            worst = std::max(worst, ChoiceDifference(PixelAt(view, x + o.dx, y + o.dy), o.colour));
        }
        list.matches.push_back({0, x, y, compared, compared, worst});
    }
    SortInScanOrder(list.matches.begin(), list.matches.end(), r, direction);
    return list;
}

MatchList ListPictureMatches(const PixelView& view, SearchRect rect, std::span<const Picture* const> pictures,
                             ColourAllowance allowance, double similarity, int direction, size_t most) {
    MatchList list;
    std::vector<Match>& matches = list.matches;
    const SearchRect r = ClipToView(view, rect);
    if (IsEmpty(r) || most == 0) return list;
    for (size_t index = 0; index < pictures.size() && !list.tooMany; ++index) {
        if (pictures[index] == nullptr || !Usable(*pictures[index])) continue;
        const SearchRect corners = CornersOf(r, *pictures[index]);
        if (IsEmpty(corners)) continue;
        const PicturePixels points = ComparedPixels(*pictures[index]);
        const size_t start = matches.size();
        const size_t wanted = most == SIZE_MAX ? most : most + 1 - start;
        auto finds = PictureMatchPositions(view, r, *pictures[index], allowance, similarity, wanted);
        if (start + finds.size() > most) {
            list.tooMany = true;
            finds.resize(most - start);
        }
        for (auto [x, y] : finds) {
            matches.push_back(ScorePicture(view, points, allowance, static_cast<int>(index), x, y));
        }
        SortInScanOrder(matches.begin() + static_cast<std::ptrdiff_t>(start), matches.end(), corners,
                        direction);
    }
    return list;
}

std::vector<Match> EnumerateSchemeMatches(const PixelView& view, SearchRect rect,
                                          const MultiColourScheme& scheme, int direction, size_t limit) {
    std::vector<Match> matches = ListSchemeMatches(view, rect, scheme, direction, SIZE_MAX).matches;
    if (matches.size() > limit) matches.resize(limit);
    return matches;
}

std::vector<Match> EnumeratePictureMatches(const PixelView& view, SearchRect rect,
                                           std::span<const Picture* const> pictures,
                                           ColourAllowance allowance, double similarity, int direction,
                                           size_t limit) {
    std::vector<Match> matches =
        ListPictureMatches(view, rect, pictures, allowance, similarity, direction, SIZE_MAX).matches;
    if (matches.size() > limit) matches.resize(limit);
    return matches;
}
