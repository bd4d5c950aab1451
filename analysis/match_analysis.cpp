#include "analysis/match_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <type_traits>

// How the analysis stays close to one search in time: the engine's own search
// does all the scanning. Listing every match is a walk of searches, each
// going on just after the last find (WalkFinds), so it costs little more than
// one search that finds nothing. The unique interval needs only the two best
// positions, and searches at a few falling steps find them (AnalyseByPasses).

namespace {

uint32_t PixelAt(const PixelView& view, int x, int y) {
    return view.pixels[static_cast<size_t>(y) * static_cast<size_t>(view.stride) + static_cast<size_t>(x)] &
           0xFFFFFF;
}

bool Empty(const SearchRect& r) { return r.right < r.left || r.bottom < r.top; }

int Channel(uint32_t value, int shift) { return static_cast<int>((value >> shift) & 0xFF); }

// Largest channel difference between a pixel and a colour.
int Difference(uint32_t pixel, uint32_t colour) {
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8) d = std::max(d, std::abs(Channel(pixel, shift) - Channel(colour, shift)));
    return d;
}

// How much the allowance of `term` must widen for `pixel` to match it.
int WideningNeeded(uint32_t pixel, const ColourTerm& term) {
    const int allow[3] = {term.allowance.red, term.allowance.green, term.allowance.blue};
    int need = 0;
    for (int c = 0; c < 3; ++c) {
        const int shift = 16 - 8 * c;
        need = std::max(need, std::abs(Channel(pixel, shift) - Channel(term.colour, shift)) - allow[c]);
    }
    return need;
}

int WideningNeeded(uint32_t pixel, const ColourChoice& choice) {
    int best = 1 << 20;
    for (const ColourTerm& term : choice.alternatives) best = std::min(best, WideningNeeded(pixel, term));
    return best;
}

// The smallest channel difference to any alternative: what the score reports.
int ChoiceDifference(uint32_t pixel, const ColourChoice& choice) {
    int best = 256;
    for (const ColourTerm& term : choice.alternatives) best = std::min(best, Difference(pixel, term.colour));
    return best;
}

// Sorting key of a position in the scan order of `direction` over `region`.
std::array<int, 3> ScanKey(const SearchRect& region, int direction, int x, int y) {
    switch (direction) {
    case 1: return {-y, x, 0};
    case 2: return {y, -x, 0};
    case 3: return {-y, -x, 0};
    case 4: {
        const int cx = region.left + (region.right - region.left) / 2;
        const int cy = region.top + (region.bottom - region.top) / 2;
        return {std::max(std::abs(x - cx), std::abs(y - cy)), y, x};
    }
    case 5: return {x, y, 0};
    case 6: return {x, -y, 0};
    case 7: return {-x, y, 0};
    case 8: return {-x, -y, 0};
    default: return {y, x, 0};
    }
}

