#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "search/anchor_walk.h"
#include "search/colour_bounds.h"
#include "search/colour_mask_rows.h"
#include "search/frame_sample.h"
#include "search/scan_order.h"
#include "search/search_engine.h"
#include "search/thread_split.h"

// A multi-point colour anchors on its rarest point (estimated from a sparse
// sample of the screen) and tests the rest in the order they fail where the
// anchor matches; where the anchor is common, the point that most often
// fails beside it is filtered in the same vector loop, or, where many
// positions would survive those two, rows are searched on match bits.

namespace {

struct Point {
    int dx;
    int dy;
    const ColourChoice* choice;
    ChoiceTester tester;
    double share;  // of the sample that matches
};

// Above this share of the anchor's matches, the search runs on match bits.
constexpr double kMaskAnchorShare = 0.02;
// The most a thread's match bits may take.
constexpr double kMaskCacheBytes = 4.0 * 1024 * 1024;

bool SameChoice(const ColourChoice& a, const ColourChoice& b) {
    if (a.alternatives.size() != b.alternatives.size()) return false;
    for (size_t i = 0; i < a.alternatives.size(); ++i) {
        const ColourTerm& s = a.alternatives[i];
        const ColourTerm& t = b.alternatives[i];
        if (s.colour != t.colour || s.allowance.red != t.allowance.red ||
            s.allowance.green != t.allowance.green || s.allowance.blue != t.allowance.blue)
            return false;
    }
    return true;
}

// The points in the order to test them: the anchor (points[0]) first, then
// greedily the point that fails at the most sampled positions where every
// point so far matched, so that a block of positions is emptied after few
// points; once no sampled position is left, the rest by how often each
// fails where the anchor matches. The sample is of pseudo-random positions,
// which periodic frames cannot alias with. Also estimates the share of
// positions still alive after each point (`alive`).
std::vector<size_t> OrderByJointFailure(const PixelView& view, const SearchRect& candidates,
                                        const std::vector<Point>& points, std::vector<double>& alive) {
    constexpr int kTries = 2048;
    constexpr int kWords = 4;  // 256 positions where the anchor matched
    constexpr int kEnough = kWords * 64;
    const size_t n = points.size();
    const uint32_t width = static_cast<uint32_t>(candidates.right - candidates.left + 1);
    const uint32_t height = static_cast<uint32_t>(candidates.bottom - candidates.top + 1);
    // Per point, one bit for each anchored sample where it fails.
    std::vector<std::array<uint64_t, kWords>> fails(n, std::array<uint64_t, kWords>{});
    uint32_t state = 0x9E3779B9u;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    int tries = 0;
    int anchored = 0;
    for (; tries < kTries && anchored < kEnough; ++tries) {
        const int x = candidates.left + static_cast<int>(next() % width);
        const int y = candidates.top + static_cast<int>(next() % height);
        auto pixel = [&](const Point& p) {
            return view.pixels[static_cast<ptrdiff_t>(y + p.dy) * view.stride + x + p.dx];
        };
        if (!points[0].tester.Matches(pixel(points[0]))) continue;
        for (size_t k = 1; k < n; ++k) {
            if (!points[k].tester.Matches(pixel(points[k])))
                fails[k][anchored / 64] |= uint64_t{1} << (anchored % 64);
        }
        ++anchored;
    }
    auto count = [&](size_t k, const std::array<uint64_t, kWords>& among) {
        int total = 0;
        for (int w = 0; w < kWords; ++w) total += std::popcount(fails[k][w] & among[w]);
        return total;
    };
    std::array<uint64_t, kWords> living{};
    for (int i = 0; i < anchored; ++i) living[i / 64] |= uint64_t{1} << (i % 64);
    const std::array<uint64_t, kWords> sampled = living;
    int livingCount = anchored;
    std::vector<size_t> order{0};
    std::vector<bool> used(n, false);
    used[0] = true;
    const double anchorShare = tries > 0 ? static_cast<double>(anchored) / tries : 1.0;
    alive.assign(1, anchorShare);
    while (order.size() < n) {
        // Once no sampled position is left, by how often each fails alone.
        const std::array<uint64_t, kWords>& among = livingCount > 0 ? living : sampled;
        size_t best = n;
        int bestCount = -1;
        for (size_t k = 1; k < n; ++k) {
            if (used[k]) continue;
            const int c = count(k, among);
            if (c > bestCount) {
                best = k;
                bestCount = c;
            }
        }
        used[best] = true;
        order.push_back(best);
        for (int w = 0; w < kWords; ++w) living[w] &= ~fails[best][w];
        livingCount = 0;
        for (int w = 0; w < kWords; ++w) livingCount += std::popcount(living[w]);
        alive.push_back(anchored > 0 ? anchorShare * livingCount / anchored : anchorShare);
    }
    return order;
}

// One thread's match-bit cache: claimed by the first thread that asks.
struct CacheSlot {
    std::atomic<std::thread::id> owner{};
    std::unique_ptr<MaskRowCache> cache;
};

// The row finder on match bits (colour_mask_rows), one cache for each
// thread that calls it.
class MaskFinder {
public:
    MaskFinder(const PixelView& view, const SearchRect& r, std::vector<const ChoiceTester*> colours,
               std::vector<MaskPoint> order, int rowSpan)
        : view(view),
          r(r),
          colours(std::move(colours)),
          order(std::move(order)),
          rowSpan(rowSpan),
          slots(new CacheSlot[kSlots]) {}

