#include "plugin/search_engine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <numeric>

#include "plugin/search_parallel.h"

// SSE2 where the compiler targets it: always for x86-64, and for 32-bit x86
// when asked to (-msse2 for GCC and Clang, /arch:SSE2, the default of Visual
// Studio, which reports it in _M_IX86_FP).
#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define TESSEL_SEARCH_SSE2 1
#endif
// AVX2 on any x86 build, whatever the base target: the functions that use
// it are compiled for it alone and picked at run time when the processor
// has it.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define TESSEL_SEARCH_AVX2 1
#define TESSEL_TARGET_AVX2 __attribute__((target("avx2")))
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_AMD64) || defined(_M_IX86))
#include <immintrin.h>
#include <intrin.h>
#define TESSEL_SEARCH_AVX2 1
#define TESSEL_TARGET_AVX2
#endif

namespace {

std::atomic<bool> vectorsEnabled{true};

#if TESSEL_SEARCH_AVX2
bool ProcessorHasAvx2() {
#if defined(_MSC_VER) && !defined(__clang__)
    int regs[4];
    __cpuid(regs, 0);
    if (regs[0] < 7) return false;
    __cpuid(regs, 1);
    const bool osSavesYmm = (regs[2] & (1 << 27)) != 0 && (_xgetbv(0) & 6) == 6;
    __cpuidex(regs, 7, 0);
    return osSavesYmm && (regs[1] & (1 << 5)) != 0;
#else
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#endif
}
#endif

// What this search may use, fixed when it starts.
struct VectorUse {
    bool sse2 = false;
    bool avx2 = false;
};

VectorUse CurrentVectorUse() {
    VectorUse use;
    if (!vectorsEnabled.load(std::memory_order_relaxed)) return use;
#if TESSEL_SEARCH_SSE2
    use.sse2 = true;
#endif
#if TESSEL_SEARCH_AVX2
    static const bool avx2 = ProcessorHasAvx2();
    use.avx2 = avx2;
#endif
    return use;
}

} // namespace

void SetSearchVectorsEnabled(bool enabled) { vectorsEnabled = enabled; }
bool SearchVectorsEnabled() { return vectorsEnabled; }

// How the searches stay fast without changing what they find:
// - Every search is a walk over rows of candidate positions. A "row finder"
//   answers one question, "the first position in this row segment, from this
//   end, that matches", and the walk (Scan) asks it in the order of the
//   direction: rows in turn for directions 0–3, rows with a shrinking column
//   bound for 5–8, bands of rings for 4.
// - Multi-point colours and pictures at full similarity anchor on their
//   rarest point (estimated from a sparse sample of the screen): a vector
//   loop skips the positions whose anchor pixel does not match, and only the
//   few left are checked point by point, rarest points first.
// - Pictures below full similarity count mismatches for a block of positions
//   at once, one picture point at a time (consecutive positions read
//   consecutive pixels, so four go in one vector compare). A position is out
//   once its mismatches exceed what the similarity forgives; points likely to
//   miss come first, so most positions are out after little more than that
//   many points, and the few left finish one by one.
// - Long searches split their candidate region across cores
//   (search_parallel.h).

namespace {

constexpr int kNone = INT_MIN;

// The channels a pixel must lie in for one wanted colour, as lower bound and
// width so that one unsigned comparison tests a channel.
struct ChannelBounds {
    uint8_t low[3];   // red, green, blue
    uint8_t width[3]; // high − low
};

ChannelBounds BoundsOf(uint32_t colour, const ColourAllowance& allowance) {
    const int channel[3] = {static_cast<int>((colour >> 16) & 0xFF),
                            static_cast<int>((colour >> 8) & 0xFF), static_cast<int>(colour & 0xFF)};
    const int allow[3] = {allowance.red, allowance.green, allowance.blue};
    ChannelBounds bounds{};
    for (int i = 0; i < 3; ++i) {
        int a = std::clamp(allow[i], 0, 255);
        int low = std::max(0, channel[i] - a);
        int high = std::min(255, channel[i] + a);
        bounds.low[i] = static_cast<uint8_t>(low);
        bounds.width[i] = static_cast<uint8_t>(high - low);
    }
    return bounds;
}

// Bitwise rather than short-circuit AND: three cheap comparisons beat a
// branch that mispredicts on every other pixel.
inline bool Within(uint32_t pixel, const ChannelBounds& b) {
    return (static_cast<uint8_t>(((pixel >> 16) & 0xFF) - b.low[0]) <= b.width[0]) &
           (static_cast<uint8_t>(((pixel >> 8) & 0xFF) - b.low[1]) <= b.width[1]) &
           (static_cast<uint8_t>((pixel & 0xFF) - b.low[2]) <= b.width[2]);
}

// The same bounds as whole pixels: the lowest and highest value of each byte.
// The unused top byte runs 0…255, so it never fails.
struct PackedBounds {
    uint32_t low;
    uint32_t high;
};

PackedBounds Pack(const ChannelBounds& b) {
    auto byte = [](int v, int shift) { return static_cast<uint32_t>(v) << shift; };
    return {byte(b.low[0], 16) | byte(b.low[1], 8) | byte(b.low[2], 0),
            0xFF000000u | byte(b.low[0] + b.width[0], 16) | byte(b.low[1] + b.width[1], 8) |
                byte(b.low[2] + b.width[2], 0)};
}

// A colour choice ready for many tests. Up to 32 alternatives go into three
// per-channel tables of alternative bits, so a test is three look-ups and an
// AND whatever the number of alternatives; longer lists test bounds in turn.
class ChoiceTester {
public:
    explicit ChoiceTester(const ColourChoice& choice) {
        for (const ColourTerm& term : choice.alternatives) bounds.push_back(BoundsOf(term.colour, term.allowance));
        useTables = !bounds.empty() && bounds.size() <= 32;
        if (!useTables) return;
        for (auto& table : tables) table.fill(0);
        for (size_t i = 0; i < bounds.size(); ++i) {
            for (int c = 0; c < 3; ++c) {
                for (int v = bounds[i].low[c]; v <= bounds[i].low[c] + bounds[i].width[c]; ++v) {
                    tables[c][v] |= uint32_t{1} << i;
                }
            }
        }
    }

    bool Matches(uint32_t pixel) const {
        if (useTables) {
            return (tables[0][(pixel >> 16) & 0xFF] & tables[1][(pixel >> 8) & 0xFF] &
                    tables[2][pixel & 0xFF]) != 0;
        }
        for (const ChannelBounds& b : bounds) {
            if (Within(pixel, b)) return true;
        }
        return false;
    }

    const std::vector<ChannelBounds>& Alternatives() const { return bounds; }

    // How much of the colour cube the choice accepts: a rough stand-in for
    // how common its colours are when a sample says nothing.
    double Volume() const {
        double total = 0;
        for (const ChannelBounds& b : bounds) {
            total += (b.width[0] + 1.0) * (b.width[1] + 1.0) * (b.width[2] + 1.0);
        }
        return total;
    }

private:
    std::vector<ChannelBounds> bounds;
    bool useTables = false;
    std::array<std::array<uint32_t, 256>, 3> tables{};
};

// The anchor test of a row finder: the first or last pixel of a run that
// lies in any of a few bounds (a longer list of alternatives falls back to a
// ChoiceTester).
class AnchorTester {
public:
    static constexpr size_t kMaxVectorAlternatives = 4;

    explicit AnchorTester(const ChoiceTester& choice) : fallback(&choice) {
        const auto& alternatives = choice.Alternatives();
        if (alternatives.size() > kMaxVectorAlternatives) return;
        count = static_cast<int>(alternatives.size());
        for (int i = 0; i < count; ++i) packed[i] = Pack(alternatives[static_cast<size_t>(i)]);
        fallback = nullptr;
        Prepare();
    }
    explicit AnchorTester(const ChannelBounds& bounds) : count(1) {
        packed[0] = Pack(bounds);
        Prepare();
    }

