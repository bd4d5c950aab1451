/*
 * Runs one search as band-shaped slices on several threads and returns the same point a single
 * scan in that direction would. Slices are handed out in scan order through a shared counter. Each
 * find is stored under its slice index, and the lowest finding index is kept, so the earliest
 * slice wins whatever order the threads finish in.
 */
#include "plugin/search_parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

int SearchThreadCount() {
    // A report of 0 (unknown) becomes 1, and large machines are capped at 8.
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 8u));
}

FoundPoint ScanInSlices(const SearchRect& region, int direction, int threads,
                        const std::function<FoundPoint(const SearchRect&)>& scanSlice) {
    const bool rowMajor = direction >= 0 && direction <= 3;
    const bool columnMajor = direction >= 5 && direction <= 8;
    const int lines = rowMajor ? region.bottom - region.top + 1 : region.right - region.left + 1;
    // A band is one row or column, so each thread needs at least two to be worth splitting;
    // direction 4 and values outside 0…8 also run as one call.
    if (threads <= 1 || (!rowMajor && !columnMajor) || lines < 2 * threads) return scanSlice(region);

    // Several slices per thread: a thread whose slices hold easy positions
    // takes over more of the rest, and a find in an early slice stops the
    // later ones sooner.
    const int sliceCount = std::min(lines, threads * 8);
    const bool backward = direction == 1 || direction == 3 || direction == 7 || direction == 8;
    auto sliceOf = [&](int i) {
        // Slice i covers lines [first, last] counted in scan order.
        const int first = static_cast<int>(static_cast<long long>(lines) * i / sliceCount);
        const int last = static_cast<int>(static_cast<long long>(lines) * (i + 1) / sliceCount) - 1;
        SearchRect slice = region;
        if (rowMajor) {
            slice.top = backward ? region.bottom - last : region.top + first;
            slice.bottom = backward ? region.bottom - first : region.top + last;
        } else {
            slice.left = backward ? region.right - last : region.left + first;
            slice.right = backward ? region.right - first : region.left + last;
        }
        return slice;
    };

    std::vector<FoundPoint> results(static_cast<size_t>(sliceCount));
    std::atomic<int> nextSlice{0};
    std::atomic<int> firstFound{sliceCount};
    auto work = [&] {
        while (true) {
            const int i = nextSlice.fetch_add(1);
            // A slice after one that has already found cannot change the result, so the thread
            // stops.
            if (i >= sliceCount || i > firstFound.load()) return;
            FoundPoint found = scanSlice(sliceOf(i));
            if (!found.found) continue;
            results[static_cast<size_t>(i)] = found;
            int current = firstFound.load();
            // Lowers firstFound only, retrying if another thread changed it meanwhile, so the
            // smallest finding index survives.
            while (i < current && !firstFound.compare_exchange_weak(current, i)) {
            }
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<size_t>(threads - 1));
    for (int t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    const int winner = firstFound.load();
    return winner < sliceCount ? results[static_cast<size_t>(winner)] : FoundPoint{};
}
