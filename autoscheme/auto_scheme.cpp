#include "autoscheme/auto_scheme.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <vector>

#include "overlay/overlay_layout.h"
#include "platform/spread_sample.h"
#include "plugin/colour_pattern.h"
#include "search/scan_order.h"
#include "search/thread_split.h"

namespace {

// Point quality, best first.
enum Tier : int { kFlat = 0, kCrispEdge = 1, kAnyPixel = 2 };

struct Candidate {
    int x = 0;
    int y = 0;
    uint32_t colour = 0;
    int tier = kAnyPixel;
};

struct Position {
    int x = 0;
    int y = 0;
};

// A colour list of this many candidates is enough to pin any target: the
// sample keeps every crisp-edge pixel it can and spreads the rest.
constexpr size_t kMaxCandidates = 600;
// Above this many positions still matching, points are ranked on a sample.
constexpr size_t kJudgedPositions = 2048;
// Counting pixels within an allowance of every candidate colour against every
// distinct colour of the range costs their product; beyond this the rarity of
// a colour is judged by its exact count alone.
constexpr int64_t kMaxRarityWork = 40'000'000;
// How many of the rarest first points are tried in full.
constexpr int kFirstPointTries = 3;
// The margin search looks this far above the row's allowance (a colour
// difference beyond it is margin enough) and gives up a threshold at which the
// first colour alone matches more than this many positions.
constexpr int kMarginSearchSpan = 96;
constexpr size_t kMarginSearchAlive = 50'000;
// Candidates × judged positions above which the ranking runs on every core.
constexpr double kRankOnOneCore = 200'000;
// Positions ahead whose pixels the ranking of a candidate asks memory for.
constexpr size_t kPrefetchAhead = 16;

int Channel(uint32_t value, int shift) { return static_cast<int>((value >> shift) & 0xFF); }

// The largest channel difference of two colours.
[[gnu::always_inline]] inline int Difference(uint32_t a, uint32_t b) {
    const int red = std::abs(Channel(a, 16) - Channel(b, 16));
    const int green = std::abs(Channel(a, 8) - Channel(b, 8));
    const int blue = std::abs(Channel(a, 0) - Channel(b, 0));
    return std::max(red, std::max(green, blue));
}

SearchRect Ordered(SearchRect r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

SearchRect Intersect(SearchRect a, SearchRect b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool Inside(SearchRect r, int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

// Pixels of a few colours among many: an open-addressed table.
class ColourCounts {
public:
    explicit ColourCounts(const std::vector<uint32_t>& colours) {
        size_t size = 16;
        while (size < 2 * colours.size()) size *= 2;
        mask_ = size - 1;
        keys_.assign(size, kEmpty);
        counts_.assign(size, 0);
        for (uint32_t colour : colours) {
            keys_[Slot(colour)] = colour;
            const uint32_t h = Hash(colour) >> 16;
            filter_[h >> 6] |= uint64_t{1} << (h & 63);
        }
    }

    void Add(uint32_t colour, int64_t n) {
        // Most pixels have none of the colours: one bit says so.
        const uint32_t h = Hash(colour) >> 16;
        if (((filter_[h >> 6] >> (h & 63)) & 1) == 0) return;
        const size_t slot = Slot(colour);
        if (keys_[slot] == colour) counts_[slot] += n;
    }

    int64_t Count(uint32_t colour) const {
        const size_t slot = Slot(colour);
        return keys_[slot] == colour ? counts_[slot] : 0;
    }

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFF;  // no colour: colours have 24 bits

    static uint32_t Hash(uint32_t colour) { return colour * 0x9E3779B1u; }

    // The colour's slot, or the empty one where it would go.
    size_t Slot(uint32_t colour) const {
        size_t slot = Hash(colour) >> 8 & mask_;
        while (keys_[slot] != colour && keys_[slot] != kEmpty) slot = (slot + 1) & mask_;
        return slot;
    }

    size_t mask_ = 0;
    std::vector<uint32_t> keys_;
    std::vector<int64_t> counts_;
    std::array<uint64_t, 1024> filter_{};  // a bit for each 16-bit hash of a colour
};

class Chooser {
public:
    Chooser(const AutoSchemeInput& input, SearchRect range, SearchRect target)
        : frame_(input.frame),
          range_(range),
          target_(target),
          allowance_(AllowanceOfSimilarity(input.similarity)) {}

    AutoSchemeResult Run();

private:
    uint32_t Pixel(int x, int y) const { return frame_.pixels[static_cast<size_t>(y) * frame_.stride + x]; }

    int TierOf(int x, int y) const;
    void CollectCandidates();
    void CountRangeColours();
    int64_t Rarity(uint32_t colour, int threshold) const;
    std::vector<size_t> FirstPointOrder() const;

    // Greedy from the given first point at `threshold`; stops at `maxPoints`.
    // Returns the chosen candidates and the other positions left matching.
    struct Attempt {
        std::vector<size_t> points;
        size_t survivors = 0;
        size_t firstMatches = 0;  // other positions the first point alone matches
    };
    // More than `maxAlive` other positions of the first point gives up at once
    // (the margin search only asks for thresholds that stay cheap).
    Attempt Greedy(size_t first, int threshold, int maxPoints, size_t maxAlive = SIZE_MAX);
    // The first point's colour difference at every pixel of the range, kept
    // for the point last asked: the margin search asks the same one again.
    const std::vector<uint8_t>& FirstDifferences(size_t first);

    // Exact figures of a scheme over the whole range.
    void Score(const std::vector<size_t>& points, AutoSchemeResult& result) const;
    std::string ColourListOf(const std::vector<size_t>& points) const;

    PixelView frame_;
    SearchRect range_;
    SearchRect target_;
    int allowance_;
    std::vector<Candidate> candidates_;
    // Pixels of each colour in the range: every colour, or with
    // allRangeColours_ false, the candidates' colours only.
    std::unordered_map<uint32_t, int64_t> rangeColours_;
    bool allRangeColours_ = true;
    std::vector<uint8_t> firstDifferences_;
    size_t firstDifferencesOf_ = SIZE_MAX;
};

// Flat: all nine pixels within the allowance of the centre. Crisp edge: every
// neighbour is within the allowance of the centre or of one other colour, and
// the centre's colour covers at least three of the nine (a one-pixel line
// still qualifies, a lone speck or a blend does not). Neighbours outside the
// frame are not looked at.
int Chooser::TierOf(int x, int y) const {
    const uint32_t centre = Pixel(x, y);
    std::optional<uint32_t> other;
    int same = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= frame_.width || ny >= frame_.height) {
                ++same;
                continue;
            }
            const uint32_t p = Pixel(nx, ny);
            if (Difference(p, centre) <= allowance_) {
                ++same;
            } else if (!other) {
                other = p;
            } else if (Difference(p, *other) > allowance_) {
                return kAnyPixel;
            }
        }
    }
    if (!other) return kFlat;
    return same >= 3 ? kCrispEdge : kAnyPixel;
}

void Chooser::CollectCandidates() {
    std::vector<Candidate> byTier[3];
    for (int y = target_.top; y <= target_.bottom; ++y) {
        for (int x = target_.left; x <= target_.right; ++x) {
            const int tier = TierOf(x, y);
            byTier[tier].push_back({x, y, Pixel(x, y) & 0xFFFFFF, tier});
        }
    }
    // Any pixel only when the target has no good one.
    const bool haveGood = !byTier[kFlat].empty() || !byTier[kCrispEdge].empty();
    size_t budget = kMaxCandidates;
    for (int tier : {kCrispEdge, kFlat, kAnyPixel}) {
        if (tier == kAnyPixel && haveGood) break;
        std::vector<Candidate>& list = byTier[tier];
        // Keep one pixel of every colour, then spread evenly over the rest.
        const size_t keep = std::min(list.size(), budget);
        if (keep == 0) continue;
        std::vector<bool> taken(list.size(), false);
        std::vector<uint32_t> seen;
        size_t added = 0;
        for (size_t i = 0; i < list.size() && added < keep / 2; ++i) {
            if (std::find(seen.begin(), seen.end(), list[i].colour) != seen.end()) continue;
            seen.push_back(list[i].colour);
            taken[i] = true;
            candidates_.push_back(list[i]);
            ++added;
        }
        const size_t left = keep - added;
        if (left > 0) {
            const double step = static_cast<double>(list.size()) / static_cast<double>(left);
            for (size_t k = 0; k < left; ++k) {
                const size_t i =
                    std::min(list.size() - 1, static_cast<size_t>(step * static_cast<double>(k)));
                if (taken[i]) continue;
                taken[i] = true;
                candidates_.push_back(list[i]);
                ++added;
            }
        }
        budget -= added;
    }
}

void Chooser::CountRangeColours() {
    // Rarity looks at every distinct colour of the range only while their
    // number times the candidates' stays within kMaxRarityWork, and never at
    // allowance 0; otherwise it asks for the exact counts of the candidates'
    // own colours, and only those are counted (a frame of millions of
    // colours would spend most of the choice filling a map of them all).
    const size_t allColoursUpTo =
        static_cast<size_t>(kMaxRarityWork / static_cast<int64_t>(candidates_.size()));
    auto forEachRun = [&](auto&& add) {
        for (int y = range_.top; y <= range_.bottom; ++y) {
            const uint32_t* row = frame_.pixels + static_cast<size_t>(y) * frame_.stride;
            int x = range_.left;
            while (x <= range_.right) {
                const uint32_t colour = row[x] & 0xFFFFFF;
                int run = 1;
                while (x + run <= range_.right && (row[x + run] & 0xFFFFFF) == colour) ++run;
                if (!add(colour, run)) return false;
                x += run;
            }
        }
        return true;
    };
    if (allowance_ > 0) {
        // Sized once for the most colours the range can hold (one a run of
        // equal pixels) or that are worth holding.
        size_t runs = 0;
        for (int y = range_.top; y <= range_.bottom; ++y) {
            const uint32_t* row = frame_.pixels + static_cast<size_t>(y) * frame_.stride;
            runs += 1;
            for (int x = range_.left + 1; x <= range_.right; ++x)
                runs += ((row[x] ^ row[x - 1]) & 0xFFFFFF) != 0;
        }
        rangeColours_.reserve(std::min(runs, allColoursUpTo + 1));
        const bool all = forEachRun([&](uint32_t colour, int run) {
            rangeColours_[colour] += run;
            return rangeColours_.size() <= allColoursUpTo;
        });
        if (all) return;
    }
    allRangeColours_ = false;
    std::vector<uint32_t> wanted;
    for (const Candidate& c : candidates_) wanted.push_back(c.colour & 0xFFFFFF);
    ColourCounts counts(wanted);
    forEachRun([&](uint32_t colour, int run) {
        counts.Add(colour, run);
        return true;
    });
    rangeColours_.clear();
    for (uint32_t colour : wanted) rangeColours_[colour] = counts.Count(colour);
}

int64_t Chooser::Rarity(uint32_t colour, int threshold) const {
    colour &= 0xFFFFFF;
    if (threshold == 0 || !allRangeColours_ ||
        static_cast<int64_t>(rangeColours_.size()) * static_cast<int64_t>(candidates_.size()) >
            kMaxRarityWork) {
        const auto it = rangeColours_.find(colour);
        return it == rangeColours_.end() ? 0 : it->second;
    }
    int64_t count = 0;
    for (const auto& [c, n] : rangeColours_) {
        if (Difference(c, colour) <= threshold) count += n;
    }
    return count;
}

// First points by quality, then by how rare their colour is in the range (a
// rare first colour keeps the search fast), one per colour.
std::vector<size_t> Chooser::FirstPointOrder() const {
    std::unordered_map<uint32_t, int64_t> rarity;
    std::vector<size_t> order;
    for (size_t i = 0; i < candidates_.size(); ++i) {
        const uint32_t colour = candidates_[i].colour & 0xFFFFFF;
        if (rarity.count(colour)) continue;
        rarity[colour] = Rarity(colour, allowance_);
        order.push_back(i);
    }
    const int cx = target_.left + (target_.right - target_.left) / 2;
    const int cy = target_.top + (target_.bottom - target_.top) / 2;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Candidate& ca = candidates_[a];
        const Candidate& cb = candidates_[b];
        // Flat first: the point the search tests first should not be on an edge.
        const bool flatA = ca.tier == kFlat;
        const bool flatB = cb.tier == kFlat;
        if (flatA != flatB) return flatA;
        const int64_t ra = rarity.at(ca.colour & 0xFFFFFF);
        const int64_t rb = rarity.at(cb.colour & 0xFFFFFF);
        if (ra != rb) return ra < rb;
        return std::abs(ca.x - cx) + std::abs(ca.y - cy) < std::abs(cb.x - cx) + std::abs(cb.y - cy);
    });
    return order;
}