    bool Matches(uint32_t pixel) const {
        if (fallback != nullptr) return fallback->Matches(pixel);
        bool any = false;
        for (int i = 0; i < count; ++i) {
            const uint32_t low = packed[i].low;
            const uint32_t high = packed[i].high;
            bool in = true;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t v = (pixel >> shift) & 0xFF;
                in &= v >= ((low >> shift) & 0xFF) && v <= ((high >> shift) & 0xFF);
            }
            any |= in;
        }
        return any;
    }

    // Whether the vector loops serve this tester.
    bool Vectorised() const { return fallback == nullptr && vector; }

    // Index of the first i of [0, length) where run[i] matches and
    // other.Matches(otherRun[i]), or −1: two points filtered in one loop.
    // Both testers must be Vectorised() to use the vectors.
    int FirstOfBoth(const uint32_t* run, const AnchorTester& other, const uint32_t* otherRun, int length) const {
        int i = 0;
#if TESSEL_SEARCH_SSE2
        if (Vectorised() && other.Vectorised()) {
            for (; i + 8 <= length; i += 8) {
                const __m128i m0 = _mm_and_si128(Mask(Load(run + i)), other.Mask(Load(otherRun + i)));
                const __m128i m1 = _mm_and_si128(Mask(Load(run + i + 4)), other.Mask(Load(otherRun + i + 4)));
                if (_mm_movemask_epi8(_mm_or_si128(m0, m1)) == 0) continue;
                const int bits = Bits(m0) | Bits(m1) << 4;
                return i + std::countr_zero(static_cast<unsigned>(bits));
            }
        }
#endif
        for (; i < length; ++i) {
            if (Matches(run[i]) && other.Matches(otherRun[i])) return i;
        }
        return -1;
    }

    // Index of the last such i, or −1.
    int LastOfBoth(const uint32_t* run, const AnchorTester& other, const uint32_t* otherRun, int length) const {
        int end = length;
#if TESSEL_SEARCH_SSE2
        if (Vectorised() && other.Vectorised()) {
            for (; end >= 8; end -= 8) {
                const int at = end - 8;
                const __m128i m0 = _mm_and_si128(Mask(Load(run + at)), other.Mask(Load(otherRun + at)));
                const __m128i m1 = _mm_and_si128(Mask(Load(run + at + 4)), other.Mask(Load(otherRun + at + 4)));
                if (_mm_movemask_epi8(_mm_or_si128(m0, m1)) == 0) continue;
                const int bits = Bits(m0) | Bits(m1) << 4;
                return at + std::bit_width(static_cast<unsigned>(bits)) - 1;
            }
        }
#endif
        while (end > 0) {
            --end;
            if (Matches(run[end]) && other.Matches(otherRun[end])) return end;
        }
        return -1;
    }

    // Index of the first matching pixel of run[0…length), or −1.
    int First(const uint32_t* run, int length) const {
        int i = 0;
#if TESSEL_SEARCH_SSE2
        if (fallback == nullptr && vector) {
            for (; i + 16 <= length; i += 16) {
                const __m128i m0 = Mask(Load(run + i));
                const __m128i m1 = Mask(Load(run + i + 4));
                const __m128i m2 = Mask(Load(run + i + 8));
                const __m128i m3 = Mask(Load(run + i + 12));
                const __m128i any = _mm_or_si128(_mm_or_si128(m0, m1), _mm_or_si128(m2, m3));
                if (_mm_movemask_epi8(any) == 0) continue;
                const int bits = Bits(m0) | Bits(m1) << 4 | Bits(m2) << 8 | Bits(m3) << 12;
                return i + std::countr_zero(static_cast<unsigned>(bits));
            }
            for (; i + 4 <= length; i += 4) {
                const int bits = Bits(Mask(Load(run + i)));
                if (bits != 0) return i + std::countr_zero(static_cast<unsigned>(bits));
            }
        }
#endif
        for (; i < length; ++i) {
            if (Matches(run[i])) return i;
        }
        return -1;
    }

    // Index of the last matching pixel of run[0…length), or −1.
    int Last(const uint32_t* run, int length) const {
        int end = length; // run[end…length) holds no match
#if TESSEL_SEARCH_SSE2
        if (fallback == nullptr && vector) {
            for (; end >= 16; end -= 16) {
                const uint32_t* block = run + end - 16;
                const __m128i m0 = Mask(Load(block));
                const __m128i m1 = Mask(Load(block + 4));
                const __m128i m2 = Mask(Load(block + 8));
                const __m128i m3 = Mask(Load(block + 12));
                const __m128i any = _mm_or_si128(_mm_or_si128(m0, m1), _mm_or_si128(m2, m3));
                if (_mm_movemask_epi8(any) == 0) continue;
                const int bits = Bits(m0) | Bits(m1) << 4 | Bits(m2) << 8 | Bits(m3) << 12;
                return end - 16 + std::bit_width(static_cast<unsigned>(bits)) - 1;
            }
            for (; end >= 4; end -= 4) {
                const int bits = Bits(Mask(Load(run + end - 4)));
                if (bits != 0) return end - 4 + std::bit_width(static_cast<unsigned>(bits)) - 1;
            }
        }
#endif
        while (end > 0) {
            --end;
            if (Matches(run[end])) return end;
        }
        return -1;
    }

private:
    void Prepare() {
#if TESSEL_SEARCH_SSE2
        for (int i = 0; i < count; ++i) {
            low[i] = _mm_set1_epi32(static_cast<int>(packed[i].low));
            high[i] = _mm_set1_epi32(static_cast<int>(packed[i].high));
        }
#endif
    }

#if TESSEL_SEARCH_SSE2
    static __m128i Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static int Bits(__m128i mask) { return _mm_movemask_ps(_mm_castsi128_ps(mask)); }
    // All ones in the 32-bit lanes whose pixel matches.
    __m128i Mask(__m128i pixels) const {
        const __m128i zero = _mm_setzero_si128();
        __m128i any = zero;
        for (int i = 0; i < count; ++i) {
            const __m128i outside = _mm_or_si128(_mm_subs_epu8(low[i], pixels), _mm_subs_epu8(pixels, high[i]));
            any = _mm_or_si128(any, _mm_cmpeq_epi32(outside, zero));
        }
        return any;
    }
    __m128i low[kMaxVectorAlternatives]{};
    __m128i high[kMaxVectorAlternatives]{};
#endif
    PackedBounds packed[kMaxVectorAlternatives]{};
    int count = 0;
    const ChoiceTester* fallback = nullptr;
    bool vector = CurrentVectorUse().sse2;
};

bool IsEmpty(const SearchRect& r) { return r.right < r.left || r.bottom < r.top; }

int CentreOf(int low, int high) { return low + (high - low) / 2; }

