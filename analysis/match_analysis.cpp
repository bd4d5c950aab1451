#include "analysis/match_analysis.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "search/scan_order.h"

// The unique interval needs only the two best positions, and searches at a
// few falling steps find them (AnalyseByPasses); each search is the engine's
// own listing of matches (search/all_matches.h).

namespace {

uint32_t PixelAt(const PixelView& view, int x, int y) {
    return view.pixels[static_cast<size_t>(y) * static_cast<size_t>(view.stride) + static_cast<size_t>(x)] &
           0xFFFFFF;
}

int Channel(uint32_t value, int shift) { return static_cast<int>((value >> shift) & 0xFF); }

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

double SimilarityOfStep(int step) { return step / 100.0; }

Verdict VerdictOf(size_t matchCount) {
    if (matchCount == 0) return Verdict::NotFound;
    return matchCount == 1 ? Verdict::Unique : Verdict::NotUnique;
}

UniqueAnalysis SchemeUniqueInterval(const PixelView& view, SearchRect rect, const MultiColourScheme& baseScheme) {
    const SearchRect r = ClipToView(view, rect);
    if (IsEmpty(r) || baseScheme.first.alternatives.empty()) return TopTwo{}.Result();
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
            return SchemeMatchPositions(view, r, widened(step));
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
    std::vector<PicturePixels> points(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i] != nullptr && Usable(*pictures[i])) points[i] = ComparedPixels(*pictures[i]);
    }
    return AnalyseByPasses(
        [&](int step) {
            std::vector<Find> finds;
            if (IsEmpty(r)) return finds;
            for (size_t i = 0; i < pictures.size(); ++i) {
                if (pictures[i] == nullptr || !Usable(*pictures[i])) continue;
                for (auto [x, y] : PictureMatchPositions(view, r, *pictures[i], allowance, SimilarityOfStep(step))) {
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
