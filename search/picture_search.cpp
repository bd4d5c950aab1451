#include <algorithm>
#include <cstddef>
#include <functional>
#include <new>
#include <optional>
#include <vector>

#include "search/all_matches.h"
#include "search/anchor_walk.h"
#include "search/failing_points.h"
#include "search/frame_sample.h"
#include "search/picture_exact_hash.h"
#include "search/picture_flat_areas.h"
#include "search/picture_miss_count.h"
#include "search/picture_points.h"
#include "search/scan_order.h"
#include "search/search_engine.h"
#include "search/thread_split.h"

// The picture search picks one of four strategies:
// - below similarity 1, counting misses (picture_miss_count.h);
// - below similarity 1 for pictures made mostly of one-colour rectangles,
//   counting those rectangles from tables of running sums
//   (picture_flat_areas.h) and the rest point by point;
// - at similarity 1, the anchor walk (anchor_walk.h): anchor on the rarest
//   point, test the rest in order of rarity where it matches;
// - at similarity 1 with exact colours, where the anchor walk would compare
//   many points a position (textures, repeated patterns), rolling hashes
//   (picture_exact_hash.h), whose cost is the frame's size alone.
// The choice compares the estimates below, in nanoseconds of one thread;
// the same estimates decide whether a search is worth splitting.

namespace {

double CandidateCount(const SearchRect& candidates) {
    return (candidates.right - candidates.left + 1.0) * (candidates.bottom - candidates.top + 1.0);
}

// Counting misses: about a third of a nanosecond a position and point
// counted, and a position is out after little more than its allowed misses.
double EstimateMissCountingNanoseconds(const SearchRect& candidates, int64_t compared,
                                       int64_t allowedMisses) {
    return CandidateCount(candidates) * 0.3 * static_cast<double>(std::min(compared, allowedMisses + 9));
}

// The anchor walk: the points it compares at a grid of sample positions (the
// anchor, and the rest up to a miss, at most 32 of them: enough to tell
// the walk from the hashes, few reads of cold memory; learning the
// points that fail as the walk does), at about a nanosecond a point after
// the anchor loop's third of one.
double EstimateAnchorWalkNanoseconds(const PixelView& view, const SearchRect& candidates,
                                     const std::vector<PicturePoint>& points) {
    constexpr int kGridRows = 32;
    constexpr int kGridColumns = 64;
    constexpr size_t kMostPointsPerSample = 32;
    const int rows = std::min(kGridRows, candidates.bottom - candidates.top + 1);
    const int cols = std::min(kGridColumns, candidates.right - candidates.left + 1);
    const PicturePoint& anchorPoint = points.front();
    const FailingPoints rest(points, 1);
    int64_t checks = 0;
    for (int i = 0; i < rows; ++i) {
        const int y = candidates.top + (candidates.bottom - candidates.top + 1) * (2 * i + 1) / (2 * rows);
        for (int j = 0; j < cols; ++j) {
            const int x =
                candidates.left + (candidates.right - candidates.left + 1) * (2 * j + 1) / (2 * cols);
            const uint32_t* origin = view.pixels + static_cast<ptrdiff_t>(y) * view.stride + x;
            ++checks;
            if (!Within(origin[anchorPoint.offset], anchorPoint.bounds)) continue;
            checks += static_cast<int64_t>(rest.Compared(origin, kMostPointsPerSample));
        }
    }
    const double meanChecks = static_cast<double>(checks) / (static_cast<double>(rows) * cols);
    return CandidateCount(candidates) * (0.3 + 1.0 * (meanChecks - 1.0));
}

// Rolling hashes: about two nanoseconds a position, and the picture's height
// of rows more to fill the column sums.
double EstimateHashSearchNanoseconds(const SearchRect& candidates, const Picture& picture) {
    constexpr double kNanosecondsPerPosition = 2.0;
    return (CandidateCount(candidates) + (candidates.right - candidates.left + 1.0) * picture.height) *
           kNanosecondsPerPosition;
}

bool ExactColours(const ColourAllowance& allowance) {
    return std::clamp(allowance.red, 0, 255) == 0 && std::clamp(allowance.green, 0, 255) == 0 &&
           std::clamp(allowance.blue, 0, 255) == 0;
}

// The block the hashes cover: the picture's largest block of compared pixels.
Block HashedBlock(const Picture& picture, size_t comparedCount) {
    const int w = picture.width;
    const int h = picture.height;
    std::vector<uint8_t> opaque(static_cast<size_t>(w) * h, 1);
    if (comparedCount < opaque.size()) {
        const uint32_t corner = picture.pixels[0] & 0xFFFFFF;
        for (size_t i = 0; i < opaque.size(); ++i) opaque[i] = (picture.pixels[i] & 0xFFFFFF) != corner;
    }
    return LargestOpaqueBlock(opaque, w, h);
}

// The top-left corners at which a whole picture fits in `r` (clipped to the
// view); empty when there are none or the picture is not whole.
SearchRect CornersIn(const SearchRect& r, const Picture& picture) {
    if (IsEmpty(r) || picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() < static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height)) {
        return {};
    }
    return {r.left, r.top, r.right - picture.width + 1, r.bottom - picture.height + 1};
}