// Visits the positions of `region` (non-empty) in the scan order of
// `direction`, asking `find(y, x0, x1, forward)` for the first matching x of
// row y within [x0, x1] (x0 ≤ x1) counted from the left (forward) or the
// right, kNone when none. For direction 4 the rings are counted from (cx, cy),
// which need not lie inside `region`: a caller that narrows its candidates
// keeps the centre of the rectangle it was given.
template <typename Find>
FoundPoint Scan(const SearchRect& region, int cx, int cy, int direction, Find&& find) {
    if (direction < 0 || direction >= kDirectionCount) direction = 0;
    if (direction <= 3) {
        const bool yBackward = direction == 1 || direction == 3;
        const bool forward = direction <= 1;
        const int yStart = yBackward ? region.bottom : region.top;
        const int yEnd = yBackward ? region.top - 1 : region.bottom + 1;
        const int yStep = yBackward ? -1 : 1;
        for (int y = yStart; y != yEnd; y += yStep) {
            const int x = find(y, region.left, region.right, forward);
            if (x != kNone) return {true, x, y};
        }
        return {};
    }
    if (direction >= 5) {
        // Column by column: walking rows in the order positions of a column
        // come, the best so far is the find with the column earliest in
        // order; a later row can only win with a column strictly before it.
        const bool yBackward = direction == 6 || direction == 8;
        const bool forward = direction <= 6;
        const int yStart = yBackward ? region.bottom : region.top;
        const int yEnd = yBackward ? region.top - 1 : region.bottom + 1;
        const int yStep = yBackward ? -1 : 1;
        int x0 = region.left;
        int x1 = region.right;
        FoundPoint best;
        for (int y = yStart; y != yEnd && x0 <= x1; y += yStep) {
            const int x = find(y, x0, x1, forward);
            if (x == kNone) continue;
            best = {true, x, y};
            if (forward) x1 = x - 1;
            else x0 = x + 1;
        }
        return best;
    }
    // Rings, nearest first; within a ring row by row, each left to right.
    // Rings are taken in bands so that rows are searched in long runs; within
    // a band the best find is the one with the smallest (ring, y, x).
    const int maxRing = std::max({std::abs(region.left - cx), std::abs(region.right - cx),
                                  std::abs(region.top - cy), std::abs(region.bottom - cy)});
    // Rings nearer than the region's closest point are empty.
    const int gapX = region.left > cx ? region.left - cx : (region.right < cx ? cx - region.right : 0);
    const int gapY = region.top > cy ? region.top - cy : (region.bottom < cy ? cy - region.bottom : 0);
    FoundPoint best;
    int bestRing = INT_MAX;
    for (int d0 = std::max(gapX, gapY); d0 <= maxRing && !best.found;) {
        const int d1 = std::min(maxRing, d0 + std::max(7, d0 / 4));
        const int yFirst = std::max(cy - d1, region.top);
        const int yLast = std::min(cy + d1, region.bottom);
        for (int y = yFirst; y <= yLast; ++y) {
            const int dy = std::abs(y - cy);
            int from = region.left;
            while (true) {
                // Only rings before the best so far can still win.
                const int limit = best.found ? bestRing - 1 : d1;
                if (dy > limit) break;
                int a = std::max({region.left, cx - limit, from});
                const int b = std::min(region.right, cx + limit);
                int segmentEnd = b;
                if (dy < d0) { // the middle of this row lies on rings already searched
                    const int innerA = cx - d0 + 1;
                    const int innerB = cx + d0 - 1;
                    if (a >= innerA && a <= innerB) a = innerB + 1;
                    if (a < innerA) segmentEnd = std::min(b, innerA - 1);
                }
                if (a > b) break;
                const int x = find(y, a, segmentEnd, true);
                if (x == kNone) {
                    if (segmentEnd == b) break;
                    from = segmentEnd + 1;
                    continue;
                }
                bestRing = std::max(std::abs(x - cx), dy);
                best = {true, x, y};
                from = x + 1;
            }
        }
        d0 = d1 + 1;
    }
    return best;
}

// The order of positions in a scan direction as a key: smaller comes first.
std::array<int, 3> OrderKey(int x, int y, int direction, int cx, int cy) {
    switch (direction) {
    case 1: return {-y, x, 0};
    case 2: return {y, -x, 0};
    case 3: return {-y, -x, 0};
    case 4: return {std::max(std::abs(x - cx), std::abs(y - cy)), y, x};
    case 5: return {x, y, 0};
    case 6: return {x, -y, 0};
    case 7: return {-x, y, 0};
    case 8: return {-x, -y, 0};
    default: return {y, x, 0};
    }
}

// The find that comes first in the direction's order.
FoundPoint EarliestOf(const std::vector<FoundPoint>& finds, int direction, int cx, int cy) {
    FoundPoint best;
    for (const FoundPoint& f : finds) {
        if (!f.found) continue;
        if (!best.found || OrderKey(f.x, f.y, direction, cx, cy) < OrderKey(best.x, best.y, direction, cx, cy)) best = f;
    }
    return best;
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
            const int bottom = region.top + static_cast<int>(static_cast<int64_t>(lines) * (part + 1) / parts) - 1;
            const int yStart = yBackward ? bottom : top;
            const int yEnd = yBackward ? top - 1 : bottom + 1;
            const int yStep = yBackward ? -1 : 1;
            int x0 = region.left;
            int x1 = region.right;
            FoundPoint best;
            for (int y = yStart; y != yEnd; y += yStep) {
                const int shared = bestColumn.load(std::memory_order_relaxed);
                if (forward) x1 = std::min(x1, shared);
                else x0 = std::max(x0, shared);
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
                if (std::max(dx, std::abs(y - cy)) > nearestRing.load(std::memory_order_relaxed)) return kNone;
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

// Sample positions spread evenly over a rectangle, for estimating how common
// a colour is there without reading the whole of it.
std::vector<uint32_t> SamplePixels(const PixelView& view, const SearchRect& r, int rows, int columns) {
    std::vector<uint32_t> sample;
    const int height = r.bottom - r.top + 1;
    const int width = r.right - r.left + 1;
    rows = std::min(rows, height);
    columns = std::min(columns, width);
    sample.reserve(static_cast<size_t>(rows) * static_cast<size_t>(columns));
    for (int i = 0; i < rows; ++i) {
        const int y = r.top + static_cast<int>((static_cast<long long>(height) * (2 * i + 1)) / (2 * rows));
        const uint32_t* row = view.pixels + static_cast<ptrdiff_t>(y) * view.stride;
        for (int j = 0; j < columns; ++j) {
            const int x = r.left + static_cast<int>((static_cast<long long>(width) * (2 * j + 1)) / (2 * columns));
            sample.push_back(row[x]);
        }
    }
    return sample;
}

constexpr int kSampleRows = 48;
constexpr int kSampleColumns = 96;

} // namespace

PixelView ViewOf(const Picture& picture) {
    return {picture.pixels.data(), picture.width, picture.height, picture.width};
}

SearchRect ClipToView(const PixelView& view, SearchRect rect) {
    if (view.pixels == nullptr || view.width <= 0 || view.height <= 0 || IsEmpty(rect)) {
        return SearchRect{};
    }
    SearchRect clipped{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, view.width - 1),
                       std::min(rect.bottom, view.height - 1)};
    return IsEmpty(clipped) ? SearchRect{} : clipped;
}

FoundPoint FindMultiColour(const PixelView& view, SearchRect rect, const MultiColourScheme& scheme,
                           int direction) {
    return FindMultiColourOnThreads(view, rect, scheme, direction, SearchThreadCount());
}

