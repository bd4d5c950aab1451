#include "analysis/match_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#define TESSEL_ANALYSIS_SSE2 1
#endif

// How the enumeration stays close to one search in time: a search stops at
// its first find, the enumeration must look at every position. Most positions
// fail on their rarest point, so that point (estimated from a sparse sample of
// the region) is tested first, four pixels at a time, and only the positions
// that pass it are checked point by point. The unique interval needs only the
// two best positions: a position is given up as soon as it cannot beat the
// second best seen so far, which tightens the test as the scan goes on.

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

// Pixel bounds of a choice of at most four colours for a run test.
class RunTester {
public:
    static constexpr size_t kMaxAlternatives = 4;

    // `widen` is added to every allowance.
    RunTester(const ColourChoice& choice, int widen) : choice_(&choice), widen_(widen) {
        vector_ = choice.alternatives.size() <= kMaxAlternatives;
        for (size_t i = 0; i < choice.alternatives.size() && vector_; ++i) {
            const ColourTerm& term = choice.alternatives[i];
            const int allow[3] = {term.allowance.red, term.allowance.green, term.allowance.blue};
            uint32_t low = 0;
            uint32_t high = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                const int shift = 16 - 8 * c;
                const int a = std::clamp(allow[c] + widen, 0, 255);
                low |= static_cast<uint32_t>(std::max(0, Channel(term.colour, shift) - a)) << shift;
                high |= static_cast<uint32_t>(std::min(255, Channel(term.colour, shift) + a)) << shift;
            }
            low_[i] = low;
            high_[i] = high;
            ++count_;
        }
    }

    bool Matches(uint32_t pixel) const { return WideningNeeded(pixel & 0xFFFFFF, *choice_) <= widen_; }

    // Calls found(i) for every i in [0, length) whose pixel matches, in order.
    template <typename Found>
    void ForEachMatch(const uint32_t* run, int length, Found&& found) const {
        int i = 0;
#if TESSEL_ANALYSIS_SSE2
        if (vector_) {
            __m128i lows[kMaxAlternatives];
            __m128i highs[kMaxAlternatives];
            for (int a = 0; a < count_; ++a) {
                lows[a] = _mm_set1_epi32(static_cast<int>(low_[a]));
                highs[a] = _mm_set1_epi32(static_cast<int>(high_[a]));
            }
            const __m128i ones = _mm_set1_epi32(-1);
            for (; i + 4 <= length; i += 4) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + i));
                __m128i any = _mm_setzero_si128();
                for (int a = 0; a < count_; ++a) {
                    const __m128i inLow = _mm_cmpeq_epi8(_mm_max_epu8(v, lows[a]), v);
                    const __m128i inHigh = _mm_cmpeq_epi8(_mm_min_epu8(v, highs[a]), v);
                    any = _mm_or_si128(any, _mm_cmpeq_epi32(_mm_and_si128(inLow, inHigh), ones));
                }
                int bits = _mm_movemask_ps(_mm_castsi128_ps(any));
                while (bits != 0) {
                    found(i + __builtin_ctz(static_cast<unsigned>(bits)));
                    bits &= bits - 1;
                }
            }
        }
#endif
        for (; i < length; ++i) {
            if (Matches(run[i])) found(i);
        }
    }

private:
    const ColourChoice* choice_;
    int widen_ = 0;
    bool vector_ = false;
    int count_ = 0;
    uint32_t low_[kMaxAlternatives]{};
    uint32_t high_[kMaxAlternatives]{};
};

// The points of a scheme, the first one at (0, 0).
struct SchemePoint {
    int dx;
    int dy;
    const ColourChoice* colour;
};

std::vector<SchemePoint> PointsOf(const MultiColourScheme& scheme) {
    std::vector<SchemePoint> points{{0, 0, &scheme.first}};
    for (const OffsetColour& o : scheme.offsets) points.push_back({o.dx, o.dy, &o.colour});
    return points;
}

// The positions whose every point lies inside `r`.
SearchRect SchemePositions(const SearchRect& r, const std::vector<SchemePoint>& points) {
    int64_t minDx = 0, maxDx = 0, minDy = 0, maxDy = 0;
    for (const SchemePoint& p : points) {
        minDx = std::min<int64_t>(minDx, p.dx);
        maxDx = std::max<int64_t>(maxDx, p.dx);
        minDy = std::min<int64_t>(minDy, p.dy);
        maxDy = std::max<int64_t>(maxDy, p.dy);
    }
    const int64_t left = r.left - minDx, right = r.right - maxDx, top = r.top - minDy, bottom = r.bottom - maxDy;
    if (right < left || bottom < top) return {};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}

