// Splitting one search across the machine's cores without changing what it
// finds. The candidate region is cut into slices that follow the scan order
// (bands of rows for row-by-row directions, bands of columns for
// column-by-column ones); threads take slices in that order, each a share of
// what is left, and the result is the find of the earliest slice that found
// anything, which is the first position of the whole scan. Slices after a
// slice that found are skipped.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

#include "search/scan_order.h"
#include "search/search_engine.h"

// Searches longer than this are worth the threads (starting and joining one
// costs up to a few hundred microseconds, a search this long far more).
inline constexpr double kSplitAboveNanoseconds = 5e6;

// The expected length above which a search is split: kSplitAboveNanoseconds
// unless set otherwise (tests set 0 to send small searches through the
// split paths). Returns the threshold in use before.
double SetSearchSplitThreshold(double nanoseconds);
double SearchSplitThreshold();

// Worker threads to use, the calling one included: every core the machine
// has (at most 64), at least 1.
int SearchThreadCount();

// Starts `work` on a new thread stored in `thread`; false, with `thread`
// left empty, when the system cannot start one. It must not throw: a search
// that gets fewer helpers than it asked for finishes on the threads it has.
using ThreadStarter = bool (*)(std::thread& thread, std::function<void()> work);

// Replaces how searches start their helper threads (tests stand in for a
// system that is out of threads); nullptr restores the default, which
// catches the failure of std::thread. Returns the starter in use before.
ThreadStarter SetSearchThreadStarter(ThreadStarter starter);

// Runs `work(0)` … `work(count − 1)` each on its own thread, the first on
// the calling one; a part whose thread cannot start runs on the calling
// thread after the others have started.
void RunParts(int count, const std::function<void(int)>& work);

// Runs `scanSlice` over slices of `region` (non-empty) that follow the scan
// order of `direction` (0…3 or 5…8; direction 4 is not split) on `threads`
// threads, and returns the find of the earliest slice that found. With one
// thread, or a region too small to cut, it is one call on the whole region.
FoundPoint ScanInSlices(const SearchRect& region, int direction, int threads,
                        const std::function<FoundPoint(const SearchRect&)>& scanSlice);

// The same, for slices that can stop early: `given up()` turns true once a
// slice before this one has found, after which this slice's find no longer
// counts and it may return at once.
using GivenUp = std::function<bool()>;
FoundPoint ScanInSlices(const SearchRect& region, int direction, int threads,
                        const std::function<FoundPoint(const SearchRect&, const GivenUp&)>& scanSlice);

// The searches of search_engine.h with a ceiling on the threads they may use
// (those use SearchThreadCount()); benchmarks compare one thread with two.
FoundPoint FindMultiColourOnThreads(const PixelView& view, SearchRect rect, const MultiColourScheme& scheme,
                                    int direction, int maxThreads);
FoundPoint FindPictureOnThreads(const PixelView& view, SearchRect rect, const Picture& picture,
                                ColourAllowance allowance, double similarity, int direction, int maxThreads);

// Positions (x, y) of matches, in row order.
using MatchPositions = std::vector<std::array<int, 2>>;

// Where a listing starts in row order: it lists (x, y) with y > from[1], or
// y == from[1] and x >= from[0]. kFromTheStart lists every position.
inline constexpr std::array<int, 2> kFromTheStart{INT_MIN, INT_MIN};

// Every match rather than the first: the positions at which the scheme or
// picture matches in `rect` (clipped to the view), in row order from
// `from`, the first `most` of them. One pass over the candidate region,
// whose rows are split into bands on up to `maxThreads` threads when that
// is worth it; a band stops once a band above it holds `most`.
MatchPositions CollectMultiColourOnThreads(const PixelView& view, SearchRect rect,
                                           const MultiColourScheme& scheme, size_t most, int maxThreads,
                                           std::array<int, 2> from = kFromTheStart);
MatchPositions CollectPictureOnThreads(const PixelView& view, SearchRect rect, const Picture& picture,
                                       ColourAllowance allowance, double similarity, size_t most,
                                       int maxThreads, std::array<int, 2> from = kFromTheStart);

// Runs `collectBand(band, out, givenUp)` over `threads` bands of the rows of
// `region` (non-empty), each listing its matches in row order into `out`
// and stopping at `most` or once `givenUp()` (a band above it already holds
// `most`), and joins the lists in row order, cut at `most`.
using BandCollector =
    std::function<void(const SearchRect& band, MatchPositions& out, const GivenUp& givenUp)>;
MatchPositions CollectInBands(const SearchRect& region, int threads, size_t most,
                              const BandCollector& collectBand);

