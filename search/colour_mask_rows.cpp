/*
 * MaskRowCache keeps a bit mask for each colour and screen row, marking which pixels of the rect
 * match that colour. The masks are built 64 pixels at a time on first need and are reused across
 * positions and rows. Each colour has a ring of slots, indexed by y & ringMask, and a slot's `row`
 * says which row it currently holds, so a new row with the same low bits resets it. Find ANDs the
 * masks of every point, shifted by the point's offset, over blocks of 64 positions. When the
 * memory cannot be had, it tests point by point instead.
 */
#include "search/colour_mask_rows.h"

#include <bit>
#include <climits>
#include <cstddef>
#include <new>

#include "search/kernels_avx2.h"
#include "search/scan_order.h"

MaskRowCache::MaskRowCache(const PixelView& view, const SearchRect& rect,
                           const std::vector<const ChoiceTester*>& colours, int rowSpan, VectorUse use)
    : view(view), rect(rect), colours(colours), use(use) {
    // The ring is rounded up to a power of two so that y & ringMask picks a slot. For example,
    // rowSpan 5 gives a ring of 8 and a mask of 7.
    const int ring = static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(rowSpan, 1))));
    ringMask = ring - 1;
    const int width = rect.right - rect.left + 1;
    // A rect 130 pixels wide needs 3 chunks, plus one spare chunk, which makes 4 flags held in one
    // valid word.
    chunks = (width + 63) / 64;
    // One chunk more, always valid and 0: the bits past the right edge.
    validWords = (chunks + 1 + 63) / 64;
    for (const ChoiceTester* tester : colours) {
        AnyOfBounds bounds;
        const auto& alternatives = tester->Alternatives();
        // A longer list of alternatives leaves `count` at 0, so Chunk tests that colour with its
        // ChoiceTester.
        if (alternatives.size() <= static_cast<size_t>(AnyOfBounds::kMax)) {
            bounds.count = static_cast<int>(alternatives.size());
            for (int i = 0; i < bounds.count; ++i)
                bounds.alternatives[i] = Pack(alternatives[static_cast<size_t>(i)]);
        }
        vectorBounds.push_back(bounds);
    }
    const size_t slotCount = colours.size() * static_cast<size_t>(ring);
    // Left unset: a chunk is read only once its valid bit says it was filled.
    // Without the memory (a 32-bit process runs short of it) the cache is not
    // usable and the search tests point by point.
    const size_t slotWords = static_cast<size_t>(chunks) + 1;
    words.reset(new (std::nothrow) uint64_t[slotCount * slotWords]);
    if (!words) return;
    valid.assign(slotCount * static_cast<size_t>(validWords), 0);
    slots.resize(slotCount);
    for (size_t i = 0; i < slotCount; ++i) {
        // INT_MIN names no real row, so the first SlotFor on each slot resets it.
        slots[i] = {INT_MIN, words.get() + i * slotWords, valid.data() + i * validWords};
        // The spare chunk past the right edge is always 0, so positions near the edge see no
        // matches beyond it.
        slots[i].words[chunks] = 0;
    }
}

double MaskRowCache::Bytes(int colourCount, int rowSpan, int width) {
    const double ring = std::bit_ceil(static_cast<unsigned>(std::max(rowSpan, 1)));
    // For example, 2 colours, rowSpan 5 and width 130 give 2 × 8 × 4 words × 8, which is 512
    // bytes; the valid flags are not counted.
    return colourCount * ring * ((width + 63) / 64 + 1) * 8.0;
}

inline MaskRowCache::Slot& MaskRowCache::SlotFor(int c, int y) {
    Slot& slot = slots[static_cast<size_t>(c) * (ringMask + 1) + static_cast<size_t>(y & ringMask)];
    // Taking a slot for a new row clears every valid flag, then marks the spare chunk valid, so
    // BitsAt never tries to compute it.
    if (slot.row != y) {
        slot.row = y;
        std::fill(slot.valid, slot.valid + validWords, 0);
        slot.valid[chunks >> 6] |= uint64_t{1} << (chunks & 63);
    }
    return slot;
}