FoundPoint FindMultiColourOnThreads(const PixelView& view, SearchRect rect, const MultiColourScheme& scheme,
                                    int direction, int maxThreads) {
    const SearchRect r = ClipToView(view, rect);
    if (IsEmpty(r) || scheme.first.alternatives.empty()) return {};

    // Only positions whose every offset point stays inside the rectangle can
    // match, so the others are never visited.
    int minDx = 0, maxDx = 0, minDy = 0, maxDy = 0;
    for (const OffsetColour& o : scheme.offsets) {
        if (o.colour.alternatives.empty()) return {};
        minDx = std::min(minDx, o.dx);
        maxDx = std::max(maxDx, o.dx);
        minDy = std::min(minDy, o.dy);
        maxDy = std::max(maxDy, o.dy);
    }
    const SearchRect candidates{r.left - minDx, r.top - minDy, r.right - maxDx, r.bottom - maxDy};
    if (IsEmpty(candidates)) return {};

    struct Point {
        int dx;
        int dy;
        ChoiceTester tester;
        double share; // of the sample that matches
    };
    std::vector<Point> points;
    points.reserve(scheme.offsets.size() + 1);
    points.push_back({0, 0, ChoiceTester(scheme.first), 0});
    for (const OffsetColour& o : scheme.offsets) points.push_back({o.dx, o.dy, ChoiceTester(o.colour), 0});

    // The rarest point goes first: it is the anchor that the vector loop
    // looks for, and the rest are tested rarest first too. Ties go to the
    // point accepting the least of the colour cube.
    const std::vector<uint32_t> sample = SamplePixels(view, r, kSampleRows, kSampleColumns);
    for (Point& p : points) {
        size_t hits = 0;
        for (uint32_t pixel : sample) hits += p.tester.Matches(pixel);
        p.share = (static_cast<double>(hits) + p.tester.Volume() / (256.0 * 256.0 * 256.0)) /
                  static_cast<double>(std::max<size_t>(sample.size(), 1));
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const Point& a, const Point& b) { return a.share < b.share; });
    // The rest go in the order they fail where the anchor matches, measured
    // at sample positions: points near the anchor often share its colour
    // and match wherever it does, however rare each is alone.
    double secondGivenAnchor = 1.0; // share of anchor matches where the next point matches too
    if (points.size() > 2) {
        constexpr int kGridRows = 48;
        constexpr int kGridColumns = 96;
        constexpr int kEnough = 256; // positions where the anchor matched
        const int rows = std::min(kGridRows, candidates.bottom - candidates.top + 1);
        const int cols = std::min(kGridColumns, candidates.right - candidates.left + 1);
        std::vector<int> hits(points.size(), 0);
        int anchored = 0;
        for (int i = 0; i < rows && anchored < kEnough; ++i) {
            const int y = candidates.top + (candidates.bottom - candidates.top + 1) * (2 * i + 1) / (2 * rows);
            for (int j = 0; j < cols && anchored < kEnough; ++j) {
                const int x = candidates.left + (candidates.right - candidates.left + 1) * (2 * j + 1) / (2 * cols);
                auto pixel = [&](const Point& p) {
                    return view.pixels[static_cast<ptrdiff_t>(y + p.dy) * view.stride + x + p.dx];
                };
                if (!points[0].tester.Matches(pixel(points[0]))) continue;
                ++anchored;
                for (size_t k = 1; k < points.size(); ++k) hits[k] += points[k].tester.Matches(pixel(points[k]));
            }
        }
        if (anchored > 0) {
            for (size_t k = 1; k < points.size(); ++k) points[k].share = hits[k] + points[k].share;
            std::stable_sort(points.begin() + 1, points.end(),
                             [](const Point& a, const Point& b) { return a.share < b.share; });
            secondGivenAnchor = std::min(1.0, points[1].share / anchored);
        }
    }

    const Point& anchorPoint = points.front();
    const AnchorTester anchor(anchorPoint.tester);
    struct Check {
        ptrdiff_t offset;
        const ChoiceTester* tester;
    };
    std::vector<Check> rest;
    for (size_t i = 1; i < points.size(); ++i) {
        rest.push_back({static_cast<ptrdiff_t>(points[i].dy) * view.stride + points[i].dx, &points[i].tester});
    }
    const uint32_t* pixels = view.pixels;
    const ptrdiff_t stride = view.stride;
    const int ax = anchorPoint.dx;
    const int ay = anchorPoint.dy;
    auto others = [&](const uint32_t* at) {
        for (const Check& c : rest) {
            if (!c.tester->Matches(at[c.offset])) return false;
        }
        return true;
    };
    // Where the anchor matches often, the point that most often fails there
    // is filtered in the same vector loop.
    const bool pair = points.size() > 1 && anchorPoint.share > 0.02;
    const AnchorTester second(points[points.size() > 1 ? 1 : 0].tester);
    const int bx = points.size() > 1 ? points[1].dx : 0;
    const int by = points.size() > 1 ? points[1].dy : 0;
    auto find = [&](int y, int x0, int x1, bool forward) {
        const uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
        const uint32_t* anchorRow = pixels + static_cast<ptrdiff_t>(y + ay) * stride + ax;
        const uint32_t* secondRow = pixels + static_cast<ptrdiff_t>(y + by) * stride + bx;
        if (pair) {
            if (forward) {
                for (int x = x0; x <= x1; ++x) {
                    const int i = anchor.FirstOfBoth(anchorRow + x, second, secondRow + x, x1 - x + 1);
                    if (i < 0) return kNone;
                    x += i;
                    if (others(row + x)) return x;
                }
            } else {
                for (int x = x1; x >= x0; --x) {
                    const int i = anchor.LastOfBoth(anchorRow + x0, second, secondRow + x0, x - x0 + 1);
                    if (i < 0) return kNone;
                    x = x0 + i;
                    if (others(row + x)) return x;
                }
            }
            return kNone;
        }
        if (forward) {
            for (int x = x0; x <= x1; ++x) {
                const int i = anchor.First(anchorRow + x, x1 - x + 1);
                if (i < 0) return kNone;
                x += i;
                if (others(row + x)) return x;
            }
        } else {
            for (int x = x1; x >= x0; --x) {
                const int i = anchor.Last(anchorRow + x0, x - x0 + 1);
                if (i < 0) return kNone;
                x = x0 + i;
                if (others(row + x)) return x;
            }
        }
        return kNone;
    };
    // About half a nanosecond a position for the anchor loop, a few for
    // each anchor hit.
    const double positions = (candidates.right - candidates.left + 1.0) * (candidates.bottom - candidates.top + 1.0);
    const double candidateShare = anchorPoint.share * (pair ? secondGivenAnchor : 1.0);
    const double expected = positions * (0.5 + 4.0 * candidateShare * static_cast<double>(points.size()));
    return ScanMaybeSplit(candidates, CentreOf(r.left, r.right), CentreOf(r.top, r.bottom), direction, expected,
                          maxThreads, find);
}

