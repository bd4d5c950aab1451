#include <algorithm>
#include <cstddef>
#include <vector>

#include "search/anchor_walk.h"
#include "search/colour_bounds.h"
#include "search/frame_sample.h"
#include "search/scan_order.h"
#include "search/search_engine.h"
#include "search/thread_split.h"

// A multi-point colour anchors on its rarest point (estimated from a sparse
// sample of the screen) and tests the rest in the order they fail where the
// anchor matches; where the anchor is common, the point that most often
// fails beside it is filtered in the same vector loop.

namespace {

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

    struct Point {
        int dx;
        int dy;
        ChoiceTester tester;
        double share;  // of the sample that matches
    };
    std::vector<Point> points;
    points.reserve(scheme.offsets.size() + 1);
    points.push_back({0, 0, ChoiceTester(scheme.first), 0});
    for (const OffsetColour& o : scheme.offsets) points.push_back({o.dx, o.dy, ChoiceTester(o.colour), 0});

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
    // The rest go in the order they fail where the anchor matches, measured
    // at sample positions: points near the anchor often share its colour
    // and match wherever it does, however rare each is alone.
    double secondGivenAnchor = 1.0;  // share of anchor matches where the next point matches too
    if (points.size() > 2) {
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