uint64_t MaskRowCache::Chunk(int c, Slot& slot, int w) {
    uint64_t& flags = slot.valid[w >> 6];
    const uint64_t flag = uint64_t{1} << (w & 63);
    if (flags & flag) return slot.words[w];
    const int x0 = rect.left + w * 64;
    // The last chunk may be partial, and the bits past `length` stay 0.
    const int length = std::min(64, rect.right - x0 + 1);
    const uint32_t* run = view.pixels + static_cast<ptrdiff_t>(slot.row) * view.stride + x0;
    const AnyOfBounds& bounds = vectorBounds[static_cast<size_t>(c)];
    uint64_t bits = 0;
    // The vector kernels are used only for full 64-pixel chunks of packable bounds; anything else
    // is tested pixel by pixel.
    if (length == 64 && bounds.count > 0 && use.avx2) {
        bits = MatchBits64Avx2(run, bounds);
    } else if (length == 64 && bounds.count > 0 && use.sse2) {
        bits = MatchBits64Sse2(run, bounds);
    } else {
        const ChoiceTester& tester = *colours[static_cast<size_t>(c)];
        for (int i = 0; i < length; ++i) bits |= static_cast<uint64_t>(tester.Matches(run[i])) << i;
    }
    slot.words[w] = bits;
    flags |= flag;
    return bits;
}

inline uint64_t MaskRowCache::BitsAt(const PointRow& p, int from) {
    // Columns are measured from rect.left. A window of 64 bits starting at `column` spans chunk w
    // and chunk w + 1.
    const int column = p.column + from;
    const int w = column >> 6;
    const int shift = column & 63;
    const uint64_t* valid = p.slot->valid;
    uint64_t low;
    uint64_t high;
    // When both chunks are already valid, they are read directly. Otherwise Chunk fills whichever
    // is missing and returns the cached one as it is.
    if ((valid[w >> 6] >> (w & 63)) & (valid[(w + 1) >> 6] >> ((w + 1) & 63)) & 1) {
        low = p.slot->words[w];
        high = p.slot->words[w + 1];
    } else {
        low = Chunk(p.colour, *p.slot, w);
        high = Chunk(p.colour, *p.slot, w + 1);
    }
    // Two shifts, so that a shift of 0 leaves `high` out.
    return (low >> shift) | ((high << 1) << (63 - shift));
}

int MaskRowCache::Find(const std::vector<MaskPoint>& order, int y, int x0, int x1, bool forward) {
    const size_t n = order.size();
    // Without the mask memory, each position is tested point by point, in the order given.
    if (!words) {
        auto matches = [&](int x) {
            for (const MaskPoint& p : order) {
                const uint32_t pixel = view.pixels[static_cast<ptrdiff_t>(y + p.dy) * view.stride + x + p.dx];
                if (!colours[static_cast<size_t>(p.colour)]->Matches(pixel)) return false;
            }
            return true;
        };
        for (int i = 0; i <= x1 - x0; ++i) {
            const int x = forward ? x0 + i : x1 - i;
            if (matches(x)) return x;
        }
        return kNone;
    }
    rowPoints.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const MaskPoint& p = order[k];
        // Each point reads row y + dy, and its column is that of position x0, so bit `from` of its
        // mask belongs to position x0 + from.
        rowPoints[k] = {p.colour, x0 + p.dx - rect.left, &SlotFor(p.colour, y + p.dy)};
    }
    // The positions of the block [x0 + from, … + length) at which every
    // point matches, one bit each; the point that empties it becomes the
    // killer, tried first on the next block.
    auto survivors = [&](int from, int length) {
        // A partial block keeps only its low `length` bits; a length of 10 keeps 10 bits.
        uint64_t alive = length == 64 ? ~uint64_t{0} : (uint64_t{1} << length) - 1;
        // `killer` carries over between blocks and calls. A value not below n falls back to the
        // first point.
        const size_t first = killer < n ? killer : 0;
        alive &= BitsAt(rowPoints[first], from);
        for (size_t k = 0; k < n && alive != 0; ++k) {
            if (k == first) continue;
            alive &= BitsAt(rowPoints[k], from);
            if (alive == 0) killer = k;
        }
        return alive;
    };
    const int count = x1 - x0 + 1;
    if (forward) {
        for (int from = 0; from < count; from += 64) {
            const uint64_t alive = survivors(from, std::min(64, count - from));
            // The lowest set bit is the leftmost surviving position.
            if (alive != 0) return x0 + from + std::countr_zero(alive);
        }
    } else {
        // Blocks are taken from the right end: a count of 100 gives [36, 100) and then [0, 36).
        // The highest set bit is the rightmost surviving position.
        for (int end = count; end > 0; end -= 64) {
            const int from = std::max(0, end - 64);
            const uint64_t alive = survivors(from, end - from);
            if (alive != 0) return x0 + from + 63 - std::countl_zero(alive);
        }
    }
    return kNone;
}