    int operator()(int y, int x0, int x1, bool forward) const {
        MaskRowCache* cache = CacheOfThisThread();
        if (cache != nullptr) return cache->Find(order, y, x0, x1, forward);
        MaskRowCache own(view, r, colours, rowSpan, use);  // more threads than slots: right, if slower
        return own.Find(order, y, x0, x1, forward);
    }

private:
    static constexpr int kSlots = 64;

    // Slots are claimed in order, so the search stops at the first free one.
    MaskRowCache* CacheOfThisThread() const {
        const std::thread::id me = std::this_thread::get_id();
        for (int i = 0; i < kSlots; ++i) {
            CacheSlot& slot = slots[i];
            std::thread::id owner = slot.owner.load(std::memory_order_acquire);
            if (owner == std::thread::id{} && slot.owner.compare_exchange_strong(owner, me)) {
                slot.cache = std::make_unique<MaskRowCache>(view, r, colours, rowSpan, use);
                return slot.cache.get();
            }
            if (owner == me) return slot.cache.get();
        }
        return nullptr;
    }

    PixelView view;
    SearchRect r;
    std::vector<const ChoiceTester*> colours;
    std::vector<MaskPoint> order;
    int rowSpan;
    VectorUse use = CurrentVectorUse();
    std::unique_ptr<CacheSlot[]> slots;
};

// The row finder on match bits for the points in the order to test them,
// and its expected nanoseconds, where it is expected to cost less a
// position than `plainCost` and its caches fit; nothing otherwise.
std::optional<MaskFinder> PlanMaskRows(const PixelView& view, const SearchRect& r,
                                       const SearchRect& candidates, const std::vector<Point>& points,
                                       const std::vector<double>& alive, double plainCost, int rowSpan,
                                       double& expected) {
    std::vector<const ChoiceTester*> colours;
    std::vector<const ColourChoice*> choices;
    std::vector<MaskPoint> order;
    // A point is reached in a block of 64 positions while any of them is
    // alive; a colour's bits are computed once for the rows of all its points.
    std::vector<double> reached;
    double pointsReached = 0;
    for (size_t k = 0; k < points.size(); ++k) {
        const Point& p = points[k];
        size_t c = 0;
        while (c < choices.size() && !SameChoice(*choices[c], *p.choice)) ++c;
        if (c == choices.size()) {
            choices.push_back(p.choice);
            colours.push_back(&p.tester);
            reached.push_back(0);
        }
        order.push_back({p.dx, p.dy, static_cast<int>(c)});
        const double blockAlive = k == 0 ? 1.0 : std::min(1.0, 64.0 * alive[k - 1]);
        reached[c] = std::max(reached[c], blockAlive);
        pointsReached += blockAlive;
    }
    const int width = r.right - r.left + 1;
    if (MaskRowCache::Bytes(static_cast<int>(colours.size()), rowSpan, width) > kMaskCacheBytes) return {};
    // Nanoseconds a position (measured with AVX2): about 0.1 for a colour's
    // bits, 2.5 for each point a block of 64 positions tests, and 0.1 for
    // the walk.
    double cost = 0.1 + 2.5 * pointsReached / 64.0;
    for (double share : reached) cost += 0.1 * share;
    if (cost >= plainCost) return {};
    expected = (candidates.right - candidates.left + 1.0) * (candidates.bottom - candidates.top + 1.0) * cost;
    return MaskFinder(view, r, std::move(colours), std::move(order), rowSpan);
}

// Prepares the search of `scheme` in `rect` and hands `use(candidates, cx,
// cy, expectedNanoseconds, find)` its row finder (see scan_order.h), unless
// nothing can match.
template <typename Use>
void PrepareMultiColour(const PixelView& view, SearchRect rect, const MultiColourScheme& scheme, Use&& use) {
    const SearchRect r = ClipToView(view, rect);
    if (IsEmpty(r) || scheme.first.alternatives.empty()) return;

    // Only positions whose every offset point stays inside the rectangle can
    // match, so the others are never visited.
    int minDx = 0, maxDx = 0, minDy = 0, maxDy = 0;
    for (const OffsetColour& o : scheme.offsets) {
        if (o.colour.alternatives.empty()) return;
        minDx = std::min(minDx, o.dx);
        maxDx = std::max(maxDx, o.dx);
        minDy = std::min(minDy, o.dy);
        maxDy = std::max(maxDy, o.dy);
    }
    const SearchRect candidates{r.left - minDx, r.top - minDy, r.right - maxDx, r.bottom - maxDy};
    if (IsEmpty(candidates)) return;

    std::vector<Point> points;
    points.reserve(scheme.offsets.size() + 1);
    points.push_back({0, 0, &scheme.first, ChoiceTester(scheme.first), 0});
    for (const OffsetColour& o : scheme.offsets)
        points.push_back({o.dx, o.dy, &o.colour, ChoiceTester(o.colour), 0});

    // The rarest point goes first: it is the anchor that the vector loop
    // looks for, and the rest are tested rarest first too. Ties go to the
    // point accepting the least of the colour cube.
    const std::vector<uint32_t> sample = SamplePixels(view, r, kSampleRows, kSampleColumns);
    for (Point& p : points) {
        size_t hits = 0;
        for (uint32_t pixel : sample) hits += p.tester.Matches(pixel);
        p.share = (static_cast<double>(hits) + p.tester.Volume() / (256.0 * 256.0 * 256.0)) /
                  static_cast<double>(std::max<size_t>(sample.size(), 1));
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const Point& a, const Point& b) { return a.share < b.share; });
    // The rest go in the order they fail where the anchor matches. Where it
    // matches often, that order is measured jointly on a pseudo-random
    // sample, and rows of positions may be searched 64 at a time on match
    // bits (colour_mask_rows) when that is expected to be cheaper.
    double secondGivenAnchor = 1.0;  // share of anchor matches where the next point matches too
    if (points.size() > 2 && points.front().share > kMaskAnchorShare) {
        std::vector<double> alive;
        std::vector<Point> ordered;
        ordered.reserve(points.size());
        for (size_t k : OrderByJointFailure(view, candidates, points, alive))
            ordered.push_back(std::move(points[k]));
        points = std::move(ordered);
        // The plain walk, in the same measure: the vector loop over the
        // anchor and the second point, then each further point tested one
        // position at a time (its branches mispredict on such frames).
        double plainCost = 0.15 + 10.0 * alive[1];
        for (size_t k = 1; k + 1 < alive.size(); ++k) plainCost += 6.0 * alive[k];
        double expected = 0;
        if (const std::optional<MaskFinder> masks =
                PlanMaskRows(view, r, candidates, points, alive, plainCost, maxDy - minDy + 1, expected)) {
            use(candidates, CentreOf(r.left, r.right), CentreOf(r.top, r.bottom), expected, *masks);
            return;
        }
        if (alive[0] > 0) secondGivenAnchor = std::min(1.0, alive[1] / alive[0]);
    } else if (points.size() > 2) {
        // Measured at sample positions: points near the anchor often share
        // its colour and match wherever it does, however rare each is alone.
        constexpr int kGridRows = 48;
        constexpr int kGridColumns = 96;
        constexpr int kEnough = 256;  // positions where the anchor matched
        const int rows = std::min(kGridRows, candidates.bottom - candidates.top + 1);
        const int cols = std::min(kGridColumns, candidates.right - candidates.left + 1);
        std::vector<int> hits(points.size(), 0);
        int anchored = 0;
        for (int i = 0; i < rows && anchored < kEnough; ++i) {
            const int y =
                candidates.top + (candidates.bottom - candidates.top + 1) * (2 * i + 1) / (2 * rows);
            for (int j = 0; j < cols && anchored < kEnough; ++j) {
                const int x =
                    candidates.left + (candidates.right - candidates.left + 1) * (2 * j + 1) / (2 * cols);
                auto pixel = [&](const Point& p) {
                    return view.pixels[static_cast<ptrdiff_t>(y + p.dy) * view.stride + x + p.dx];
                };
                if (!points[0].tester.Matches(pixel(points[0]))) continue;
                ++anchored;
                for (size_t k = 1; k < points.size(); ++k)
                    hits[k] += points[k].tester.Matches(pixel(points[k]));
            }
        }
        if (anchored > 0) {
            for (size_t k = 1; k < points.size(); ++k) points[k].share = hits[k] + points[k].share;
            std::stable_sort(points.begin() + 1, points.end(),
                             [](const Point& a, const Point& b) { return a.share < b.share; });
            secondGivenAnchor = std::min(1.0, points[1].share / anchored);
        }
    }

