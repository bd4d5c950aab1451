/*
 * Finds the first position in a row span whose picture points miss no more than allowedMisses
 * times. The row goes in blocks of kBlock positions from either end. FirstInBlock counts matches
 * for a whole block over a first pass of points, then in steps of 32 while over a quarter survive,
 * then finishes each survivor alone in the asked order. Count fills the matches with vector
 * kernels where available and plain compares for the rest. The finder holds the caller's points by
 * reference, so they must outlive it.
 */
#include "search/picture_miss_count.h"

#include <algorithm>

#include "search/kernels_avx2.h"
#include "search/kernels_sse2.h"
#include "search/scan_order.h"

CountingFinder::CountingFinder(const PixelView& view, const std::vector<PicturePoint>& points,
                               int64_t allowedMisses)
    : pixels(view.pixels), stride(view.stride), points(points), allowedMisses(allowedMisses) {
    // The first pass counts over enough points for a position to fail,
    // with some to spare; later passes go in smaller steps.
    firstPass =
        static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(points.size()), allowedMisses + 1 + 8));
}

int CountingFinder::operator()(int y, int x0, int x1, bool forward) const {
    const uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
    if (forward) {
        for (int start = x0; start <= x1; start += kBlock) {
            const int length = std::min(kBlock, x1 - start + 1);
            const int i = FirstInBlock(row + start, length, true);
            if (i >= 0) return start + i;
        }
    } else {
        // Blocks go downward from x1, the last one shorter: x0 0 and x1 99 give positions 36…99,
        // then 0…35.
        for (int end = x1; end >= x0; end -= kBlock) {
            const int length = std::min(kBlock, end - x0 + 1);
            const int i = FirstInBlock(row + end - length + 1, length, false);
            if (i >= 0) return end - length + 1 + i;
        }
    }
    return kNone;
}

void CountingFinder::Count(const uint32_t* origin, int length, size_t first, size_t last,
                           int32_t* matches) const {
    int i = 0;
    // i is where the next stage starts: AVX2 first, then SSE2 from there, then plain compares for
    // what is left.
    if (vectors.avx2) i = CountMatchesAvx2(points.data(), origin, length, first, last, matches);
    if (vectors.sse2) i = CountMatchesSse2(points.data(), origin, i, length, first, last, matches);
    for (; i < length; ++i) {
        int32_t count = 0;
        for (size_t p = first; p < last; ++p) count += Within(origin[points[p].offset + i], points[p].bounds);
        matches[i] += count;
    }
}

int CountingFinder::FirstInBlock(const uint32_t* origin, int length, bool forward) const {
    alignas(16) int32_t matches[kBlock] = {};
    size_t done = firstPass;
    Count(origin, length, 0, done, matches);
    // Survivors: positions whose misses so far are still forgiven.
    int alive = 0;
    // done − matches[i] is the misses over the points counted so far.
    for (int i = 0; i < length; ++i) alive += static_cast<int64_t>(done) - matches[i] <= allowedMisses;
    // While many survive, keep counting them all together.
    while (alive * 4 > length && done < points.size()) {
        const size_t next = std::min(points.size(), done + 32);
        Count(origin, length, done, next, matches);
        done = next;
        alive = 0;
        for (int i = 0; i < length; ++i) alive += static_cast<int64_t>(done) - matches[i] <= allowedMisses;
    }
    if (alive == 0) return -1;
    // Once a position matches this many, the points left cannot put it over, so its counting
    // stops.
    const int64_t required = static_cast<int64_t>(points.size()) - allowedMisses;
    for (int k = 0; k < length; ++k) {
        const int i = forward ? k : length - 1 - k;
        int64_t matched = matches[i];
        int64_t missed = static_cast<int64_t>(done) - matched;
        if (missed > allowedMisses) continue;
        const uint32_t* at = origin + i;
        for (size_t p = done; p < points.size() && missed <= allowedMisses && matched < required; ++p) {
            const bool in = Within(at[points[p].offset], points[p].bounds);
            matched += in;
            missed += !in;
        }
        // i lies within the block; the caller adds the block's start.
        if (missed <= allowedMisses) return i;
    }
    return -1;
}