namespace {

// How many of a picture's rarest points go first.
constexpr size_t kRarestHead = 24;

// One compared pixel of a picture: where it lies relative to the picture's
// top-left corner on the screen, and the channels it accepts there.
struct PicturePoint {
    ptrdiff_t offset;
    ChannelBounds bounds;
    PackedBounds packed;
};

// Orders the compared points of a picture so that points likely to miss come
// first: by how common their colour is in a sample of the screen, rarest
// first; points equally common keep their picture order. The sample is
// counted in a coarse colour cube (16 steps a channel) with running sums, so
// a point's estimate is eight look-ups however wide its allowance: linear in
// the picture's size, which matters for large pictures whose search is
// otherwise shorter than a sort of their points.
//
// With `wholeOrder` false only the head is put in order (the rarest colours
// first, one point each) and the rest stays in picture order: enough when a
// position fails at its first miss, and no copy of a large picture's points.
void OrderByRarity(std::vector<PicturePoint>& points, const std::vector<uint32_t>& sample, bool wholeOrder) {
    constexpr int kSteps = 16;
    constexpr int kSide = kSteps + 1; // running sums start with an empty row
    std::vector<uint32_t> cube(static_cast<size_t>(kSide) * kSide * kSide, 0);
    auto cell = [&](int r, int g, int b) -> uint32_t& {
        return cube[(static_cast<size_t>(r) * kSide + static_cast<size_t>(g)) * kSide + static_cast<size_t>(b)];
    };
    for (uint32_t pixel : sample) {
        cell(static_cast<int>((pixel >> 20) & 0xF) + 1, static_cast<int>((pixel >> 12) & 0xF) + 1,
             static_cast<int>((pixel >> 4) & 0xF) + 1)++;
    }
    for (int r = 1; r < kSide; ++r) {
        for (int g = 1; g < kSide; ++g) {
            for (int b = 1; b < kSide; ++b) {
                cell(r, g, b) += cell(r - 1, g, b) + cell(r, g - 1, b) + cell(r, g, b - 1) - cell(r - 1, g - 1, b) -
                                 cell(r - 1, g, b - 1) - cell(r, g - 1, b - 1) + cell(r - 1, g - 1, b - 1);
            }
        }
    }
    // Sample pixels in the coarse cells that the bounds touch.
    auto estimate = [&](const ChannelBounds& b) {
        int low[3];
        int high[3];
        for (int c = 0; c < 3; ++c) {
            low[c] = b.low[c] >> 4;
            high[c] = ((b.low[c] + b.width[c]) >> 4) + 1;
        }
        return cell(high[0], high[1], high[2]) - cell(low[0], high[1], high[2]) - cell(high[0], low[1], high[2]) -
               cell(high[0], high[1], low[2]) + cell(low[0], low[1], high[2]) + cell(low[0], high[1], low[2]) +
               cell(high[0], low[1], low[2]) - cell(low[0], low[1], low[2]);
    };
    constexpr size_t kHead = kRarestHead;
    if (!wholeOrder) {
        // The kHead rarest runs of one colour, by their first point.
        std::array<std::pair<uint32_t, size_t>, kHead> best{}; // (rarity, index), rarest first
        size_t kept = 0;
        uint64_t lastKey = ~uint64_t{0};
        for (size_t i = 0; i < points.size(); ++i) {
            const uint64_t key = static_cast<uint64_t>(points[i].packed.low) << 32 | points[i].packed.high;
            if (key == lastKey) continue;
            lastKey = key;
            const uint32_t rarity = estimate(points[i].bounds);
            if (kept == kHead && rarity >= best[kHead - 1].first) continue;
            size_t at = kept < kHead ? kept++ : kHead - 1;
            while (at > 0 && best[at - 1].first > rarity) {
                best[at] = best[at - 1];
                --at;
            }
            best[at] = {rarity, i};
        }
        // Indices ascending, so that each swap moves a point not yet placed.
        std::sort(best.begin(), best.begin() + static_cast<ptrdiff_t>(kept),
                  [](const auto& a, const auto& b) { return a.second < b.second; });
        for (size_t k = 0; k < kept; ++k) std::swap(points[k], points[best[k].second]);
    } else {
        std::vector<uint32_t> rarity(points.size());
        uint64_t lastKey = ~uint64_t{0};
        uint32_t lastRarity = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const uint64_t key = static_cast<uint64_t>(points[i].packed.low) << 32 | points[i].packed.high;
            if (key != lastKey) {
                lastKey = key;
                lastRarity = estimate(points[i].bounds);
            }
            rarity[i] = lastRarity;
        }
        // Counting sort: stable, and linear in the number of points.
        const size_t buckets = sample.size() + 2;
        std::vector<uint32_t> start(buckets, 0);
        for (uint32_t v : rarity) start[v + 1]++;
        for (size_t i = 1; i < buckets; ++i) start[i] += start[i - 1];
        std::vector<PicturePoint> sorted(points.size());
        for (size_t i = 0; i < points.size(); ++i) sorted[start[rarity[i]]++] = points[i];
        points.swap(sorted);
    }

    // The coarse cells make neighbouring colours look alike; among the
    // first points, which decide most positions, count the sample exactly
    // and put the rarest first.
    const size_t head = std::min(points.size(), kHead);
    std::vector<std::pair<size_t, size_t>> exact; // (sample hits, index)
    exact.reserve(head);
    for (size_t i = 0; i < head; ++i) {
        size_t hits = 0;
        for (uint32_t pixel : sample) hits += Within(pixel, points[i].bounds);
        exact.push_back({hits, i});
    }
    std::stable_sort(exact.begin(), exact.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<PicturePoint> first;
    first.reserve(head);
    for (const auto& e : exact) first.push_back(points[e.second]);
    std::copy(first.begin(), first.end(), points.begin());
}

#if TESSEL_SEARCH_AVX2
// All ones in the lanes whose pixel at `at` lies within [low, high].
TESSEL_TARGET_AVX2 inline __m256i InAvx2(const uint32_t* at, __m256i low, __m256i high) {
    const __m256i pixel = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return _mm256_cmpeq_epi32(_mm256_or_si256(_mm256_subs_epu8(low, pixel), _mm256_subs_epu8(pixel, high)),
                              _mm256_setzero_si256());
}

// CountingFinder::Count for processors with AVX2, eight positions a vector:
// adds the matches of points [first, last) for positions origin[0…n) in
// runs of 32 and returns n, the positions done.
TESSEL_TARGET_AVX2 int CountAvx2(const PicturePoint* points, const uint32_t* origin, int length, size_t first,
                                 size_t last, int32_t* matches) {
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 32 <= length; i += 32) {
        __m256i n0 = zero, n1 = zero, n2 = zero, n3 = zero; // −matches, lane by lane
        for (size_t p = first; p < last; ++p) {
            const PicturePoint& point = points[p];
            const __m256i low = _mm256_set1_epi32(static_cast<int>(point.packed.low));
            const __m256i high = _mm256_set1_epi32(static_cast<int>(point.packed.high));
            const uint32_t* at = origin + point.offset + i;
            n0 = _mm256_add_epi32(n0, InAvx2(at, low, high));
            n1 = _mm256_add_epi32(n1, InAvx2(at + 8, low, high));
            n2 = _mm256_add_epi32(n2, InAvx2(at + 16, low, high));
            n3 = _mm256_add_epi32(n3, InAvx2(at + 24, low, high));
        }
        __m256i* lanes = reinterpret_cast<__m256i*>(matches + i);
        _mm256_storeu_si256(lanes, _mm256_sub_epi32(_mm256_loadu_si256(lanes), n0));
        _mm256_storeu_si256(lanes + 1, _mm256_sub_epi32(_mm256_loadu_si256(lanes + 1), n1));
        _mm256_storeu_si256(lanes + 2, _mm256_sub_epi32(_mm256_loadu_si256(lanes + 2), n2));
        _mm256_storeu_si256(lanes + 3, _mm256_sub_epi32(_mm256_loadu_si256(lanes + 3), n3));
    }
    return i;
}
#endif

// Reorders points[from…) so that consecutive ones lie far apart in the
// picture (a stride of about 0.618 of their number through picture order):
// a difference confined to one corner or one row of the picture is then met
// after a few points, not after most of them.
void Scatter(std::vector<PicturePoint>& points, size_t from) {
    if (points.size() < from + 3) return;
    const size_t n = points.size() - from;
    size_t step = static_cast<size_t>(static_cast<double>(n) * 0.6180339887) | 1;
    while (std::gcd(step, n) != 1) step += 2;
    // In place, cycle by cycle (a copy of a large picture's points would
    // cost fresh memory, slower here than the search it serves):
    // point i takes the one at i · step mod n.
    PicturePoint* at = points.data() + from;
    std::vector<bool> placed(n, false);
    for (size_t start = 0; start < n; ++start) {
        if (placed[start]) continue;
        const PicturePoint first = at[start];
        size_t i = start;
        while (true) {
            placed[i] = true;
            const size_t source = static_cast<size_t>((static_cast<uint64_t>(i) * step) % n);
            if (source == start) {
                at[i] = first;
                break;
            }
            at[i] = at[source];
            i = source;
        }
    }
}