// Orders the points rarest first (by a sparse sample of the positions at
// `widen`), so that positions fail early; the rarest one that a run test can
// take comes first of all.
void OrderRarestFirst(const PixelView& view, const SearchRect& positions, int widen, std::vector<SchemePoint>& points) {
    const int64_t w = int64_t{positions.right} - positions.left + 1;
    const int64_t h = int64_t{positions.bottom} - positions.top + 1;
    const int64_t step = std::max<int64_t>(1, static_cast<int64_t>(std::sqrt(static_cast<double>(w * h) / 1024.0)));
    std::vector<std::pair<int64_t, size_t>> hits(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const SchemePoint& p = points[i];
        int64_t count = 0;
        for (int64_t y = positions.top; y <= positions.bottom; y += step) {
            for (int64_t x = positions.left + (y / step) % step; x <= positions.right; x += step) {
                if (WideningNeeded(PixelAt(view, static_cast<int>(x) + p.dx, static_cast<int>(y) + p.dy), *p.colour) <=
                    widen) {
                    ++count;
                }
            }
        }
        // Choices too long for the run test go last as anchors.
        const bool runnable = p.colour->alternatives.size() <= RunTester::kMaxAlternatives;
        hits[i] = {count + (runnable ? 0 : (int64_t{1} << 40)), i};
    }
    std::stable_sort(hits.begin(), hits.end());
    std::vector<SchemePoint> ordered;
    for (const auto& [count, i] : hits) ordered.push_back(points[i]);
    points = std::move(ordered);
}

// Calls visit(x, y) for every position of `positions`, row by row, whose
// anchor (points[0]) matches at `widen()`; `widen` may shrink between rows.
template <typename Widen, typename Visit>
void ScanAnchors(const PixelView& view, const SearchRect& positions, const SchemePoint& anchor, Widen&& widen,
                 Visit&& visit) {
    const int length = positions.right - positions.left + 1;
    int current = widen();
    RunTester tester(*anchor.colour, current);
    for (int y = positions.top; y <= positions.bottom; ++y) {
        if (widen() != current) {
            current = widen();
            tester = RunTester(*anchor.colour, current);
        }
        const uint32_t* run = view.pixels + static_cast<size_t>(y + anchor.dy) * static_cast<size_t>(view.stride) +
                              static_cast<size_t>(positions.left + anchor.dx);
        tester.ForEachMatch(run, length, [&](int i) { visit(positions.left + i, y); });
    }
}

// Prepared pixels of a picture: the compared ones and how they are scored.
struct PicturePoints {
    int width = 0;
    int height = 0;
    std::vector<std::array<int, 2>> at; // dx, dy; likely misses first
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

PicturePoints PointsOf(const PixelView& view, const SearchRect& corners, const Picture& picture,
                       const ColourAllowance& allowance) {
    PicturePoints points;
    points.width = picture.width;
    points.height = picture.height;
    auto at = [&](int x, int y) { return picture.pixels[static_cast<size_t>(y) * picture.width + x] & 0xFFFFFF; };
    const uint32_t key = at(0, 0);
    bool transparent = at(picture.width - 1, 0) == key && at(0, picture.height - 1) == key &&
                       at(picture.width - 1, picture.height - 1) == key;
    if (transparent &&
        std::all_of(picture.pixels.begin(), picture.pixels.end(), [&](uint32_t p) { return (p & 0xFFFFFF) == key; })) {
        transparent = false;
    }
    // A few screen pixels of the region tell which picture pixels are rare
    // there; those go first.
    std::vector<uint32_t> sample;
    const int64_t w = int64_t{corners.right} - corners.left + 1;
    const int64_t h = int64_t{corners.bottom} - corners.top + 1;
    for (int i = 0; i < 64; ++i) {
        const int64_t x = corners.left + (w * (2 * i + 1)) / 128 % w;
        const int64_t y = corners.top + (h * ((i * 37) % 64 * 2 + 1)) / 128 % h;
        sample.push_back(PixelAt(view, static_cast<int>(x), static_cast<int>(y)));
    }
    std::vector<std::pair<int, size_t>> order;
    std::vector<std::array<int, 2>> positions;
    std::vector<uint32_t> colours;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (transparent && at(x, y) == key) continue;
            int hits = 0;
            for (uint32_t s : sample) hits += ColourMatches(s, at(x, y), allowance) ? 1 : 0;
            order.push_back({hits, positions.size()});
            positions.push_back({x, y});
            colours.push_back(at(x, y));
        }
    }
    std::stable_sort(order.begin(), order.end());
    for (const auto& [hits, i] : order) {
        points.at.push_back(positions[i]);
        points.colour.push_back(colours[i]);
    }
    return points;
}

