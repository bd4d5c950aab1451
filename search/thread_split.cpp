#include "search/thread_split.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

bool StartThread(std::thread& thread, std::function<void()> work) {
    try {
        thread = std::thread(std::move(work));
        return true;
    } catch (const std::exception&) {  // std::system_error when out of threads, or out of memory
        return false;
    }
}

std::atomic<ThreadStarter> threadStarter{&StartThread};
std::atomic<double> splitThreshold{kSplitAboveNanoseconds};

// Starts helper threads running `work` until `count` run or one cannot
// start; returns those that run.
std::vector<std::thread> StartHelpers(int count, const std::function<void(int)>& work, int firstIndex) {
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<size_t>(std::max(count, 0)));
    const ThreadStarter start = threadStarter.load();
    for (int i = 0; i < count; ++i) {
        std::thread thread;
        const int index = firstIndex + i;
        if (!start(thread, [&work, index] { work(index); })) break;
        helpers.push_back(std::move(thread));
    }
    return helpers;
}

}  // namespace

ThreadStarter SetSearchThreadStarter(ThreadStarter starter) {
    return threadStarter.exchange(starter != nullptr ? starter : &StartThread);
}

double SetSearchSplitThreshold(double nanoseconds) { return splitThreshold.exchange(nanoseconds); }

double SearchSplitThreshold() { return splitThreshold.load(std::memory_order_relaxed); }

void RunParts(int count, const std::function<void(int)>& work) {
    if (count <= 0) return;
    std::vector<std::thread> helpers = StartHelpers(count - 1, work, 1);
    work(0);
    // Parts whose thread did not start.
    for (int i = 1 + static_cast<int>(helpers.size()); i < count; ++i) work(i);
    for (std::thread& helper : helpers) helper.join();
}

int SearchThreadCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 64u));
}

MatchPositions CollectInBands(const SearchRect& region, int threads, size_t most,
                              const BandCollector& collectBand) {
    MatchPositions all;
    if (most == 0) return all;
    const int lines = region.bottom - region.top + 1;
    const int parts = std::clamp(threads, 1, std::max(lines, 1));
    if (parts == 1) {
        collectBand(region, all, [] { return false; });
        return all;
    }
    std::vector<MatchPositions> lists(static_cast<size_t>(parts));
    std::atomic<int> firstFull{parts};  // the first band known to hold `most`
    RunParts(parts, [&](int part) {
        SearchRect band = region;
        band.top = region.top + static_cast<int>(static_cast<int64_t>(lines) * part / parts);
        band.bottom = region.top + static_cast<int>(static_cast<int64_t>(lines) * (part + 1) / parts) - 1;
        MatchPositions& list = lists[static_cast<size_t>(part)];
        collectBand(band, list, [&] { return firstFull.load(std::memory_order_relaxed) < part; });
        if (list.size() < most) return;
        int seen = firstFull.load();
        while (part < seen && !firstFull.compare_exchange_weak(seen, part)) {
        }
    });
    for (const MatchPositions& list : lists) {
        const size_t take = std::min(list.size(), most - all.size());
        all.insert(all.end(), list.begin(), list.begin() + static_cast<std::ptrdiff_t>(take));
        if (all.size() == most) break;
    }
    return all;
}

FoundPoint ScanInSlices(const SearchRect& region, int direction, int threads,
                        const std::function<FoundPoint(const SearchRect&)>& scanSlice) {
    return ScanInSlices(region, direction, threads,
                        [&](const SearchRect& slice, const GivenUp&) { return scanSlice(slice); });
}

FoundPoint ScanInSlices(const SearchRect& region, int direction, int threads,
                        const std::function<FoundPoint(const SearchRect&, const GivenUp&)>& scanSlice) {
    const bool rowMajor = direction >= 0 && direction <= 3;
    const bool columnMajor = direction >= 5 && direction <= 8;
    const int lines = rowMajor ? region.bottom - region.top + 1 : region.right - region.left + 1;
    if (threads <= 1 || (!rowMajor && !columnMajor) || lines < 2 * threads) {
        return scanSlice(region, [] { return false; });
    }

    // Guided slicing: each take is a share of the lines still left, so the
    // first slices are large (few calls, a helper that starts late simply
    // takes fewer of them) and the last ones small (the threads finish
    // together). A find stops the taking of slices that begin after it.
    const int minLines = std::max(1, lines / (threads * 32));
    const bool backward = direction == 1 || direction == 3 || direction == 7 || direction == 8;
    auto sliceOf = [&](int first, int last) {
        // Lines [first, last] counted in scan order.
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

    std::atomic<int> nextLine{0};
    std::atomic<int> foundFrom{lines};  // first line of the earliest slice that found
    std::mutex bestLock;
    FoundPoint best;
    auto work = [&] {
        while (true) {
            int first = nextLine.load();
            int count = 0;
            do {
                if (first >= lines || first > foundFrom.load()) return;
                count = std::max(minLines, (lines - first) / (2 * threads));
            } while (!nextLine.compare_exchange_weak(first, first + count));
            const FoundPoint found =
                scanSlice(sliceOf(first, std::min(lines, first + count) - 1),
                          [&foundFrom, first] { return foundFrom.load(std::memory_order_relaxed) < first; });
            if (!found.found) continue;
            const std::lock_guard<std::mutex> hold(bestLock);
            if (first < foundFrom.load()) {
                foundFrom = first;
                best = found;
            }
        }
    };
    // Every thread takes slices until none is left, so a helper that cannot
    // start only leaves more for the others.
    const std::function<void(int)> helperWork = [&](int) { work(); };
    std::vector<std::thread> helpers = StartHelpers(threads - 1, helperWork, 1);
    work();
    for (std::thread& helper : helpers) helper.join();
    return best;
}