const std::vector<uint8_t>& Chooser::FirstDifferences(size_t first) {
    if (firstDifferencesOf_ == first) return firstDifferences_;
    const uint32_t colour = candidates_[first].colour;
    firstDifferences_.clear();
    firstDifferences_.reserve(static_cast<size_t>(range_.right - range_.left + 1) *
                              (range_.bottom - range_.top + 1));
    for (int y = range_.top; y <= range_.bottom; ++y) {
        const uint32_t* row = frame_.pixels + static_cast<size_t>(y) * frame_.stride;
        for (int x = range_.left; x <= range_.right; ++x) {
            firstDifferences_.push_back(static_cast<uint8_t>(Difference(row[x], colour)));
        }
    }
    firstDifferencesOf_ = first;
    return firstDifferences_;
}

Chooser::Attempt Chooser::Greedy(size_t first, int threshold, int maxPoints, size_t maxAlive) {
    Attempt attempt;
    attempt.points.push_back(first);
    const Candidate& anchor = candidates_[first];
    // Other positions of the first point that still match every point so far.
    std::vector<Position> alive;
    const std::vector<uint8_t>& differences = FirstDifferences(first);
    const size_t matching = static_cast<size_t>(
        std::count_if(differences.begin(), differences.end(), [&](uint8_t d) { return d <= threshold; }));
    attempt.firstMatches = matching - 1;  // the target's own first point is among them
    if (attempt.firstMatches > maxAlive) {
        attempt.survivors = attempt.firstMatches;
        return attempt;
    }
    alive.reserve(matching);
    const uint8_t* difference = differences.data();
    for (int y = range_.top; y <= range_.bottom; ++y) {
        for (int x = range_.left; x <= range_.right; ++x, ++difference) {
            if (*difference <= threshold && (x != anchor.x || y != anchor.y)) alive.push_back({x, y});
        }
    }
    std::vector<bool> used(candidates_.size(), false);
    used[first] = true;
    std::vector<uint32_t> colours{anchor.colour};

    std::vector<Position> sample;
    // Candidates are tried in the order of how many positions they left
    // matching at the step before, so that a good one is met early and the
    // others stop counting as soon as they do worse. The choice is the same
    // as trying them in their own order: ties go to the earlier candidate.
    std::vector<size_t> tryOrder(candidates_.size());
    for (size_t i = 0; i < tryOrder.size(); ++i) tryOrder[i] = i;
    std::vector<size_t> lastCount(candidates_.size(), 0);
    // The candidates' offsets from the first point span this box.
    int boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
    for (const Candidate& c : candidates_) {
        boxLeft = std::min(boxLeft, c.x - anchor.x);
        boxRight = std::max(boxRight, c.x - anchor.x);
        boxTop = std::min(boxTop, c.y - anchor.y);
        boxBottom = std::max(boxBottom, c.y - anchor.y);
    }
    struct JudgedAt {
        ptrdiff_t index;
        int x, y;
        bool inside;
    };
    std::vector<JudgedAt> judgedAt;
    while (!alive.empty() && static_cast<int>(attempt.points.size()) < maxPoints) {
        // With many positions left, a spread sample ranks the points as well.
        const std::vector<Position>* judged = &SpreadSample(alive, kJudgedPositions, sample);
        // Each judged position as a pixel index, and whether every candidate's
        // pixel lies inside the range there (most do: no test then).
        judgedAt.clear();
        for (const Position& q : *judged) {
            const bool inside = Inside(range_, q.x + boxLeft, q.y + boxTop) &&
                                Inside(range_, q.x + boxRight, q.y + boxBottom);
            judgedAt.push_back({static_cast<ptrdiff_t>(q.y) * frame_.stride + q.x, q.x, q.y, inside});
        }
        // The best candidate by (fewest left matching, tier, new colour,
        // spread, earlier); parts of the list are ranked on every core, each
        // part skipping what does worse than its own best so far.
        struct Choice {
            size_t index;
            size_t count;
            int tier = kAnyPixel + 1;
            bool newColour = false;
            int64_t spread = -1;
        };
        auto better = [](const Choice& a, const Choice& b) {
            if (a.count != b.count) return a.count < b.count;
            if (a.tier != b.tier) return a.tier < b.tier;
            if (a.newColour != b.newColour) return a.newColour;
            if (a.spread != b.spread) return a.spread > b.spread;
            return a.index < b.index;
        };
        const Choice none{candidates_.size(), judged->size()};
        const double work = static_cast<double>(candidates_.size()) * static_cast<double>(judgedAt.size());
        const int parts = work > kRankOnOneCore ? SearchThreadCount() : 1;
        std::vector<Choice> bests(static_cast<size_t>(parts), none);
        RunParts(parts, [&](int part) {
            Choice& best = bests[static_cast<size_t>(part)];
            for (size_t k = static_cast<size_t>(part); k < tryOrder.size(); k += static_cast<size_t>(parts)) {
                const size_t i = tryOrder[k];
                if (used[i]) continue;
                const Candidate& c = candidates_[i];
                const int dx = c.x - anchor.x;
                const int dy = c.y - anchor.y;
                const uint32_t* shifted = frame_.pixels + static_cast<ptrdiff_t>(dy) * frame_.stride + dx;
                size_t count = 0;
                for (size_t j = 0; j < judgedAt.size(); ++j) {
                    const JudgedAt& q = judgedAt[j];
                    // The pixels are scattered over the frame: ask for them ahead.
#if defined(__GNUC__) || defined(__clang__)
                    if (j + kPrefetchAhead < judgedAt.size())
                        __builtin_prefetch(shifted + judgedAt[j + kPrefetchAhead].index);
#endif
                    if (!q.inside && !Inside(range_, q.x + dx, q.y + dy)) continue;
                    if (Difference(shifted[q.index], c.colour) <= threshold && ++count > best.count) break;
                }
                lastCount[i] = count;
                if (count > best.count) continue;
                Choice choice{i, count, c.tier};
                choice.newColour = std::none_of(colours.begin(), colours.end(), [&](uint32_t k) {
                    return Difference(k, c.colour) <= allowance_;
                });
                choice.spread = INT64_MAX;
                for (size_t p : attempt.points) {
                    const int64_t ddx = c.x - candidates_[p].x;
                    const int64_t ddy = c.y - candidates_[p].y;
                    choice.spread = std::min(choice.spread, ddx * ddx + ddy * ddy);
                }
                if (better(choice, best)) best = choice;
            }
        });
        Choice chosen = none;
        for (const Choice& b : bests) {
            if (b.index != none.index && better(b, chosen)) chosen = b;
        }
        const size_t best = chosen.index;
        if (best == candidates_.size()) break;
        std::stable_sort(tryOrder.begin(), tryOrder.end(),
                         [&](size_t a, size_t b) { return lastCount[a] < lastCount[b]; });
        const Candidate& c = candidates_[best];
        const int dx = c.x - anchor.x;
        const int dy = c.y - anchor.y;
        const size_t before = alive.size();
        std::erase_if(alive, [&](const Position& q) {
            const int px = q.x + dx;
            const int py = q.y + dy;
            return !Inside(range_, px, py) || Difference(Pixel(px, py), c.colour) > threshold;
        });
        if (alive.size() == before) break;  // no point helps any more
        used[best] = true;
        colours.push_back(c.colour);
        attempt.points.push_back(best);
    }
    attempt.survivors = alive.size();
    return attempt;
}

