#include "learning/scheme_learner.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <unordered_set>

#include "platform/spread_sample.h"
#include "plugin/colour_pattern.h"
#include "search/scan_order.h"

namespace {

// More pixels than this in the box are sampled: one of every colour first,
// then spread evenly over the rest.
constexpr size_t kMaxCandidates = 600;
// Above this many positions still matching, points are ranked on a sample.
constexpr size_t kJudgedPositions = 2048;
// How many of the rarest first points are tried in full.
constexpr int kFirstPointTries = kLearningSteps / 2;
// A first point matching more positions than this over the whole set is not
// tried when a rarer one is left: its list alone would cost too much.
constexpr size_t kMaxFirstMatches = 4'000'000;
// The rarity histogram: four levels of each channel per bin.
constexpr int kBinShift = 2;
constexpr int kBins = 256 >> kBinShift;

int Channel(uint32_t value, int shift) { return static_cast<int>((value >> shift) & 0xFF); }

int Difference(uint32_t a, uint32_t b) {
    return std::max({std::abs(Channel(a, 16) - Channel(b, 16)), std::abs(Channel(a, 8) - Channel(b, 8)),
                     std::abs(Channel(a, 0) - Channel(b, 0))});
}

uint32_t PixelAt(const PixelView& v, int x, int y) {
    return v.pixels[static_cast<size_t>(y) * static_cast<size_t>(v.stride) + static_cast<size_t>(x)] &
           0xFFFFFF;
}

bool Inside(const SearchRect& r, int x, int y) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

struct Candidate {
    int u = 0;  // inside the reference box
    int v = 0;
    uint32_t colour = 0;
    std::array<int, 3> tolerance{};  // red, green, blue
    std::array<int, 3> allowance{};  // tolerance widened by the similarity, at most 255
    int toleranceSum = 0;
    int toleranceMax = 0;
    bool flat = false;
};

[[gnu::always_inline]] inline bool Matches(uint32_t pixel, const Candidate& c) {
    return std::abs(Channel(pixel, 16) - Channel(c.colour, 16)) <= c.allowance[0] &&
           std::abs(Channel(pixel, 8) - Channel(c.colour, 8)) <= c.allowance[1] &&
           std::abs(Channel(pixel, 0) - Channel(c.colour, 0)) <= c.allowance[2];
}

// How far beyond its tolerance a pixel lies: the widening at which the point
// starts to match it.
int Excess(uint32_t pixel, const Candidate& c) {
    return std::max({std::abs(Channel(pixel, 16) - Channel(c.colour, 16)) - c.tolerance[0],
                     std::abs(Channel(pixel, 8) - Channel(c.colour, 8)) - c.tolerance[1],
                     std::abs(Channel(pixel, 0) - Channel(c.colour, 0)) - c.tolerance[2], 0});
}

struct Alive {
    uint32_t image;
    int x;
    int y;
};

struct Attempt {
    std::vector<size_t> points;  // candidates, the first point first
    std::vector<Alive> survivors;
    int margin = 0;
};

class Learner {
public:
    // Strict: a positive's target must be its only match; otherwise only
    // the positions before it in the search's order are ruled out.
    Learner(const LearningInput& input, size_t reference, std::vector<std::optional<FramePoint>> places,
            bool strict)
        : input_(input),
          reference_(reference),
          places_(std::move(places)),
          widening_(SimilarityWidening(input.similarity)),
          strict_(strict) {}

    LearningResult Run();

private:
    const LearningImage& Image(size_t i) const { return input_.images[i]; }
    // Whether a position on a positive whose first point is at `anchor`
    // need not be ruled out.
    bool Allowed(FramePoint q, FramePoint anchor, const SearchRect& range) const {
        if (strict_) return q.x == anchor.x && q.y == anchor.y;
        return !ScansBefore(q, anchor, range, input_.direction);
    }

    void CollectCandidates();
    void CountRangeColours();
    int64_t Rarity(const Candidate& c) const;
    std::vector<size_t> FirstPointOrder() const;

    // The first point's matches that must not be found: every position on a
    // negative, the positions before the target on a positive.
    std::vector<Alive> FirstMatches(size_t first, size_t limit) const;
    bool Survives(const Alive& q, size_t first, size_t point) const {
        const Candidate& a = candidates_[first];
        const Candidate& c = candidates_[point];
        const int x = q.x + c.u - a.u;
        const int y = q.y + c.v - a.v;
        const LearningImage& image = Image(q.image);
        return Inside(image.range, x, y) && Matches(PixelAt(image.frame, x, y), c);
    }
    Attempt Greedy(size_t first);
    void Prune(Attempt& attempt) const;
    int Margin(const std::vector<size_t>& points) const;
    static bool Better(const Attempt& a, const Attempt& b, const std::vector<Candidate>& candidates);
    void NameConflict(const Attempt& attempt, LearningResult& result) const;

