// Ranking candidates against thousands of positions costs as much as the
// positions; above a bound, every n-th one ranks them about as well.
#pragma once

#include <cstddef>
#include <vector>

// `all` itself when it holds at most `most` items; else an evenly spread
// sample of them, kept in `sample` (whose storage the caller reuses).
template <typename T>
const std::vector<T>& SpreadSample(const std::vector<T>& all, std::size_t most, std::vector<T>& sample) {
    if (all.size() <= most) return all;
    sample.clear();
    const std::size_t step = all.size() / most;
    for (std::size_t i = 0; i < all.size(); i += step) sample.push_back(all[i]);
    return sample;
}