void SortInScanOrder(std::vector<Match>::iterator begin, std::vector<Match>::iterator end, const SearchRect& region,
                     int direction) {
    std::sort(begin, end, [&](const Match& a, const Match& b) {
        return ScanKey(region, direction, a.x, a.y) < ScanKey(region, direction, b.x, b.y);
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
std::vector<std::array<int, 2>> WalkFinds(const SearchRect& r, const Reach& reach, Find&& find, MatchesAt&& matchesAt) {
    std::vector<std::array<int, 2>> finds;
    SearchRect rest = r;
    while (!Empty(rest)) {
        FoundPoint p = find(rest);
        if (!p.found) break;
        const int y = p.y;
        finds.push_back({p.x, y});
        if constexpr (std::is_same_v<std::decay_t<MatchesAt>, std::nullptr_t>) {
            SearchRect tail{0, std::max(r.top, y + reach.minDy), r.right, std::min(r.bottom, y + reach.maxDy)};
            while (true) {
                tail.left = std::max<int64_t>(r.left, int64_t{finds.back()[0]} + 1 + reach.minDx);
                if (Empty(tail)) break;
                FoundPoint next = find(tail);
                if (!next.found) break;
                finds.push_back({next.x, next.y});
            }
        } else {
            for (int x = p.x + 1; x <= r.right - reach.maxDx; ++x) {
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

std::vector<std::array<int, 2>> SchemeFinds(const PixelView& view, const SearchRect& r, const MultiColourScheme& scheme) {
    const Reach reach = ReachOf(scheme);
    return WalkFinds(
        r, reach, [&](const SearchRect& part) { return FindMultiColour(view, part, scheme, 0); },
        // The row of a find has all its points' rows inside r; columns are
        // kept inside by the bounds of the walk.
        [&](int x, int y) { return x + reach.minDx >= r.left && SchemeMatchesAt(view, scheme, x, y); });
}

// Pictures compare their pixels but those of the transparent colour.
struct PicturePoints {
    std::vector<std::array<int, 2>> at; // dx, dy
    std::vector<uint32_t> colour;
    int Compared() const { return static_cast<int>(at.size()); }
};

bool Usable(const Picture& picture) {
    return picture.width > 0 && picture.height > 0 &&
           picture.pixels.size() >= static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
}

// The top-left corners at which the picture fits inside `r`.
SearchRect CornersOf(const SearchRect& r, const Picture& picture) {
    SearchRect corners{r.left, r.top, r.right - picture.width + 1, r.bottom - picture.height + 1};
    return Empty(corners) ? SearchRect{} : corners;
}

PicturePoints PointsOf(const Picture& picture) {
    PicturePoints points;
    auto at = [&](int x, int y) { return picture.pixels[static_cast<size_t>(y) * picture.width + x] & 0xFFFFFF; };
    const uint32_t key = at(0, 0);
    bool transparent = at(picture.width - 1, 0) == key && at(0, picture.height - 1) == key &&
                       at(picture.width - 1, picture.height - 1) == key;
    if (transparent &&
        std::all_of(picture.pixels.begin(), picture.pixels.end(), [&](uint32_t p) { return (p & 0xFFFFFF) == key; })) {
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

Match ScorePicture(const PixelView& view, const PicturePoints& points, const ColourAllowance& allowance, int index,
                   int x, int y) {
    Match match{index, x, y, 0, points.Compared(), 0};
    for (int i = 0; i < points.Compared(); ++i) {
        const uint32_t pixel = PixelAt(view, x + points.at[i][0], y + points.at[i][1]);
        if (!ColourMatches(pixel, points.colour[i], allowance)) continue;
        ++match.matched;
        match.worstDifference = std::max(match.worstDifference, Difference(pixel, points.colour[i]));
    }
    return match;
}

// The two best positions seen so far by the highest step they match at.
struct TopTwo {
    int best = kLowestSimilarityStep - 1;
    int runnerUp = kLowestSimilarityStep - 1;
    void Add(int step) {
        if (step > best) {
            runnerUp = best;
            best = step;
        } else if (step > runnerUp) {
            runnerUp = step;
        }
    }
    // A position must match at this step to change the result.
    int Threshold() const { return runnerUp + 1; }
    bool Settled() const { return runnerUp >= kHighestSimilarityStep; }
    UniqueAnalysis Result() const {
        UniqueAnalysis result;
        result.bestStep = best;
        result.runnerUpStep = runnerUp;
        if (best >= kLowestSimilarityStep && best > runnerUp) {
            result.unique = {true, std::max(kLowestSimilarityStep, runnerUp + 1), best};
        }
        return result;
    }
};

} // namespace

double MatchShare(const Match& match) {
    return match.compared > 0 ? static_cast<double>(match.matched) / match.compared : 0.0;
}

namespace {

std::string MatchesText(std::span<const Match> matches, int originX, int originY, bool withIndex) {
    std::string text;
    for (const Match& m : matches) {
        if (!text.empty()) text += '|';
        if (withIndex) text += std::to_string(m.index) + ',';
        text += std::to_string(int64_t{m.x} + originX) + ',' + std::to_string(int64_t{m.y} + originY);
    }
    return text;
}

} // namespace

std::string MatchPointsText(std::span<const Match> matches, int originX, int originY) {
    return MatchesText(matches, originX, originY, false);
}

std::string MatchPicturesText(std::span<const Match> matches, int originX, int originY) {
    return MatchesText(matches, originX, originY, true);
}

double SimilarityOfStep(int step) { return step / 100.0; }

Verdict VerdictOf(size_t matchCount) {
    if (matchCount == 0) return Verdict::NotFound;
    return matchCount == 1 ? Verdict::Unique : Verdict::NotUnique;
}

std::vector<Match> EnumerateSchemeMatches(const PixelView& view, SearchRect rect, const MultiColourScheme& scheme,
                                          int direction, size_t limit) {
    std::vector<Match> matches;
    const SearchRect r = ClipToView(view, rect);
    if (Empty(r) || limit == 0 || scheme.first.alternatives.empty()) return matches;
    const auto finds = SchemeFinds(view, r, scheme);
    const int compared = 1 + static_cast<int>(scheme.offsets.size());
    for (auto [x, y] : finds) {
        int worst = ChoiceDifference(PixelAt(view, x, y), scheme.first);
        for (const OffsetColour& o : scheme.offsets) {
            worst = std::max(worst, ChoiceDifference(PixelAt(view, x + o.dx, y + o.dy), o.colour));
        }
        matches.push_back({0, x, y, compared, compared, worst});
    }
    SortInScanOrder(matches.begin(), matches.end(), r, direction);
    if (matches.size() > limit) matches.resize(limit);
    return matches;
}

namespace {

// Every top-left corner at which `picture` matches at `similarity`, row order.
std::vector<std::array<int, 2>> PictureFinds(const PixelView& view, const SearchRect& r, const Picture& picture,
                                             const ColourAllowance& allowance, double similarity) {
    const Reach reach{0, picture.width - 1, 0, picture.height - 1};
    return WalkFinds(
        r, reach, [&](const SearchRect& part) { return FindPicture(view, part, picture, allowance, similarity, 0); },
        nullptr);
}

// The two best positions from searches at falling steps: a search at a step
// finds every position that matches at that step or above, so the first step
// with two finds (or the last step) holds the two best. High steps are quick
// to search, and most schemes and pictures settle there.
constexpr int kPassSteps[] = {100, 95, 85, 70, kLowestSimilarityStep};

// `findsAt(step)` lists the positions matching at a step; `highestStep(p)`
// is the highest step at which position p matches.
template <typename FindsAt, typename HighestStep>
UniqueAnalysis AnalyseByPasses(FindsAt&& findsAt, HighestStep&& highestStep) {
    TopTwo top;
    for (int step : kPassSteps) {
        const auto finds = findsAt(step);
        if (finds.size() < 2 && step != kLowestSimilarityStep) continue;
        for (const auto& find : finds) top.Add(highestStep(find));
        break;
    }
    return top.Result();
}

} // namespace

std::vector<Match> EnumeratePictureMatches(const PixelView& view, SearchRect rect,
                                           std::span<const Picture* const> pictures, ColourAllowance allowance,
                                           double similarity, int direction, size_t limit) {
    std::vector<Match> matches;
    const SearchRect r = ClipToView(view, rect);
    if (Empty(r)) return matches;
    for (size_t index = 0; index < pictures.size() && matches.size() < limit; ++index) {
        if (pictures[index] == nullptr || !Usable(*pictures[index])) continue;
        const SearchRect corners = CornersOf(r, *pictures[index]);
        if (Empty(corners)) continue;
        const PicturePoints points = PointsOf(*pictures[index]);
        const size_t start = matches.size();
        for (auto [x, y] : PictureFinds(view, r, *pictures[index], allowance, similarity)) {
            matches.push_back(ScorePicture(view, points, allowance, static_cast<int>(index), x, y));
        }
        SortInScanOrder(matches.begin() + static_cast<std::ptrdiff_t>(start), matches.end(), corners, direction);
    }
    if (matches.size() > limit) matches.resize(limit);
    return matches;
}

UniqueAnalysis SchemeUniqueInterval(const PixelView& view, SearchRect rect, const MultiColourScheme& baseScheme) {
    const SearchRect r = ClipToView(view, rect);
    if (Empty(r) || baseScheme.first.alternatives.empty()) return TopTwo{}.Result();
    std::array<int, kHighestSimilarityStep + 1> widening{};
    for (int step = kLowestSimilarityStep; step <= kHighestSimilarityStep; ++step) {
        widening[step] = SimilarityWidening(SimilarityOfStep(step));
    }
    auto widened = [&](int step) {
        MultiColourScheme scheme = baseScheme;
        auto widen = [&](ColourChoice& choice) {
            for (ColourTerm& t : choice.alternatives) {
                t.allowance = {std::min(255, t.allowance.red + widening[step]),
                               std::min(255, t.allowance.green + widening[step]),
                               std::min(255, t.allowance.blue + widening[step])};
            }
        };
        widen(scheme.first);
        for (OffsetColour& o : scheme.offsets) widen(o.colour);
        return scheme;
    };
    return AnalyseByPasses(
        [&](int step) {
            return SchemeFinds(view, r, widened(step));
        },
        [&](const std::array<int, 2>& p) {
            int need = WideningNeeded(PixelAt(view, p[0], p[1]), baseScheme.first);
            for (const OffsetColour& o : baseScheme.offsets) {
                need = std::max(need, WideningNeeded(PixelAt(view, p[0] + o.dx, p[1] + o.dy), o.colour));
            }
            int step = kHighestSimilarityStep;
            while (step >= kLowestSimilarityStep && widening[step] < need) --step;
            return step;
        });
}

UniqueAnalysis PictureUniqueInterval(const PixelView& view, SearchRect rect, std::span<const Picture* const> pictures,
                                     ColourAllowance allowance) {
    const SearchRect r = ClipToView(view, rect);
    struct Find {
        size_t index;
        int x, y;
    };
    std::vector<PicturePoints> points(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i] != nullptr && Usable(*pictures[i])) points[i] = PointsOf(*pictures[i]);
    }
    return AnalyseByPasses(
        [&](int step) {
            std::vector<Find> finds;
            if (Empty(r)) return finds;
            for (size_t i = 0; i < pictures.size(); ++i) {
                if (pictures[i] == nullptr || !Usable(*pictures[i])) continue;
                for (auto [x, y] : PictureFinds(view, r, *pictures[i], allowance, SimilarityOfStep(step))) {
                    finds.push_back({i, x, y});
                }
            }
            return finds;
        },
        [&](const Find& f) {
            const int compared = points[f.index].Compared();
            const int matched = ScorePicture(view, points[f.index], allowance, 0, f.x, f.y).matched;
            int step = kHighestSimilarityStep;
            while (step >= kLowestSimilarityStep && RequiredMatches(SimilarityOfStep(step), compared) > matched) --step;
            return step;
        });
}