    const LearningInput& input_;
    size_t reference_;
    std::vector<std::optional<FramePoint>> places_;
    int widening_;
    bool strict_;
    std::vector<Candidate> candidates_;
    std::vector<int64_t> histogram_;  // prefix sums over (kBins + 1)³
};

void Learner::CollectCandidates() {
    const LearningImage& ref = Image(reference_);
    const int width = ref.box.right - ref.box.left + 1;
    const int height = ref.box.bottom - ref.box.top + 1;
    std::vector<Candidate> all;
    all.reserve(static_cast<size_t>(width) * height);
    for (int v = 0; v < height; ++v) {
        for (int u = 0; u < width; ++u) {
            const uint32_t own = PixelAt(ref.frame, ref.box.left + u, ref.box.top + v);
            std::array<int, 3> low{255, 255, 255}, high{0, 0, 0};
            for (size_t i = 0; i < input_.images.size(); ++i) {
                if (!places_[i]) continue;
                const uint32_t p = PixelAt(Image(i).frame, places_[i]->x + u, places_[i]->y + v);
                for (int k = 0; k < 3; ++k) {
                    const int value = Channel(p, 16 - 8 * k);
                    low[k] = std::min(low[k], value);
                    high[k] = std::max(high[k], value);
                }
            }
            Candidate c{u, v, 0, {}, {}, 0, 0, false};
            for (int k = 0; k < 3; ++k) {
                const int ownValue = Channel(own, 16 - 8 * k);
                int centre = ownValue;
                int reach = std::max(high[k] - ownValue, ownValue - low[k]);
                if (reach > widening_) {  // the picked colour alone does not cover it: the middle does best
                    centre = low[k] + (high[k] - low[k]) / 2;
                    reach = high[k] - centre;
                }
                c.colour |= static_cast<uint32_t>(centre) << (16 - 8 * k);
                c.tolerance[k] = std::max(0, reach - widening_);
                c.allowance[k] = std::min(255, c.tolerance[k] + widening_);
                c.toleranceSum += c.tolerance[k];
                c.toleranceMax = std::max(c.toleranceMax, c.tolerance[k]);
            }
            // Flat: its neighbours on the reference are all within the
            // row's allowance of it, so it is no edge a shift could move.
            c.flat = true;
            for (int dy = -1; dy <= 1 && c.flat; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = ref.box.left + u + dx;
                    const int y = ref.box.top + v + dy;
                    if (x < 0 || y < 0 || x >= ref.frame.width || y >= ref.frame.height) continue;
                    if (Difference(PixelAt(ref.frame, x, y), own) > widening_) {
                        c.flat = false;
                        break;
                    }
                }
            }
            all.push_back(c);
        }
    }
    if (all.size() <= kMaxCandidates) {
        candidates_ = std::move(all);
        return;
    }
    std::vector<bool> taken(all.size(), false);
    std::unordered_set<uint32_t> seen;
    for (size_t i = 0; i < all.size() && candidates_.size() < kMaxCandidates / 2; ++i) {
        if (!seen.insert(all[i].colour).second) continue;
        taken[i] = true;
        candidates_.push_back(all[i]);
    }
    const size_t left = kMaxCandidates - candidates_.size();
    const double step = static_cast<double>(all.size()) / static_cast<double>(left);
    for (size_t k = 0; k < left; ++k) {
        const size_t i = std::min(all.size() - 1, static_cast<size_t>(step * static_cast<double>(k)));
        if (taken[i]) continue;
        taken[i] = true;
        candidates_.push_back(all[i]);
    }
}

void Learner::CountRangeColours() {
    constexpr int n = kBins + 1;
    histogram_.assign(static_cast<size_t>(n) * n * n, 0);
    auto at = [&](int r, int g, int b) -> int64_t& {
        return histogram_[(static_cast<size_t>(r) * n + g) * n + b];
    };
    for (const LearningImage& image : input_.images) {
        for (int y = image.range.top; y <= image.range.bottom; ++y) {
            for (int x = image.range.left; x <= image.range.right; ++x) {
                const uint32_t p = PixelAt(image.frame, x, y);
                ++at((Channel(p, 16) >> kBinShift) + 1, (Channel(p, 8) >> kBinShift) + 1,
                     (Channel(p, 0) >> kBinShift) + 1);
            }
        }
    }
    for (int r = 1; r < n; ++r)
        for (int g = 0; g < n; ++g)
            for (int b = 0; b < n; ++b) at(r, g, b) += at(r - 1, g, b);
    for (int r = 0; r < n; ++r)
        for (int g = 1; g < n; ++g)
            for (int b = 0; b < n; ++b) at(r, g, b) += at(r, g - 1, b);
    for (int r = 0; r < n; ++r)
        for (int g = 0; g < n; ++g)
            for (int b = 1; b < n; ++b) at(r, g, b) += at(r, g, b - 1);
}

