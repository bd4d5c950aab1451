// What the benches that time one core share: the number of runs, medians of
// this thread's processor time, and a 1920 × 1080 frame to draw on.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

#include "search/search_engine.h"

namespace bench {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// TESSEL_BENCH_RUNS, else `fallback`; at least one.
inline int Runs(int fallback) {
    const char* text = std::getenv("TESSEL_BENCH_RUNS");
    const int runs = text != nullptr ? std::atoi(text) : fallback;
    return std::max(runs, 1);
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds of this thread's own processor time: on a machine shared with
// other work, that is what one core spends, not how long others kept it.
inline double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The median of `runs` runs, in milliseconds of this thread.
inline double TimeMs(int runs, const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = ThreadMs();
        run();
        times.push_back(ThreadMs() - start);
    }
    return Median(times);
}

struct Frame {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * kWidth + x]; }
    void Fill(int x0, int y0, int w, int h, uint32_t colour) {
        for (int y = std::max(0, y0); y < std::min(kHeight, y0 + h); ++y)
            for (int x = std::max(0, x0); x < std::min(kWidth, x0 + w); ++x) At(x, y) = colour;
    }
    PixelView View() const { return {pixels.data(), kWidth, kHeight, kWidth}; }
};

}  // namespace bench
