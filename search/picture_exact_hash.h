// The exact picture search by rolling hashes, for pictures whose every
// compared pixel must equal the screen's: its time depends on the frame's
// size alone, not on how common the picture's colours are or how much of
// the picture a near-miss shares (textures, repeated patterns).
#pragma once

#include <cstdint>
#include <vector>

#include "search/picture_points.h"
#include "search/search_engine.h"
#include "search/thread_split.h"

// The largest rectangle of a picture holding no transparent pixel.
struct Block {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// `opaque` holds w × h flags, rows top-down.
Block LargestOpaqueBlock(const std::vector<uint8_t>& opaque, int w, int h);

// The smallest block worth hashing: below it a hash match says too little.
inline constexpr int kSmallestHashedBlock = 16;

// The first position of `candidates` in the order of `direction` at which
// every one of `points` (the picture's compared pixels) matches, found by
// hashing `block` of the picture: bands of rows on up to `maxThreads`
// threads when `expectedNanoseconds` is worth them.
FoundPoint FindByHashes(const PixelView& view, const SearchRect& candidates, const Picture& picture,
                        const Block& block, const std::vector<PicturePoint>& points, int direction,
                        double expectedNanoseconds, int maxThreads);

// Every position of `candidates` at which every one of `points` matches, in
// row order from `from`, the first `most`; bands of rows as above.
MatchPositions CollectByHashes(const PixelView& view, const SearchRect& candidates, const Picture& picture,
                               const Block& block, const std::vector<PicturePoint>& points,
                               double expectedNanoseconds, int maxThreads, size_t most,
                               std::array<int, 2> from);
