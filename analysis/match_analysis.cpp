#include "analysis/match_analysis.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "search/scan_order.h"

// The unique interval needs only the steps of the two best positions, and
// bounded probes find them (AnalyseByProbes); each probe is the engine's own
// listing of matches (search/all_matches.h), stopped after two.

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

// The two best positions' steps from bounded searches: a search at a step
// finds every position that matches at that step or above, and two finds
// are enough to know a step is not unique, so each probe stops after two.
// The count of finds only falls as the step rises, so the best step (the
// highest with a find) and the runner-up's (the highest with two) are each
// found by halving 0.50…1.00, a find's own highest step moving the lower
// bound up at once. At most about a dozen probes, each at most two searches:
// the work is bounded whatever the frame holds.
constexpr size_t kEnoughFinds = 2;

// `findsAt(step, most)` lists up to `most` positions matching at a step;
// `highestStep(p)` is the highest step at which position p matches.
template <typename FindsAt, typename HighestStep>
UniqueAnalysis AnalyseByProbes(FindsAt&& findsAt, HighestStep&& highestStep) {
    constexpr int kNothing = kLowestSimilarityStep - 1;
    std::array<int, kHighestSimilarityStep + 1> known{};  // finds at a step, at most two; −1 not probed
    known.fill(-1);
    int atLeastOne = kNothing;  // highest step known to have a find
    int atLeastTwo = kNothing;  // highest step known to have two
    auto count = [&](int step) {
        if (known[static_cast<size_t>(step)] < 0) {
            const auto finds = findsAt(step, kEnoughFinds);
            known[static_cast<size_t>(step)] = static_cast<int>(finds.size());
            std::array<int, 2> steps{kNothing, kNothing};
            for (size_t i = 0; i < finds.size() && i < 2; ++i) steps[i] = highestStep(finds[i]);
            if (steps[1] > steps[0]) std::swap(steps[0], steps[1]);
            atLeastOne = std::max(atLeastOne, steps[0]);
            if (finds.size() >= 2) atLeastTwo = std::max(atLeastTwo, steps[1]);
        }
        return known[static_cast<size_t>(step)];
    };
    // The highest step whose count reaches `wanted`, within (low, high].
    auto highest = [&](size_t wanted, int& bound, int high) {
        int low = bound;  // count(low) ≥ wanted, or low is kNothing
        while (low < high) {
            const int mid = std::max(low + 1, (low + high + 1) / 2);
            if (static_cast<size_t>(count(mid)) >= wanted) {
                low = std::max(mid, wanted == 1 ? atLeastOne : atLeastTwo);
            } else {
                high = mid - 1;
            }
            low = std::max(low, wanted == 1 ? atLeastOne : atLeastTwo);
        }
        bound = low;
        return low;
    };
    UniqueAnalysis result;
    result.bestStep = highest(1, atLeastOne, kHighestSimilarityStep);
    result.runnerUpStep = highest(2, atLeastTwo, result.bestStep);
    if (result.bestStep >= kLowestSimilarityStep && result.bestStep > result.runnerUpStep) {
        result.unique = {true, std::max(kLowestSimilarityStep, result.runnerUpStep + 1), result.bestStep};
    }
    return result;
}

}  // namespace

double SimilarityOfStep(int step) { return step / 100.0; }

Verdict VerdictOf(size_t matchCount) {
    if (matchCount == 0) return Verdict::NotFound;
    return matchCount == 1 ? Verdict::Unique : Verdict::NotUnique;
}

UniqueAnalysis SchemeUniqueInterval(const PixelView& view, SearchRect rect,
                                    const MultiColourScheme& baseScheme) {
    const SearchRect r = ClipToView(view, rect);
    if (IsEmpty(r) || baseScheme.first.alternatives.empty()) return UniqueAnalysis{};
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
    return AnalyseByProbes(
        [&](int step, size_t most) { return SchemeMatchPositions(view, r, widened(step), most); },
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

UniqueAnalysis PictureUniqueInterval(const PixelView& view, SearchRect rect,
                                     std::span<const Picture* const> pictures, ColourAllowance allowance) {
    const SearchRect r = ClipToView(view, rect);
    struct Find {
        size_t index;
        int x, y;
    };
    std::vector<PicturePixels> points(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i] != nullptr && Usable(*pictures[i])) points[i] = ComparedPixels(*pictures[i]);
    }
    return AnalyseByProbes(
        [&](int step, size_t most) {
            std::vector<Find> finds;
            if (IsEmpty(r)) return finds;
            for (size_t i = 0; i < pictures.size() && finds.size() < most; ++i) {
                if (pictures[i] == nullptr || !Usable(*pictures[i])) continue;
                for (auto [x, y] : PictureMatchPositions(view, r, *pictures[i], allowance,
                                                         SimilarityOfStep(step), most - finds.size())) {
                    finds.push_back({i, x, y});
                }
            }
            return finds;
        },
        [&](const Find& f) {
            const int compared = points[f.index].Compared();
            const int matched = ScorePicture(view, points[f.index], allowance, 0, f.x, f.y).matched;
            int step = kHighestSimilarityStep;
            while (step >= kLowestSimilarityStep &&
                   RequiredMatches(SimilarityOfStep(step), compared) > matched)
                --step;
            return step;
        });
}