// The largest rectangle of a picture holding no transparent pixel.
struct Block {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

Block LargestOpaqueBlock(const std::vector<uint8_t>& opaque, int w, int h) {
    Block best;
    std::vector<int> run(static_cast<size_t>(w) + 1, 0); // opaque pixels ending at this row, per column
    std::vector<int> stack;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) run[static_cast<size_t>(x)] = opaque[static_cast<size_t>(y) * w + x] ? run[static_cast<size_t>(x)] + 1 : 0;
        stack.clear();
        for (int x = 0; x <= w; ++x) {
            const int height = x < w ? run[static_cast<size_t>(x)] : 0;
            while (!stack.empty() && run[static_cast<size_t>(stack.back())] >= height) {
                const int top = run[static_cast<size_t>(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                if (static_cast<int64_t>(top) * (x - left) > static_cast<int64_t>(best.width) * best.height) {
                    best = {left, y - top + 1, x - left, top};
                }
            }
            stack.push_back(x);
        }
    }
    return best;
}

// Exact search by rolling hashes, for pictures whose every compared pixel
// must equal the screen's: its time depends on the frame's size alone, not
// on how common the picture's colours are or how much of the picture a
// near-miss shares (textures, repeated patterns).
//
// The hash covers the picture's largest opaque block: with v the pixel's
// colour and (i, j) a pixel's place in the block,
//   hash(x, y) = Σ v(x + i, y + j) · B^(x + i) · C^(height − 1 − j)   (mod 2³²).
// Going down the frame, each column keeps the sum over the block's height
// (one row in, one row out: V = V·C + v(new) − v(old)·C^height); across a
// row, prefix sums of V · B^column give every window of the block's width
// as a difference. B^x is common to a column of positions, so the picture's
// own sum times B^x is the hash to look for. A position whose hash equals it
// is compared point by point, so a collision costs a comparison and never a
// wrong find.
constexpr uint32_t kRowBase = 0x9E3779B1u;
constexpr uint32_t kColumnBase = 0x85EBCA77u;

// vertical[i] = vertical[i]·C + v(in[i]) − v(out[i])·cOut, out may be null.
void RollColumnsPlain(uint32_t* vertical, const uint32_t* in, const uint32_t* out, int n, uint32_t cOut, int i) {
    for (; i < n; ++i) {
        const uint32_t gone = out != nullptr ? (out[i] & 0xFFFFFF) * cOut : 0;
        vertical[i] = vertical[i] * kColumnBase + (in[i] & 0xFFFFFF) - gone;
    }
}

#if TESSEL_SEARCH_AVX2
TESSEL_TARGET_AVX2 int RollColumnsAvx2(uint32_t* vertical, const uint32_t* in, const uint32_t* out, int n,
                                       uint32_t cOut) {
    const __m256i colour = _mm256_set1_epi32(0xFFFFFF);
    const __m256i c = _mm256_set1_epi32(static_cast<int>(kColumnBase));
    const __m256i co = _mm256_set1_epi32(static_cast<int>(cOut));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* at = reinterpret_cast<__m256i*>(vertical + i);
        __m256i v = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_loadu_si256(at), c),
                                     _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)), colour));
        if (out != nullptr) {
            const __m256i gone = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + i)), colour);
            v = _mm256_sub_epi32(v, _mm256_mullo_epi32(gone, co));
        }
        _mm256_storeu_si256(at, v);
    }
    return i;
}

// The first x in [from, n) with windows[x] == targets[x], or n.
TESSEL_TARGET_AVX2 int FirstEqualAvx2(const uint32_t* a, const uint32_t* b, const uint32_t* targets, int from, int n) {
    int x = from;
    for (; x + 8 <= n; x += 8) {
        const __m256i window = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x)),
                                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x)));
        const __m256i equal = _mm256_cmpeq_epi32(window, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(targets + x)));
        const int bits = _mm256_movemask_ps(_mm256_castsi256_ps(equal));
        if (bits != 0) return x + std::countr_zero(static_cast<unsigned>(bits));
    }
    for (; x < n; ++x) {
        if (a[x] - b[x] == targets[x]) return x;
    }
    return n;
}
#endif

class HashSearch {
public:
    HashSearch(const PixelView& view, const Picture& picture, const Block& block,
               const std::vector<PicturePoint>& points)
        : view(view), block(block), points(points) {
        uint32_t target = 0;
        uint32_t columnPower = 1;
        for (int j = block.height - 1; j >= 0; --j) {
            uint32_t rowSum = 0;
            uint32_t power = 1;
            for (int i = 0; i < block.width; ++i) {
                rowSum += (picture.pixels[static_cast<size_t>(block.y + j) * picture.width + block.x + i] & 0xFFFFFF) * power;
                power *= kRowBase;
            }
            target += rowSum * columnPower;
            columnPower *= kColumnBase;
        }
        pictureSum = target;
        columnOut = columnPower; // C^height
    }

    // The first matching position of `region` in the order of `direction`;
    // stops early, finding nothing, once `givenUp` says so.
    FoundPoint Find(const SearchRect& region, int direction, int cx, int cy, const GivenUp& givenUp) const {
        const int columns = region.right - region.left + 1;
        const int x0 = region.left + block.x;         // first frame column read
        const int length = columns + block.width - 1; // frame columns read per row
        std::vector<uint32_t> powers(static_cast<size_t>(length));
        uint32_t power = 1;
        for (int k = 0; k < x0; ++k) power *= kRowBase; // B^x0, so that sums carry B^column
        for (uint32_t& p : powers) {
            p = power;
            power *= kRowBase;
        }
        std::vector<uint32_t> targets(static_cast<size_t>(columns));
        for (int x = 0; x < columns; ++x) targets[static_cast<size_t>(x)] = pictureSum * powers[static_cast<size_t>(x)];
        std::vector<uint32_t> vertical(static_cast<size_t>(length), 0);
        std::vector<uint32_t> prefix(static_cast<size_t>(length) + 1, 0);
        const bool rowsDown = direction == 0 || direction == 2; // the first row with a match decides
        FoundPoint best;
        std::array<int, 3> bestKey{};
        const int rows = region.bottom - region.top + block.height;
        const uint32_t* first = view.pixels + static_cast<ptrdiff_t>(region.top + block.y) * view.stride + x0;
        for (int k = 0; k < rows; ++k) {
            const uint32_t* in = first + static_cast<ptrdiff_t>(k) * view.stride;
            const uint32_t* out = k >= block.height ? in - static_cast<ptrdiff_t>(block.height) * view.stride : nullptr;
            int i = 0;
#if TESSEL_SEARCH_AVX2
            if (vectors.avx2) i = RollColumnsAvx2(vertical.data(), in, out, length, columnOut);
#endif
            RollColumnsPlain(vertical.data(), in, out, length, columnOut, i);
            if (k < block.height - 1) continue;
            if (givenUp()) return {};
            uint32_t sum = 0;
            for (int c = 0; c < length; ++c) {
                sum += vertical[static_cast<size_t>(c)] * powers[static_cast<size_t>(c)];
                prefix[static_cast<size_t>(c) + 1] = sum;
            }
            const int y = region.top + k - (block.height - 1);
            for (int x = 0;; ++x) {
                x = FirstEqual(prefix.data() + block.width, prefix.data(), targets.data(), x, columns);
                if (x >= columns) break;
                const int px = region.left + x;
                if (!Matches(px, y)) continue;
                const std::array<int, 3> key = OrderKey(px, y, direction, cx, cy);
                if (best.found && !(key < bestKey)) continue;
                best = {true, px, y};
                bestKey = key;
            }
            if (best.found && rowsDown) return best;
        }
        return best;
    }

private:
    int FirstEqual(const uint32_t* a, const uint32_t* b, const uint32_t* targets, int from, int n) const {
#if TESSEL_SEARCH_AVX2
        if (vectors.avx2) return FirstEqualAvx2(a, b, targets, from, n);
#endif
        for (int x = from; x < n; ++x) {
            if (a[x] - b[x] == targets[x]) return x;
        }
        return n;
    }

    bool Matches(int x, int y) const {
        const uint32_t* origin = view.pixels + static_cast<ptrdiff_t>(y) * view.stride + x;
        for (const PicturePoint& p : points) {
            if (!Within(origin[p.offset], p.bounds)) return false;
        }
        return true;
    }