    const Point& anchorPoint = points.front();
    const AnchorTester anchor(anchorPoint.tester);
    struct Check {
        ptrdiff_t offset;
        const ChoiceTester* tester;
    };
    std::vector<Check> rest;
    for (size_t i = 1; i < points.size(); ++i) {
        rest.push_back(
            {static_cast<ptrdiff_t>(points[i].dy) * view.stride + points[i].dx, &points[i].tester});
    }
    const uint32_t* pixels = view.pixels;
    const ptrdiff_t stride = view.stride;
    const int ax = anchorPoint.dx;
    const int ay = anchorPoint.dy;
    auto others = [&](const uint32_t* at) {
        for (const Check& c : rest) {
            if (!c.tester->Matches(at[c.offset])) return false;
        }
        return true;
    };
    // Where the anchor matches often, the point that most often fails there
    // is filtered in the same vector loop.
    const bool pair = points.size() > 1 && anchorPoint.share > 0.02;
    const AnchorTester second(points[points.size() > 1 ? 1 : 0].tester);
    const int bx = points.size() > 1 ? points[1].dx : 0;
    const int by = points.size() > 1 ? points[1].dy : 0;
    auto find = [&](int y, int x0, int x1, bool forward) {
        const uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
        const uint32_t* anchorRow = pixels + static_cast<ptrdiff_t>(y + ay) * stride + ax;
        const uint32_t* secondRow = pixels + static_cast<ptrdiff_t>(y + by) * stride + bx;
        return WalkFromAnchor(anchor, anchorRow, pair ? &second : nullptr, secondRow, x0, x1, forward,
                              [&](int x) { return others(row + x); });
    };
    // About half a nanosecond a position for the anchor loop, a few for
    // each anchor hit.
    const double positions =
        (candidates.right - candidates.left + 1.0) * (candidates.bottom - candidates.top + 1.0);
    const double candidateShare = anchorPoint.share * (pair ? secondGivenAnchor : 1.0);
    const double expected = positions * (0.5 + 4.0 * candidateShare * static_cast<double>(points.size()));
    use(candidates, CentreOf(r.left, r.right), CentreOf(r.top, r.bottom), expected, find);
}

}  // namespace

FoundPoint FindMultiColour(const PixelView& view, SearchRect rect, const MultiColourScheme& scheme,
                           int direction) {
    return FindMultiColourOnThreads(view, rect, scheme, direction, SearchThreadCount());
}

FoundPoint FindMultiColourOnThreads(const PixelView& view, SearchRect rect, const MultiColourScheme& scheme,
                                    int direction, int maxThreads) {
    FoundPoint found;
    PrepareMultiColour(view, rect, scheme,
                       [&](const SearchRect& candidates, int cx, int cy, double expected, const auto& find) {
                           found = ScanMaybeSplit(candidates, cx, cy, direction, expected, maxThreads, find);
                       });
    return found;
}

MatchPositions CollectMultiColourOnThreads(const PixelView& view, SearchRect rect,
                                           const MultiColourScheme& scheme, size_t most, int maxThreads,
                                           std::array<int, 2> from) {
    MatchPositions found;
    PrepareMultiColour(view, rect, scheme,
                       [&](const SearchRect& candidates, int, int, double expected, const auto& find) {
                           found = CollectMaybeSplit(candidates, expected, maxThreads, most, find, from);
                       });
    return found;
}