// Prepares the search of `picture` in `rect`, picks its strategy and hands
// it to `use`: `use.Rows(candidates, cx, cy, expectedNanoseconds, find)`
// with a row finder (see scan_order.h), or `use.Hashes(candidates, block,
// points, expectedNanoseconds)`; neither when nothing can match.
template <typename Use>
void PreparePicture(const PixelView& view, SearchRect rect, const Picture& picture, ColourAllowance allowance,
                    double similarity, int maxThreads, Use& use) {
    const SearchRect r = ClipToView(view, rect);
    const SearchRect candidates = CornersIn(r, picture);
    if (IsEmpty(candidates)) return;

    std::vector<PicturePoint> points = ComparedPoints(picture, allowance, view.stride);
    const int64_t compared = static_cast<int64_t>(points.size());
    const int64_t required = RequiredMatches(similarity, compared);
    if (required > compared) return;
    const int64_t allowedMisses = compared - required;

    const std::vector<uint32_t> sample = SamplePixels(view, r, kSampleRows, kSampleColumns);
    OrderByRarity(points, sample, allowedMisses > 0);
    // Exact: after the rarest, points spread over the picture, not row by
    // row. (Counting below 1.0 keeps picture order among equally rare
    // points: neighbouring points read neighbouring memory.)
    if (allowedMisses == 0) Scatter(points, std::min(points.size(), kRarestHead));
    const int cx = CentreOf(candidates.left, candidates.right);
    const int cy = CentreOf(candidates.top, candidates.bottom);
    if (allowedMisses > 0) {
        const double countingExpected = EstimateMissCountingNanoseconds(candidates, compared, allowedMisses);
        FlatPlan plan = PlanFlatAreas(picture, points, allowance, view.stride);
        const double flatExpected = EstimateFlatAreaNanoseconds(plan, candidates, picture, allowedMisses);
        std::optional<FlatAreaFinder> flat;
        if (flatExpected < countingExpected || (FlatAreasAlways() && !plan.areas.empty())) {
            try {
                const int threads = flatExpected > SearchSplitThreshold() ? maxThreads : 1;
                flat.emplace(view, candidates, picture, std::move(plan), allowedMisses, threads);
            } catch (const std::bad_alloc&) {  // no room for the tables: count instead
            }
        }
        if (flat) {
            use.Rows(candidates, cx, cy, flatExpected, *flat);
            return;
        }
        const CountingFinder find(view, points, allowedMisses);
        use.Rows(candidates, cx, cy, countingExpected, find);
        return;
    }

    // Every point must match: anchor on the rarest one, test the rest in
    // order of rarity at the positions where it does.
    const PicturePoint anchorPoint = points.front();
    const AnchorTester anchor(anchorPoint.bounds);
    const FailingPoints rest(points, 1);
    // Where even the rarest colour is common (over 1/32 of the sample), the
    // vector loop filters by the next point too, rather than stop at every
    // few positions.
    const auto anchorHits = std::count_if(sample.begin(), sample.end(),
                                          [&](uint32_t pixel) { return Within(pixel, anchorPoint.bounds); });
    const PicturePoint* secondPoint =
        points.size() > 1 && static_cast<size_t>(anchorHits) * 32 > sample.size() ? &points[1] : nullptr;
    const uint32_t* pixels = view.pixels;
    const ptrdiff_t stride = view.stride;
    auto find = [&](int y, int x0, int x1, bool forward) {
        const uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
        // Once a point has been learned (the content repeats, and the
        // positions that pass the anchor fail at the same point), the
        // vector loop filters by it instead.
        const PicturePoint* learned = rest.LastLearned();
        if (learned == nullptr) learned = secondPoint;
        if (learned == nullptr) {
            return WalkFromAnchor(anchor, row + anchorPoint.offset, nullptr, nullptr, x0, x1, forward,
                                  [&](int x) { return rest.AllMatch(row + x); });
        }
        const AnchorTester second(learned->bounds);
        return WalkFromAnchor(anchor, row + anchorPoint.offset, &second, row + learned->offset, x0, x1,
                              forward, [&](int x) { return rest.AllMatch(row + x); });
    };
    const double walkExpected = EstimateAnchorWalkNanoseconds(view, candidates, points);
    const double hashExpected = EstimateHashSearchNanoseconds(candidates, picture);
    if (ExactColours(allowance) && hashExpected < walkExpected) {
        const Block block = HashedBlock(picture, points.size());
        if (block.width * block.height >= kSmallestHashedBlock) {
            use.Hashes(candidates, block, points, hashExpected);
            return;
        }
    }
    use.Rows(candidates, cx, cy, walkExpected, find);
}