// Pixels of all ranges in the bins the point's allowance reaches: a little
// more than those it matches, enough to rank colours.
int64_t Learner::Rarity(const Candidate& c) const {
    constexpr int n = kBins + 1;
    auto at = [&](int r, int g, int b) { return histogram_[(static_cast<size_t>(r) * n + g) * n + b]; };
    std::array<int, 3> lo{}, hi{};
    for (int k = 0; k < 3; ++k) {
        const int value = Channel(c.colour, 16 - 8 * k);
        lo[k] = std::max(0, value - c.allowance[k]) >> kBinShift;
        hi[k] = (std::min(255, value + c.allowance[k]) >> kBinShift) + 1;
    }
    return at(hi[0], hi[1], hi[2]) - at(lo[0], hi[1], hi[2]) - at(hi[0], lo[1], hi[2]) -
           at(hi[0], hi[1], lo[2]) + at(lo[0], lo[1], hi[2]) + at(lo[0], hi[1], lo[2]) +
           at(hi[0], lo[1], lo[2]) - at(lo[0], lo[1], lo[2]);
}

// Flat points first (the point tested everywhere should not sit on an edge),
// then by rarity, then nearer the box's centre; one per colour.
std::vector<size_t> Learner::FirstPointOrder() const {
    std::vector<size_t> order;
    std::vector<int64_t> rarity(candidates_.size());
    std::unordered_set<uint32_t> seen;
    for (size_t i = 0; i < candidates_.size(); ++i) {
        if (!seen.insert(candidates_[i].colour).second) continue;
        rarity[i] = Rarity(candidates_[i]);
        order.push_back(i);
    }
    const LearningImage& ref = Image(reference_);
    const int cu = (ref.box.right - ref.box.left) / 2;
    const int cv = (ref.box.bottom - ref.box.top) / 2;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Candidate& ca = candidates_[a];
        const Candidate& cb = candidates_[b];
        if (ca.flat != cb.flat) return ca.flat;
        if (rarity[a] != rarity[b]) return rarity[a] < rarity[b];
        return std::abs(ca.u - cu) + std::abs(ca.v - cv) < std::abs(cb.u - cu) + std::abs(cb.v - cv);
    });
    return order;
}

std::vector<Alive> Learner::FirstMatches(size_t first, size_t limit) const {
    const Candidate& c = candidates_[first];
    std::vector<Alive> alive;
    for (size_t i = 0; i < input_.images.size(); ++i) {
        const LearningImage& image = Image(i);
        std::optional<FramePoint> anchor;
        if (image.positive) anchor = FramePoint{places_[i]->x + c.u, places_[i]->y + c.v};
        for (int y = image.range.top; y <= image.range.bottom; ++y) {
            const uint32_t* row =
                image.frame.pixels + static_cast<size_t>(y) * static_cast<size_t>(image.frame.stride);
            for (int x = image.range.left; x <= image.range.right; ++x) {
                if (!Matches(row[x] & 0xFFFFFF, c)) continue;
                if (anchor && Allowed({x, y}, *anchor, image.range)) continue;
                alive.push_back({static_cast<uint32_t>(i), x, y});
                if (alive.size() > limit) return alive;
            }
        }
    }
    return alive;
}