// Every match of a row finder (see scan_order.h) in `region`, in row order
// from `from`, the first `most`; split like ScanMaybeSplit when expected to
// be long.
template <typename Find>
MatchPositions CollectMaybeSplit(const SearchRect& region, double expectedNanoseconds, int maxThreads,
                                 size_t most, const Find& find, std::array<int, 2> from = kFromTheStart) {
    SearchRect rest = region;
    rest.top = std::max(region.top, from[1]);
    if (IsEmpty(rest)) return {};
    const int threads = expectedNanoseconds > SearchSplitThreshold() ? maxThreads : 1;
    return CollectInBands(
        rest, threads, most, [&](const SearchRect& band, MatchPositions& out, const GivenUp& givenUp) {
            for (int y = band.top; y <= band.bottom && out.size() < most && !givenUp(); ++y) {
                int x0 = y == from[1] ? std::max(band.left, from[0]) : band.left;
                while (x0 <= band.right && out.size() < most) {
                    const int x = find(y, x0, band.right, true);
                    if (x == kNone) break;
                    out.push_back({x, y});
                    x0 = x + 1;
                }
            }
        });
}

// Scan, cut across threads when the search is expected to be long.
template <typename Find>
FoundPoint ScanMaybeSplit(const SearchRect& region, int cx, int cy, int direction, double expectedNanoseconds,
                          int maxThreads, const Find& find) {
    if (direction < 0 || direction >= kDirectionCount) direction = 0;
    const int threads = expectedNanoseconds > SearchSplitThreshold() ? maxThreads : 1;
    if (threads <= 1) return Scan(region, cx, cy, direction, find);
    if (direction >= 5) {
        // Column by column: each thread walks the columns over its own band
        // of rows, so that every row is searched once and in one run (strips
        // of columns would each pay every row's set-up again). A band narrows
        // its columns to the earliest column any band has found so far; that
        // column itself stays open, since a band earlier in row order can
        // still win it. The find first in column order wins.
        const bool forward = direction <= 6;
        const bool yBackward = direction == 6 || direction == 8;
        const int lines = region.bottom - region.top + 1;
        const int parts = std::min(threads, lines);
        std::atomic<int> bestColumn{forward ? INT_MAX : INT_MIN};
        std::vector<FoundPoint> finds(static_cast<size_t>(parts));
        RunParts(parts, [&](int part) {
            const int top = region.top + static_cast<int>(static_cast<int64_t>(lines) * part / parts);
            const int bottom =
                region.top + static_cast<int>(static_cast<int64_t>(lines) * (part + 1) / parts) - 1;
            const int yStart = yBackward ? bottom : top;
            const int yEnd = yBackward ? top - 1 : bottom + 1;
            const int yStep = yBackward ? -1 : 1;
            int x0 = region.left;
            int x1 = region.right;
            FoundPoint best;
            for (int y = yStart; y != yEnd; y += yStep) {
                const int shared = bestColumn.load(std::memory_order_relaxed);
                if (forward)
                    x1 = std::min(x1, shared);
                else
                    x0 = std::max(x0, shared);
                if (x0 > x1) break;
                const int x = find(y, x0, x1, forward);
                if (x == kNone) continue;
                best = {true, x, y};
                int seen = bestColumn.load();
                if (forward) {
                    x1 = x - 1;
                    while (x < seen && !bestColumn.compare_exchange_weak(seen, x)) {
                    }
                } else {
                    x0 = x + 1;
                    while (x > seen && !bestColumn.compare_exchange_weak(seen, x)) {
                    }
                }
            }
            finds[static_cast<size_t>(part)] = best;
        });
        return EarliestOf(finds, direction, cx, cy);
    }
    if (direction == 4) {
        // Outward from the centre: each thread walks the rings over its own
        // band of rows, and skips a row segment whose nearest ring lies
        // beyond the nearest find of any thread. The nearest find of all,
        // first in ring order, wins.
        const int lines = region.bottom - region.top + 1;
        const int parts = std::min(threads, lines);
        std::atomic<int> nearestRing{INT_MAX};
        std::vector<FoundPoint> finds(static_cast<size_t>(parts));
        RunParts(parts, [&](int part) {
            SearchRect band = region;
            band.top = region.top + lines * part / parts;
            band.bottom = region.top + lines * (part + 1) / parts - 1;
            const FoundPoint f = Scan(band, cx, cy, 4, [&](int y, int x0, int x1, bool forward) {
                const int dx = x0 > cx ? x0 - cx : (x1 < cx ? cx - x1 : 0);
                if (std::max(dx, std::abs(y - cy)) > nearestRing.load(std::memory_order_relaxed))
                    return kNone;
                const int x = find(y, x0, x1, forward);
                if (x == kNone) return kNone;
                const int ring = std::max(std::abs(x - cx), std::abs(y - cy));
                int seen = nearestRing.load();
                while (ring < seen && !nearestRing.compare_exchange_weak(seen, ring)) {
                }
                return x;
            });
            finds[static_cast<size_t>(part)] = f;
        });
        return EarliestOf(finds, 4, cx, cy);
    }
    return ScanInSlices(region, direction, threads, [&](const SearchRect& slice, const GivenUp& givenUp) {
        // A slice after one that found stops at its next row.
        return Scan(slice, cx, cy, direction, [&](int y, int x0, int x1, bool forward) {
            return givenUp() ? kNone : find(y, x0, x1, forward);
        });
    });
}