    PixelView view;
    Block block;
    const std::vector<PicturePoint>& points;
    uint32_t pictureSum = 0;
    uint32_t columnOut = 1;
    VectorUse vectors = CurrentVectorUse();
};

// Row finder for pictures below full similarity: mismatches counted for a
// block of consecutive positions at once.
class CountingFinder {
public:
    static constexpr int kBlock = 64;

    CountingFinder(const PixelView& view, const std::vector<PicturePoint>& points, int64_t allowedMisses)
        : pixels(view.pixels), stride(view.stride), points(points), allowedMisses(allowedMisses) {
        // The first pass counts over enough points for a position to fail,
        // with some to spare; later passes go in smaller steps.
        firstPass = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(points.size()), allowedMisses + 1 + 8));
    }

    int operator()(int y, int x0, int x1, bool forward) const {
        const uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
        if (forward) {
            for (int start = x0; start <= x1; start += kBlock) {
                const int length = std::min(kBlock, x1 - start + 1);
                const int i = FirstInBlock(row + start, length, true);
                if (i >= 0) return start + i;
            }
        } else {
            for (int end = x1; end >= x0; end -= kBlock) {
                const int length = std::min(kBlock, end - x0 + 1);
                const int i = FirstInBlock(row + end - length + 1, length, false);
                if (i >= 0) return end - length + 1 + i;
            }
        }
        return kNone;
    }

private:
    // Adds, for each position of origin[0…length), the matches of points
    // [first, last) to matches[]. Each point's bounds serve a run of
    // positions before the next point is loaded.
    void Count(const uint32_t* origin, int length, size_t first, size_t last, int32_t* matches) const {
        int i = 0;
#if TESSEL_SEARCH_AVX2
        if (vectors.avx2) i = CountAvx2(points.data(), origin, length, first, last, matches);
#endif
#if TESSEL_SEARCH_SSE2
        const bool sse2 = vectors.sse2;
        const __m128i zero = _mm_setzero_si128();
        auto in = [&](const uint32_t* at, __m128i low, __m128i high) {
            const __m128i pixel = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            return _mm_cmpeq_epi32(_mm_or_si128(_mm_subs_epu8(low, pixel), _mm_subs_epu8(pixel, high)), zero);
        };
        for (; sse2 && i + 16 <= length; i += 16) {
            __m128i n0 = zero, n1 = zero, n2 = zero, n3 = zero; // −matches, lane by lane
            for (size_t p = first; p < last; ++p) {
                const PicturePoint& point = points[p];
                const __m128i low = _mm_set1_epi32(static_cast<int>(point.packed.low));
                const __m128i high = _mm_set1_epi32(static_cast<int>(point.packed.high));
                const uint32_t* at = origin + point.offset + i;
                n0 = _mm_add_epi32(n0, in(at, low, high));
                n1 = _mm_add_epi32(n1, in(at + 4, low, high));
                n2 = _mm_add_epi32(n2, in(at + 8, low, high));
                n3 = _mm_add_epi32(n3, in(at + 12, low, high));
            }
            __m128i* lanes = reinterpret_cast<__m128i*>(matches + i);
            _mm_storeu_si128(lanes, _mm_sub_epi32(_mm_loadu_si128(lanes), n0));
            _mm_storeu_si128(lanes + 1, _mm_sub_epi32(_mm_loadu_si128(lanes + 1), n1));
            _mm_storeu_si128(lanes + 2, _mm_sub_epi32(_mm_loadu_si128(lanes + 2), n2));
            _mm_storeu_si128(lanes + 3, _mm_sub_epi32(_mm_loadu_si128(lanes + 3), n3));
        }
        for (; sse2 && i + 4 <= length; i += 4) {
            __m128i n0 = zero;
            for (size_t p = first; p < last; ++p) {
                const PicturePoint& point = points[p];
                n0 = _mm_add_epi32(n0, in(origin + point.offset + i, _mm_set1_epi32(static_cast<int>(point.packed.low)),
                                          _mm_set1_epi32(static_cast<int>(point.packed.high))));
            }
            __m128i* lanes = reinterpret_cast<__m128i*>(matches + i);
            _mm_storeu_si128(lanes, _mm_sub_epi32(_mm_loadu_si128(lanes), n0));
        }
#endif
        for (; i < length; ++i) {
            int32_t count = 0;
            for (size_t p = first; p < last; ++p) count += Within(origin[points[p].offset + i], points[p].bounds);
            matches[i] += count;
        }
    }

    // The first position of origin[0…length) in the given order that
    // matches, or −1.
    int FirstInBlock(const uint32_t* origin, int length, bool forward) const {
        alignas(16) int32_t matches[kBlock] = {};
        size_t done = firstPass;
        Count(origin, length, 0, done, matches);
        // Survivors: positions whose misses so far are still forgiven.
        int alive = 0;
        for (int i = 0; i < length; ++i) alive += static_cast<int64_t>(done) - matches[i] <= allowedMisses;
        // While many survive, keep counting them all together.
        while (alive * 4 > length && done < points.size()) {
            const size_t next = std::min(points.size(), done + 32);
            Count(origin, length, done, next, matches);
            done = next;
            alive = 0;
            for (int i = 0; i < length; ++i) alive += static_cast<int64_t>(done) - matches[i] <= allowedMisses;
        }
        if (alive == 0) return -1;
        const int64_t required = static_cast<int64_t>(points.size()) - allowedMisses;
        for (int k = 0; k < length; ++k) {
            const int i = forward ? k : length - 1 - k;
            int64_t matched = matches[i];
            int64_t missed = static_cast<int64_t>(done) - matched;
            if (missed > allowedMisses) continue;
            const uint32_t* at = origin + i;
            for (size_t p = done; p < points.size() && missed <= allowedMisses && matched < required; ++p) {
                const bool in = Within(at[points[p].offset], points[p].bounds);
                matched += in;
                missed += !in;
            }
            if (missed <= allowedMisses) return i;
        }
        return -1;
    }

    const uint32_t* pixels;
    ptrdiff_t stride;
    const std::vector<PicturePoint>& points;
    int64_t allowedMisses;
    size_t firstPass = 0;
    VectorUse vectors = CurrentVectorUse();
};

} // namespace

FoundPoint FindPicture(const PixelView& view, SearchRect rect, const Picture& picture,
                       ColourAllowance allowance, double similarity, int direction) {
    return FindPictureOnThreads(view, rect, picture, allowance, similarity, direction, SearchThreadCount());
}