Attempt Learner::Greedy(size_t first) {
    Attempt attempt;
    attempt.points.push_back(first);
    std::vector<Alive> alive = FirstMatches(first, SIZE_MAX);
    std::vector<bool> used(candidates_.size(), false);
    used[first] = true;
    std::vector<Alive> sample;
    while (!alive.empty() && static_cast<int>(attempt.points.size()) < kMaxLearnedPoints) {
        const std::vector<Alive>* judged = &SpreadSample(alive, kJudgedPositions, sample);
        size_t best = candidates_.size();
        size_t bestCount = SIZE_MAX;
        int bestTolerance = INT_MAX;
        int64_t bestSpread = -1;
        for (size_t i = 0; i < candidates_.size(); ++i) {
            if (used[i]) continue;
            const Candidate& c = candidates_[i];
            size_t count = 0;
            for (const Alive& q : *judged) {
                if (Survives(q, first, i) && ++count > bestCount) break;
            }
            if (count > bestCount) continue;
            int64_t spread = INT64_MAX;
            for (size_t p : attempt.points) {
                const int64_t du = c.u - candidates_[p].u;
                const int64_t dv = c.v - candidates_[p].v;
                spread = std::min(spread, du * du + dv * dv);
            }
            const bool better =
                count < bestCount ||
                (count == bestCount && (c.toleranceSum < bestTolerance ||
                                        (c.toleranceSum == bestTolerance && spread > bestSpread)));
            if (!better) continue;
            best = i;
            bestCount = count;
            bestTolerance = c.toleranceSum;
            bestSpread = spread;
        }
        if (best == candidates_.size()) break;
        const size_t before = alive.size();
        std::erase_if(alive, [&](const Alive& q) { return !Survives(q, first, best); });
        if (alive.size() == before) break;  // no point rules out anything more
        used[best] = true;
        attempt.points.push_back(best);
    }
    attempt.survivors = std::move(alive);
    return attempt;
}

// Drops points the others make unnecessary, the latest added first.
void Learner::Prune(Attempt& attempt) const {
    const size_t first = attempt.points.front();
    const std::vector<Alive> matches = FirstMatches(first, SIZE_MAX);
    for (size_t j = attempt.points.size(); j-- > 1;) {
        bool allRuledOut = true;
        for (const Alive& q : matches) {
            bool survives = true;
            for (size_t k = 1; k < attempt.points.size() && survives; ++k) {
                if (k != j) survives = Survives(q, first, attempt.points[k]);
            }
            if (survives) {
                allRuledOut = false;
                break;
            }
        }
        if (allRuledOut) attempt.points.erase(attempt.points.begin() + static_cast<std::ptrdiff_t>(j));
    }
}

// The smallest widening at which a wrong position of any image matches,
// less the row's own widening and one: 0 when one is just outside.
int Learner::Margin(const std::vector<size_t>& points) const {
    const Candidate& a = candidates_[points.front()];
    int minDu = 0, maxDu = 0, minDv = 0, maxDv = 0;
    for (size_t p : points) {
        minDu = std::min(minDu, candidates_[p].u - a.u);
        maxDu = std::max(maxDu, candidates_[p].u - a.u);
        minDv = std::min(minDv, candidates_[p].v - a.v);
        maxDv = std::max(maxDv, candidates_[p].v - a.v);
    }
    int nearest = 256;
    for (size_t i = 0; i < input_.images.size(); ++i) {
        const LearningImage& image = Image(i);
        std::optional<FramePoint> anchor;
        if (image.positive) anchor = FramePoint{places_[i]->x + a.u, places_[i]->y + a.v};
        for (int y = image.range.top - minDv; y <= image.range.bottom - maxDv; ++y) {
            for (int x = image.range.left - minDu; x <= image.range.right - maxDu; ++x) {
                int worst = 0;
                for (size_t p : points) {
                    const Candidate& c = candidates_[p];
                    worst = std::max(worst, Excess(PixelAt(image.frame, x + c.u - a.u, y + c.v - a.v), c));
                    if (worst >= nearest) break;
                }
                if (worst >= nearest) continue;
                if (anchor && Allowed({x, y}, *anchor, image.range)) continue;
                nearest = worst;
            }
        }
    }
    return std::max(0, nearest - widening_ - 1);
}

int ToleranceMax(const Attempt& a, const std::vector<Candidate>& candidates) {
    int largest = 0;
    for (size_t p : a.points) largest = std::max(largest, candidates[p].toleranceMax);
    return largest;
}

int ToleranceSum(const Attempt& a, const std::vector<Candidate>& candidates) {
    int sum = 0;
    for (size_t p : a.points) sum += candidates[p].toleranceSum;
    return sum;
}

bool Learner::Better(const Attempt& a, const Attempt& b, const std::vector<Candidate>& candidates) {
    if (a.survivors.empty() != b.survivors.empty()) return a.survivors.empty();
    if (!a.survivors.empty()) return a.survivors.size() < b.survivors.size();
    if (a.points.size() != b.points.size()) return a.points.size() < b.points.size();
    const int maxA = ToleranceMax(a, candidates), maxB = ToleranceMax(b, candidates);
    if (maxA != maxB) return maxA < maxB;
    const int sumA = ToleranceSum(a, candidates), sumB = ToleranceSum(b, candidates);
    if (sumA != sumB) return sumA < sumB;
    return a.margin > b.margin;
}

