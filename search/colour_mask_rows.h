// Multi-point colours whose every point matches on much of the frame: the
// frame's rows turned into match bits, one bit a pixel, for each distinct
// colour of the scheme, kept for the rows the scheme's points span and
// filled 64 pixels at a time as the search first asks for them. A row of
// positions is then searched 64 positions at once: each point's bits,
// shifted by its offset, are ANDed until none is left, and points that
// share a colour share its bits.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "search/colour_bounds.h"
#include "search/kernels_sse2.h"
#include "search/search_engine.h"
#include "search/vector_use.h"

// A point of the scheme: its offset from the position and which of the
// distinct colours it asks for.
struct MaskPoint {
    int dx = 0;
    int dy = 0;
    int colour = 0;
};

// The match bits of one thread's search. Rows are held in a ring as deep as
// the points' rows span (rounded up to a power of two), so a search that
// moves row by row computes every (colour, row) chunk once.
class MaskRowCache {
public:
    // `colours` must outlive the cache; `rect` is the searched rectangle
    // (clipped, non-empty); every pixel asked for lies inside it.
    MaskRowCache(const PixelView& view, const SearchRect& rect,
                 const std::vector<const ChoiceTester*>& colours, int rowSpan, VectorUse use);

    // Bytes a cache for these sizes holds.
    static double Bytes(int colourCount, int rowSpan, int width);

    // The first x of [x0, x1] from the left (forward) or the right at which
    // every point of `order` matches (row y of positions), or kNone.
    int Find(const std::vector<MaskPoint>& order, int y, int x0, int x1, bool forward);

private:
    struct Slot {
        int row;
        uint64_t* words;
        uint64_t* valid;  // one bit a chunk of 64 pixels
    };
    Slot& SlotFor(int c, int y);
    // A point's bits for one row of positions: its row's slot and the
    // column, from the rectangle's left edge, of the row's first position.
    struct PointRow {
        int colour;
        int column;
        Slot* slot;
    };
    uint64_t BitsAt(const PointRow& p, int from);
    uint64_t Chunk(int c, Slot& slot, int w);

    PixelView view;
    SearchRect rect;
    std::vector<const ChoiceTester*> colours;
    std::vector<AnyOfBounds> vectorBounds;  // count 0 where the vector loops cannot serve
    VectorUse use;
    int ringMask = 0;
    int chunks = 0;
    int validWords = 0;
    std::vector<Slot> slots;  // colour × ring
    std::unique_ptr<uint64_t[]> words;
    std::vector<uint64_t> valid;
    std::vector<PointRow> rowPoints;
    size_t killer = 0;  // the point that last emptied a block
};
