#include "analysis/match_analysis.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "search/scan_order.h"
#include "search/thread_split.h"

// The unique interval needs only the steps of the two best positions, and
// one pass of the engine's own listing of matches (search/all_matches.h)
// finds them (AnalyseInOnePass).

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

// The two best positions' steps in one pass: positions are visited in row
// order, each find's own highest step is taken, and the pass goes on at the
// step above the runner-up's so far, since a position that does not reach
// that step changes neither of the two. The step only rises, and every find
// that counts raises the best or the runner-up, so at most about a hundred
// finds count: the work is one pass over the range at the rising step,
// whatever the frame holds. Finds are asked for in batches (each call into
// the engine pays the search's set-up again), larger while the step rises
// slowly; those of a batch below a step reached meanwhile are passed over.
//
// `nextFinds(step, after, most)` lists up to `most` positions matching at
// `step` after the find `after` (from the start for nullptr), in row order;
// `highestStep(find)` is the highest step at which a position matches.
constexpr size_t kFirstBatch = 16;

// A position matching up to `step` joins the two best so far.
void TakeStep(int step, int& best, int& runnerUp) {
    if (step <= runnerUp) return;
    if (step > best) {
        runnerUp = best;
        best = step;
    } else {
        runnerUp = step;
    }
}

// The interval from the two best positions' steps.
UniqueAnalysis ResultOf(int best, int runnerUp) {
    UniqueAnalysis result;
    result.bestStep = best;
    result.runnerUpStep = runnerUp;
    if (best >= kLowestSimilarityStep && best > runnerUp) {
        result.unique = {true, std::max(kLowestSimilarityStep, runnerUp + 1), best};
    }
    return result;
}
constexpr size_t kLargestBatch = 4096;

template <typename Find, typename NextFinds, typename HighestStep>
UniqueAnalysis AnalyseInOnePass(NextFinds&& nextFinds, HighestStep&& highestStep) {
    constexpr int kNothing = kLowestSimilarityStep - 1;
    int best = kNothing;
    int runnerUp = kNothing;
    std::optional<Find> last;
    size_t batch = kFirstBatch;
    while (runnerUp < kHighestSimilarityStep) {
        const int stepBefore = runnerUp;
        const std::vector<Find> finds = nextFinds(runnerUp + 1, last ? &*last : nullptr, batch);
        for (const Find& find : finds) TakeStep(highestStep(find), best, runnerUp);
        if (finds.size() < batch) break;
        last = finds.back();
        if (runnerUp - stepBefore < 4) batch = std::min(kLargestBatch, batch * 4);
    }
    return ResultOf(best, runnerUp);
}

// Just after (x, y) in row order.
std::array<int, 2> After(int x, int y) { return {x + 1, y}; }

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
    using Find = std::array<int, 2>;
    return AnalyseInOnePass<Find>(
        [&](int step, const Find* after, size_t most) {
            return SchemeMatchPositions(view, r, widened(step), most,
                                        after ? After((*after)[0], (*after)[1]) : kFromTheStart);
        },
        [&](const Find& p) {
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
    // One walk per picture at a bar that rises with the runner-up's step, as
    // AnalyseInOnePass does for a scheme; the engine keeps the picture's
    // set-up for the whole walk, so only the finds that count are scored.
    constexpr int kNothing = kLowestSimilarityStep - 1;
    const SearchRect r = ClipToView(view, rect);
    int best = kNothing;
    int runnerUp = kNothing;
    for (size_t i = 0; i < pictures.size() && !IsEmpty(r) && runnerUp < kHighestSimilarityStep; ++i) {
        if (pictures[i] == nullptr || !Usable(*pictures[i])) continue;
        const PicturePixels points = ComparedPixels(*pictures[i]);
        const int compared = points.Compared();
        WalkRisingPictureMatches(
            view, r, *pictures[i], allowance,
            [&]() -> int64_t {
                if (runnerUp >= kHighestSimilarityStep) return int64_t{compared} + 1;
                return RequiredMatches(SimilarityOfStep(runnerUp + 1), compared);
            },
            [&](int x, int y) {
                const int matched = ScorePicture(view, points, allowance, 0, x, y).matched;
                int step = kHighestSimilarityStep;
                while (step >= kLowestSimilarityStep &&
                       RequiredMatches(SimilarityOfStep(step), compared) > matched)
                    --step;
                TakeStep(step, best, runnerUp);
            });
    }
    return ResultOf(best, runnerUp);
}