void Chooser::Score(const std::vector<size_t>& points, AutoSchemeResult& result) const {
    const Candidate& anchor = candidates_[points.front()];
    int minDx = 0, maxDx = 0, minDy = 0, maxDy = 0;
    struct Offset {
        int dx, dy;
        uint32_t colour;
    };
    std::vector<Offset> offsets;
    for (size_t p : points) {
        const Candidate& c = candidates_[p];
        offsets.push_back({c.x - anchor.x, c.y - anchor.y, c.colour});
        minDx = std::min(minDx, c.x - anchor.x);
        maxDx = std::max(maxDx, c.x - anchor.x);
        minDy = std::min(minDy, c.y - anchor.y);
        maxDy = std::max(maxDy, c.y - anchor.y);
    }
    // Positions whose points all lie in the range: the only ones a search tries.
    int nearest = 256;
    int others = 0;
    for (int y = range_.top - minDy; y <= range_.bottom - maxDy; ++y) {
        for (int x = range_.left - minDx; x <= range_.right - maxDx; ++x) {
            if (x == anchor.x && y == anchor.y) continue;
            const int limit = std::max(nearest, allowance_ + 1);
            int worst = 0;
            for (const Offset& o : offsets) {
                worst = std::max(worst, Difference(Pixel(x + o.dx, y + o.dy), o.colour));
                if (worst >= limit) break;
            }
            if (worst <= allowance_) ++others;
            nearest = std::min(nearest, worst);
        }
    }
    result.otherMatches = others;
    result.nearestOtherDifference = nearest;
}