FoundPoint FindPictureOnThreads(const PixelView& view, SearchRect rect, const Picture& picture,
                                ColourAllowance allowance, double similarity, int direction, int maxThreads) {
    const SearchRect r = ClipToView(view, rect);
    if (IsEmpty(r) || picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() < static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height)) {
        return {};
    }
    const SearchRect candidates{r.left, r.top, r.right - picture.width + 1, r.bottom - picture.height + 1};
    if (IsEmpty(candidates)) return {};

    const int w = picture.width;
    const int h = picture.height;
    auto at = [&](int x, int y) { return picture.pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFF; };
    const uint32_t corner = at(0, 0);
    bool transparent = corner == at(w - 1, 0) && corner == at(0, h - 1) && corner == at(w - 1, h - 1);
    std::vector<PicturePoint> points;
    points.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int pass = 0; pass < 2 && points.empty(); ++pass) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint32_t colour = at(x, y);
                if (transparent && colour == corner) continue;
                const ChannelBounds bounds = BoundsOf(colour, allowance);
                points.push_back({static_cast<ptrdiff_t>(y) * view.stride + x, bounds, Pack(bounds)});
            }
        }
        transparent = false; // a picture of nothing but the key colour compares all pixels
    }

    const int64_t compared = static_cast<int64_t>(points.size());
    const int64_t required = RequiredMatches(similarity, compared);
    if (required > compared) return {};
    const int64_t allowedMisses = compared - required;

    OrderByRarity(points, SamplePixels(view, r, kSampleRows, kSampleColumns), allowedMisses > 0);
    // Exact: after the rarest, points spread over the picture, not row by
    // row. (Counting below 1.0 keeps picture order among equally rare
    // points: neighbouring points read neighbouring memory.)
    if (allowedMisses == 0) Scatter(points, std::min(points.size(), kRarestHead));
    const int cx = CentreOf(candidates.left, candidates.right);
    const int cy = CentreOf(candidates.top, candidates.bottom);
    const double positions = (candidates.right - candidates.left + 1.0) * (candidates.bottom - candidates.top + 1.0);
    if (allowedMisses > 0) {
        const CountingFinder find(view, points, allowedMisses);
        // About a third of a nanosecond a position and point counted.
        const double expected = positions * 0.3 * static_cast<double>(std::min(compared, allowedMisses + 9));
        return ScanMaybeSplit(candidates, cx, cy, direction, expected, maxThreads, find);
    }

    // Every point must match: anchor on the rarest one, test the rest in
    // order of rarity at the positions where it does.
    const PicturePoint anchorPoint = points.front();
    const AnchorTester anchor(anchorPoint.bounds);
    const PicturePoint* restBegin = points.data() + 1;
    const PicturePoint* restEnd = points.data() + points.size();
    auto rest = [&](const uint32_t* origin) {
        for (const PicturePoint* p = restBegin; p != restEnd; ++p) {
            if (!Within(origin[p->offset], p->bounds)) return false;
        }
        return true;
    };
    const uint32_t* pixels = view.pixels;
    const ptrdiff_t stride = view.stride;
    auto find = [&](int y, int x0, int x1, bool forward) {
        const uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
        const uint32_t* anchorRow = row + anchorPoint.offset;
        if (forward) {
            for (int x = x0; x <= x1; ++x) {
                const int i = anchor.First(anchorRow + x, x1 - x + 1);
                if (i < 0) return kNone;
                x += i;
                if (rest(row + x)) return x;
            }
        } else {
            for (int x = x1; x >= x0; --x) {
                const int i = anchor.Last(anchorRow + x0, x - x0 + 1);
                if (i < 0) return kNone;
                x = x0 + i;
                if (rest(row + x)) return x;
            }
        }
        return kNone;
    };
    // The walk's cost at a grid of sample positions: points compared there
    // (the anchor, and the rest up to a miss).
    double meanChecks = 0;
    {
        constexpr int kGridRows = 32;
        constexpr int kGridColumns = 64;
        const int rows = std::min(kGridRows, candidates.bottom - candidates.top + 1);
        const int cols = std::min(kGridColumns, candidates.right - candidates.left + 1);
        int64_t checks = 0;
        for (int i = 0; i < rows; ++i) {
            const int y = candidates.top + (candidates.bottom - candidates.top + 1) * (2 * i + 1) / (2 * rows);
            for (int j = 0; j < cols; ++j) {
                const int x = candidates.left + (candidates.right - candidates.left + 1) * (2 * j + 1) / (2 * cols);
                const uint32_t* origin = pixels + static_cast<ptrdiff_t>(y) * stride + x;
                ++checks;
                if (!Within(origin[anchorPoint.offset], anchorPoint.bounds)) continue;
                for (const PicturePoint* p = restBegin; p != restEnd && p - restBegin < 1024; ++p) {
                    ++checks;
                    if (!Within(origin[p->offset], p->bounds)) break;
                }
            }
        }
        meanChecks = static_cast<double>(checks) / (static_cast<double>(rows) * cols);
    }
    // About a nanosecond a point compared after the anchor loop's third.
    const double expected = positions * (0.3 + 1.0 * (meanChecks - 1.0));

    // Where the walk would compare many points a position and colours must
    // be equal, rolling hashes cost the same on any content.
    const bool exactColours = std::clamp(allowance.red, 0, 255) == 0 && std::clamp(allowance.green, 0, 255) == 0 &&
                              std::clamp(allowance.blue, 0, 255) == 0;
    constexpr double kHashNanosecondsPerPosition = 2.0;
    const double hashExpected = (positions + (candidates.right - candidates.left + 1.0) * picture.height) *
                                kHashNanosecondsPerPosition;
    if (exactColours && hashExpected < expected) {
        std::vector<uint8_t> opaque(static_cast<size_t>(w) * h, 1);
        if (static_cast<int>(points.size()) < w * h) {
            for (size_t i = 0; i < opaque.size(); ++i) opaque[i] = (picture.pixels[i] & 0xFFFFFF) != corner;
        }
        const Block block = LargestOpaqueBlock(opaque, w, h);
        if (block.width * block.height < 16) return ScanMaybeSplit(candidates, cx, cy, direction, expected, maxThreads, find);
        const HashSearch search(view, picture, block, points);
        int dir = direction >= 0 && direction < kDirectionCount ? direction : 0;
        const int bandCount = hashExpected > SearchSplitThreshold()
                                  ? std::min(maxThreads, (candidates.bottom - candidates.top + 1) / 16)
                                  : 1;
        if (bandCount <= 1) return search.Find(candidates, dir, cx, cy, [] { return false; });
        // Bands of rows on their own threads; the best find of all in the
        // direction's order wins. Going down the rows, a band stops once a
        // band above it has found.
        std::vector<FoundPoint> finds(static_cast<size_t>(bandCount));
        std::atomic<int> firstFound{bandCount};
        const int lines = candidates.bottom - candidates.top + 1;
        const bool rowsDown = dir == 0 || dir == 2;
        RunParts(bandCount, [&](int band) {
            SearchRect part = candidates;
            part.top = candidates.top + lines * band / bandCount;
            part.bottom = candidates.top + lines * (band + 1) / bandCount - 1;
            const FoundPoint f =
                search.Find(part, dir, cx, cy, [&] { return rowsDown && firstFound.load(std::memory_order_relaxed) < band; });
            finds[static_cast<size_t>(band)] = f;
            if (!f.found) return;
            int seen = firstFound.load();
            while (band < seen && !firstFound.compare_exchange_weak(seen, band)) {
            }
        });
        return EarliestOf(finds, dir, cx, cy);
    }
    return ScanMaybeSplit(candidates, cx, cy, direction, expected, maxThreads, find);
}

FoundPicture FindAnyPicture(const PixelView& view, SearchRect rect,
                            std::span<const Picture* const> pictures, ColourAllowance allowance,
                            double similarity, int direction) {
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i] == nullptr) continue;
        FoundPoint point = FindPicture(view, rect, *pictures[i], allowance, similarity, direction);
        if (point.found) return {static_cast<int>(i), point.x, point.y};
    }
    return {};
}

int64_t RequiredMatches(double similarity, int64_t compared) {
    if (std::isnan(similarity)) return compared + 1;
    const double s = std::clamp(similarity, 0.0, 1.0);
    // Similarities usually arrive as single-precision numbers (0.8f is
    // 0.80000001…): a product that exceeds a whole number by no more than a
    // millionth of the count (and less than half a pixel, so 1.0 still asks
    // for every pixel) counts as that number. 0.8f of 100 asks for 80.
    const double n = static_cast<double>(compared);
    const double wanted = std::ceil(s * n - std::min(1e-6 * n, 0.49));
    return std::clamp(static_cast<int64_t>(wanted), int64_t{0}, compared);
}

std::string FoundPictureText(const FoundPicture& found) {
    if (found.index < 0) return "-1|-1|-1";
    return std::to_string(found.index) + "|" + std::to_string(found.x) + "|" + std::to_string(found.y);
}