// Mismatches of the picture at (x, y), counted until they pass `enough`.
int CountMisses(const PixelView& view, const PicturePoints& points, const ColourAllowance& allowance, int x, int y,
                int enough) {
    int missed = 0;
    const int n = points.Compared();
    for (int i = 0; i < n && missed <= enough; ++i) {
        if (!ColourMatches(PixelAt(view, x + points.at[i][0], y + points.at[i][1]), points.colour[i], allowance)) {
            ++missed;
        }
    }
    return missed;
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
    std::vector<SchemePoint> points = PointsOf(scheme);
    const SearchRect positions = SchemePositions(r, points);
    if (Empty(positions)) return matches;
    OrderRarestFirst(view, positions, 0, points);
    const int compared = static_cast<int>(points.size());
    ScanAnchors(view, positions, points[0], [] { return 0; }, [&](int x, int y) {
        int worst = 0;
        for (const SchemePoint& p : points) {
            const uint32_t pixel = PixelAt(view, x + p.dx, y + p.dy);
            if (WideningNeeded(pixel, *p.colour) > 0) return;
            worst = std::max(worst, ChoiceDifference(pixel, *p.colour));
        }
        matches.push_back({0, x, y, compared, compared, worst});
    });
    SortInScanOrder(matches.begin(), matches.end(), r, direction);
    if (matches.size() > limit) matches.resize(limit);
    return matches;
}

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
        const PicturePoints points = PointsOf(view, corners, *pictures[index], allowance);
        const int64_t required = RequiredMatches(similarity, points.Compared());
        if (required > points.Compared()) continue;
        const int allowedMisses = points.Compared() - static_cast<int>(required);
        const size_t start = matches.size();
        for (int y = corners.top; y <= corners.bottom; ++y) {
            for (int x = corners.left; x <= corners.right; ++x) {
                if (CountMisses(view, points, allowance, x, y, allowedMisses) <= allowedMisses) {
                    matches.push_back(ScorePicture(view, points, allowance, static_cast<int>(index), x, y));
                }
            }
        }
        SortInScanOrder(matches.begin() + static_cast<std::ptrdiff_t>(start), matches.end(), corners, direction);
    }
    if (matches.size() > limit) matches.resize(limit);
    return matches;
}

UniqueAnalysis SchemeUniqueInterval(const PixelView& view, SearchRect rect, const MultiColourScheme& baseScheme) {
    TopTwo top;
    const SearchRect r = ClipToView(view, rect);
    if (Empty(r) || baseScheme.first.alternatives.empty()) return top.Result();
    std::vector<SchemePoint> points = PointsOf(baseScheme);
    const SearchRect positions = SchemePositions(r, points);
    if (Empty(positions)) return top.Result();
    std::array<int, kHighestSimilarityStep + 2> widening{};
    for (int step = kLowestSimilarityStep; step <= kHighestSimilarityStep; ++step) {
        widening[step] = SimilarityWidening(SimilarityOfStep(step));
    }
    widening[kHighestSimilarityStep + 1] = -1; // settled: nothing more can change the result
    auto bound = [&] { return widening[std::min(top.Threshold(), kHighestSimilarityStep + 1)]; };
    OrderRarestFirst(view, positions, widening[kLowestSimilarityStep], points);
    ScanAnchors(view, positions, points[0], [&] { return std::max(bound(), 0); }, [&](int x, int y) {
        const int limit = bound();
        int need = 0;
        for (const SchemePoint& p : points) {
            need = std::max(need, WideningNeeded(PixelAt(view, x + p.dx, y + p.dy), *p.colour));
            if (need > limit) return;
        }
        int step = kHighestSimilarityStep;
        while (step >= kLowestSimilarityStep && widening[step] < need) --step;
        top.Add(step);
    });
    return top.Result();
}

UniqueAnalysis PictureUniqueInterval(const PixelView& view, SearchRect rect, std::span<const Picture* const> pictures,
                                     ColourAllowance allowance) {
    TopTwo top;
    const SearchRect r = ClipToView(view, rect);
    if (Empty(r)) return top.Result();
    for (const Picture* picture : pictures) {
        if (picture == nullptr || !Usable(*picture)) continue;
        const SearchRect corners = CornersOf(r, *picture);
        if (Empty(corners)) continue;
        const PicturePoints points = PointsOf(view, corners, *picture, allowance);
        const int compared = points.Compared();
        std::array<int64_t, kHighestSimilarityStep + 2> required{};
        for (int step = kLowestSimilarityStep; step <= kHighestSimilarityStep; ++step) {
            required[step] = RequiredMatches(SimilarityOfStep(step), compared);
        }
        required[kHighestSimilarityStep + 1] = int64_t{compared} + 1;
        for (int y = corners.top; y <= corners.bottom && !top.Settled(); ++y) {
            for (int x = corners.left; x <= corners.right; ++x) {
                const int64_t need = required[std::min(top.Threshold(), kHighestSimilarityStep + 1)];
                if (need > compared) break;
                const int allowedMisses = compared - static_cast<int>(need);
                if (CountMisses(view, points, allowance, x, y, allowedMisses) > allowedMisses) continue;
                const int matched = compared - CountMisses(view, points, allowance, x, y, compared);
                int step = kHighestSimilarityStep;
                while (step >= kLowestSimilarityStep && required[step] > matched) --step;
                top.Add(step);
            }
        }
    }
    return top.Result();
}