std::string Chooser::ColourListOf(const std::vector<size_t>& points) const {
    // RRGGBB: the last six of the eight digits.
    auto hex = [](uint32_t colour) { return HexText(colour & 0xFFFFFF).substr(2); };
    const Candidate& anchor = candidates_[points.front()];
    std::string list = hex(anchor.colour);
    for (size_t i = 1; i < points.size(); ++i) {
        const Candidate& c = candidates_[points[i]];
        list +=
            "," + std::to_string(c.x - anchor.x) + "|" + std::to_string(c.y - anchor.y) + "|" + hex(c.colour);
    }
    return list;
}

AutoSchemeResult Chooser::Run() {
    AutoSchemeResult result;
    CollectCandidates();
    if (candidates_.empty()) return result;
    CountRangeColours();
    const std::vector<size_t> firsts = FirstPointOrder();
    const int tries = std::min<int>(kFirstPointTries, static_cast<int>(firsts.size()));

    // Fewest points at the row's own allowance, over a few first points.
    std::optional<Attempt> best;
    size_t bestFirst = 0;
    for (int t = 0; t < tries; ++t) {
        Attempt attempt = Greedy(firsts[t], allowance_, kMaxAutoSchemePoints);
        const bool better = !best || (attempt.survivors == 0 && best->survivors != 0) ||
                            (attempt.survivors == 0 && attempt.points.size() < best->points.size()) ||
                            (best->survivors != 0 && attempt.survivors < best->survivors);
        if (better) {
            best = attempt;
            bestFirst = firsts[t];
        }
    }

    // Then widen the margin: the largest threshold at which the same number of
    // points still leaves no other position within it.
    if (best->survivors == 0) {
        const int fewest = static_cast<int>(best->points.size());
        const size_t maxAlive = std::max<size_t>(kMarginSearchAlive, 4 * best->firstMatches);
        int low = allowance_;
        int high = std::min(256, allowance_ + kMarginSearchSpan);
        while (high - low > 1) {
            const int mid = low + (high - low) / 2;
            Attempt attempt = Greedy(bestFirst, mid, fewest, maxAlive);
            if (attempt.survivors == 0 && static_cast<int>(attempt.points.size()) <= fewest) {
                low = mid;
                best = attempt;
            } else {
                high = mid;
            }
        }
    }

    result.colourList = ColourListOf(best->points);
    for (size_t p : best->points) {
        const Candidate& c = candidates_[p];
        result.points.push_back({c.x, c.y, c.colour & 0xFFFFFF});
    }
    Score(best->points, result);
    result.outcome = result.otherMatches == 0 ? AutoSchemeOutcome::Unique : AutoSchemeOutcome::NotUnique;
    return result;
}

}  // namespace

int AllowanceOfSimilarity(double similarity) {
    const std::optional<MultiColourScheme> probe = ParseMultiColour("000000", "", similarity);
    return probe ? probe->first.alternatives.front().allowance.red : 0;
}

AutoSchemeResult ChooseAutoScheme(const AutoSchemeInput& input) {
    if (input.frame.pixels == nullptr) return {};
    const SearchRect range = ClipToView(input.frame, Ordered(input.range));
    if (IsEmpty(range)) return {};
    const SearchRect target = Intersect(Ordered(input.box), range);
    if (IsEmpty(target)) return {};
    Chooser chooser(input, range, target);
    return chooser.Run();
}