// A position still matching is a look-alike of the target; the positive it
// is most like (the one whose target differs least from it at every
// candidate point) is the one no point tells it apart from.
void Learner::NameConflict(const Attempt& attempt, LearningResult& result) const {
    const Alive& q = attempt.survivors.front();
    result.conflictImage = q.image;
    result.conflictPositive = q.image;
    if (Image(q.image).positive) return;
    const Candidate& a = candidates_[attempt.points.front()];
    const LearningImage& image = Image(q.image);
    int bestDifference = INT_MAX;
    for (size_t k = 0; k < input_.images.size(); ++k) {
        if (!places_[k]) continue;
        int worst = 0;
        for (const Candidate& c : candidates_) {
            const int x = q.x + c.u - a.u;
            const int y = q.y + c.v - a.v;
            if (!Inside(image.range, x, y)) continue;
            worst = std::max(worst,
                             Difference(PixelAt(image.frame, x, y),
                                        PixelAt(Image(k).frame, places_[k]->x + c.u, places_[k]->y + c.v)));
        }
        if (worst < bestDifference) {
            bestDifference = worst;
            result.conflictPositive = k;
        }
    }
}

LearningResult Learner::Run() {
    LearningResult result;
    result.reference = reference_;
    CollectCandidates();
    CountRangeColours();
    const std::vector<size_t> firsts = FirstPointOrder();

    std::optional<Attempt> best;
    int tried = 0;
    LearningProgress* progress = input_.progress;
    for (size_t f = 0; f < firsts.size() && tried < kFirstPointTries; ++f) {
        if (input_.stop != nullptr && *input_.stop) {
            result.outcome = LearningOutcome::Stopped;
            return result;
        }
        // A first point as common as the background is only tried when no
        // rarer one was (it would list most positions of every range).
        if (tried > 0 && FirstMatches(firsts[f], kMaxFirstMatches).size() > kMaxFirstMatches) continue;
        ++tried;
        if (progress != nullptr) ++progress->done;
        Attempt attempt = Greedy(firsts[f]);
        if (attempt.survivors.empty()) {
            Prune(attempt);
            attempt.margin = Margin(attempt.points);
        }
        if (!best || Better(attempt, *best, candidates_)) best = std::move(attempt);
    }

    const Candidate& a = candidates_[best->points.front()];
    for (size_t p : best->points) {
        const Candidate& c = candidates_[p];
        result.points.push_back(
            {c.u - a.u, c.v - a.v, c.colour, {c.tolerance[0], c.tolerance[1], c.tolerance[2]}});
    }
    result.colourList = ColourListOf(result.points);
    result.first = {places_[reference_]->x + a.u, places_[reference_]->y + a.v};
    result.anchors.resize(input_.images.size());
    for (size_t i = 0; i < input_.images.size(); ++i) {
        if (places_[i]) result.anchors[i] = FramePoint{places_[i]->x + a.u, places_[i]->y + a.v};
    }
    result.margin = best->margin;
    if (best->survivors.empty()) {
        result.outcome = LearningOutcome::Learned;
    } else {
        result.outcome = LearningOutcome::Conflict;
        NameConflict(*best, result);
    }
    return result;
}

}  // namespace

bool ScansBefore(FramePoint a, FramePoint b, SearchRect region, int direction) {
    const int cx = CentreOf(region.left, region.right);
    const int cy = CentreOf(region.top, region.bottom);
    return OrderKey(a.x, a.y, direction, cx, cy) < OrderKey(b.x, b.y, direction, cx, cy);
}

LearningResult LearnScheme(const LearningInput& input) {
    LearningResult result;
    const std::optional<size_t> reference = FirstPositive(input.images);
    if (!reference) return result;
    std::vector<std::optional<FramePoint>> places = AlignTargets(input.images, *reference);
    for (size_t i = 0; i < input.images.size(); ++i) {
        if (input.images[i].positive && !places[i]) {
            result.outcome = LearningOutcome::Unplaced;
            result.conflictImage = i;
            return result;
        }
    }
    // A scheme that finds each target only once holds in every direction and
    // keeps a unique interval; the search's order is leaned on only when no
    // such scheme exists (several targets alike, the marked one first).
    if (input.progress != nullptr) input.progress->total = kLearningSteps;
    LearningResult unique = Learner(input, *reference, places, true).Run();
    if (unique.outcome == LearningOutcome::Learned || unique.outcome == LearningOutcome::Stopped)
        return unique;
    if (input.progress != nullptr) input.progress->done = kLearningSteps / 2;
    return Learner(input, *reference, std::move(places), false).Run();
}