// The first match in the order of a direction.
struct FirstMatch {
    const PixelView& view;
    const Picture& picture;
    int direction;
    int maxThreads;
    FoundPoint found;

    void Rows(const SearchRect& candidates, int cx, int cy, double expected, const auto& find) {
        found = ScanMaybeSplit(candidates, cx, cy, direction, expected, maxThreads, find);
    }
    void Hashes(const SearchRect& candidates, const Block& block, const std::vector<PicturePoint>& points,
                double expected) {
        found = FindByHashes(view, candidates, picture, block, points, direction, expected, maxThreads);
    }
};

// Every match in row order, the first `most`.
struct EveryMatch {
    const PixelView& view;
    const Picture& picture;
    size_t most;
    int maxThreads;
    std::array<int, 2> from;
    MatchPositions found;

    void Rows(const SearchRect& candidates, int, int, double expected, const auto& find) {
        found = CollectMaybeSplit(candidates, expected, maxThreads, most, find, from);
    }
    void Hashes(const SearchRect& candidates, const Block& block, const std::vector<PicturePoint>& points,
                double expected) {
        found = CollectByHashes(view, candidates, picture, block, points, expected, maxThreads, most, from);
    }
};

}  // namespace

FoundPoint FindPicture(const PixelView& view, SearchRect rect, const Picture& picture,
                       ColourAllowance allowance, double similarity, int direction) {
    return FindPictureOnThreads(view, rect, picture, allowance, similarity, direction, SearchThreadCount());
}

FoundPoint FindPictureOnThreads(const PixelView& view, SearchRect rect, const Picture& picture,
                                ColourAllowance allowance, double similarity, int direction, int maxThreads) {
    FirstMatch use{view, picture, direction, maxThreads, {}};
    PreparePicture(view, rect, picture, allowance, similarity, maxThreads, use);
    return use.found;
}

MatchPositions CollectPictureOnThreads(const PixelView& view, SearchRect rect, const Picture& picture,
                                       ColourAllowance allowance, double similarity, size_t most,
                                       int maxThreads, std::array<int, 2> from) {
    EveryMatch use{view, picture, most, maxThreads, from, {}};
    PreparePicture(view, rect, picture, allowance, similarity, maxThreads, use);
    return use.found;
}

void WalkRisingPictureMatches(const PixelView& view, const SearchRect& rect, const Picture& picture,
                              const ColourAllowance& allowance, const std::function<int64_t()>& requiredNow,
                              const std::function<void(int x, int y)>& onFind) {
    const SearchRect r = ClipToView(view, rect);
    const SearchRect candidates = CornersIn(r, picture);
    if (IsEmpty(candidates)) return;
    std::vector<PicturePoint> points = ComparedPoints(picture, allowance, view.stride);
    const int64_t compared = static_cast<int64_t>(points.size());
    int64_t required = requiredNow();
    if (required > compared) return;
    // Ordered for counting; the bar's first height picks the strategy.
    OrderByRarity(points, SamplePixels(view, r, kSampleRows, kSampleColumns), true);
    FlatPlan plan = PlanFlatAreas(picture, points, allowance, view.stride);
    std::optional<FlatAreaFinder> flat;
    if (EstimateFlatAreaNanoseconds(plan, candidates, picture, compared - required) <
            EstimateMissCountingNanoseconds(candidates, compared, compared - required) ||
        (FlatAreasAlways() && !plan.areas.empty())) {
        try {
            flat.emplace(view, candidates, picture, std::move(plan), compared - required,
                         SearchThreadCount());
        } catch (const std::bad_alloc&) {  // no room for the tables: count instead
        }
    }
    for (int y = candidates.top; y <= candidates.bottom; ++y) {
        for (int x0 = candidates.left; x0 <= candidates.right;) {
            const int64_t allowedMisses = compared - required;
            int x = kNone;
            if (flat) {
                flat->SetAllowedMisses(allowedMisses);
                x = (*flat)(y, x0, candidates.right, true);
            } else {
                x = CountingFinder(view, points, allowedMisses)(y, x0, candidates.right, true);
            }
            if (x == kNone) break;
            onFind(x, y);
            required = std::max(required, requiredNow());
            if (required > compared) return;
            x0 = x + 1;
        }
    }
}
