// The picture search below similarity 1: mismatches are counted for a block
// of consecutive positions at once, one picture point at a time
// (consecutive positions read consecutive pixels, so a vector compare takes
// four or eight). A position is out once its misses exceed what the
// similarity forgives; points likely to miss come first, so most positions
// are out after little more than that many points, and the few left finish
// one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/picture_points.h"
#include "search/search_engine.h"
#include "search/vector_use.h"

// Row finder for pictures below full similarity (see scan_order.h).
class CountingFinder {
public:
    static constexpr int kBlock = 64;

    CountingFinder(const PixelView& view, const std::vector<PicturePoint>& points, int64_t allowedMisses);

    int operator()(int y, int x0, int x1, bool forward) const;

private:
    // Adds, for each position of origin[0…length), the matches of points
    // [first, last) to matches[]. Each point's bounds serve a run of
    // positions before the next point is loaded.
    void Count(const uint32_t* origin, int length, size_t first, size_t last, int32_t* matches) const;

    // The first position of origin[0…length) in the given order that
    // matches, or −1.
    int FirstInBlock(const uint32_t* origin, int length, bool forward) const;

    const uint32_t* pixels;
    ptrdiff_t stride;
    const std::vector<PicturePoint>& points;
    int64_t allowedMisses;
    size_t firstPass = 0;
    VectorUse vectors = CurrentVectorUse();
};
