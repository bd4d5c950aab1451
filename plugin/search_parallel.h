// Splitting one search across the machine's cores without changing what it
// finds. The candidate region is cut into slices that follow the scan order
// (bands of rows for row-by-row directions, bands of columns for
// column-by-column ones); threads take slices in that order, each a share of
// what is left, and the result is the find of the earliest slice that found
// anything, which is the first position of the whole scan. Slices after a
// slice that found are skipped.
#pragma once

#include <functional>
#include <thread>

#include "plugin/search_engine.h"

// Searches longer than this are worth the threads (starting and joining one
// costs up to a few hundred microseconds, a search this long far more).
inline constexpr double kSplitAboveNanoseconds = 5e6;

// The expected length above which a search is split: kSplitAboveNanoseconds
// unless set otherwise (tests set 0 to send small searches through the
// split paths). Returns the threshold in use before.
double SetSearchSplitThreshold(double nanoseconds);
double SearchSplitThreshold();

// Worker threads to use, the calling one included: the machine's cores, at
// most 8, at least 1.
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
