/*
 * SSE2 forms of the search loops, four 32-bit pixels a vector. They scan runs for the first or
 * last pixel within any of several bounds, alone or together with a second run. They also build
 * match masks and counts, and the rolling sums and equality filter the AVX2 file also has. Each
 * returns where it stopped so that the caller's plain loop handles the leftover positions.
 * Sse2KernelsBuilt reports whether they were compiled. Otherwise the stubs return their start, no
 * bits or a default RunScan.
 */
#include "search/kernels_sse2.h"

#include "search/vector_use.h"

#if TESSEL_SEARCH_SSE2

#include <emmintrin.h>

#include <bit>

bool Sse2KernelsBuilt() { return true; }

namespace {

__m128i Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
// movemask_ps gathers each 32-bit lane's top bit, so an all-ones lane mask becomes one bit a
// pixel, with lane 0 lowest.
int Bits(__m128i mask) { return _mm_movemask_ps(_mm_castsi128_ps(mask)); }

// The bounds as vectors, set up once a run.
struct VectorBounds {
    __m128i low[AnyOfBounds::kMax];
    __m128i high[AnyOfBounds::kMax];
    int count;

    // Broadcasts each alternative's bounds once, so that every vector of a run reuses them.
    explicit VectorBounds(const AnyOfBounds& bounds) : count(bounds.count) {
        for (int i = 0; i < count; ++i) {
            low[i] = _mm_set1_epi32(static_cast<int>(bounds.alternatives[i].low));
            high[i] = _mm_set1_epi32(static_cast<int>(bounds.alternatives[i].high));
        }
    }

    // All ones in the 32-bit lanes whose pixel matches.
    __m128i Mask(__m128i pixels) const {
        const __m128i zero = _mm_setzero_si128();
        __m128i any = zero;
        for (int i = 0; i < count; ++i) {
            // subs_epu8 leaves a nonzero byte only where the pixel's byte falls below low's or
            // above high's. A lane is inside when all four bytes are, and the alternatives are
            // ORed. With count 0 the mask stays zero and no pixel matches.
            const __m128i outside =
                _mm_or_si128(_mm_subs_epu8(low[i], pixels), _mm_subs_epu8(pixels, high[i]));
            any = _mm_or_si128(any, _mm_cmpeq_epi32(outside, zero));
        }
        return any;
    }
};

}  // namespace

// Returns the first matching index with the start of the block it was found in, or −1 with the
// first index not scanned, which leaves at most three pixels for the caller. Example: a match only
// at run[21] lies in the block at 16 as lane 1 of m1, bit 5, giving {21, 16}.
RunScan FirstInRunSse2(const uint32_t* run, int length, const AnyOfBounds& bounds) {
    const VectorBounds b(bounds);
    int i = 0;
    for (; i + 16 <= length; i += 16) {
        const __m128i m0 = b.Mask(Load(run + i));
        const __m128i m1 = b.Mask(Load(run + i + 4));
        const __m128i m2 = b.Mask(Load(run + i + 8));
        const __m128i m3 = b.Mask(Load(run + i + 12));
        const __m128i any = _mm_or_si128(_mm_or_si128(m0, m1), _mm_or_si128(m2, m3));
        // The byte mask of the ORed lanes is zero only when none of the sixteen pixels matched, so
        // one test skips the block.
        if (_mm_movemask_epi8(any) == 0) continue;
        const int bits = Bits(m0) | Bits(m1) << 4 | Bits(m2) << 8 | Bits(m3) << 12;
        return {i + std::countr_zero(static_cast<unsigned>(bits)), i};
    }
    for (; i + 4 <= length; i += 4) {
        const int bits = Bits(b.Mask(Load(run + i)));
        if (bits != 0) return {i + std::countr_zero(static_cast<unsigned>(bits)), i};
    }
    return {-1, i};
}

// Bit k is set when run[k] matches any alternative; all 64 pixels are read, so the run must hold
// that many.
uint64_t MatchBits64Sse2(const uint32_t* run, const AnyOfBounds& bounds) {
    const VectorBounds b(bounds);
    uint64_t bits = 0;
    for (int i = 0; i < 64; i += 16) {
        // Each 16-bit part is widened before the shift, since shifting an int by 32 or 48 would
        // lose it.
        const uint64_t part = static_cast<uint64_t>(
            Bits(b.Mask(Load(run + i))) | Bits(b.Mask(Load(run + i + 4))) << 4 |
            Bits(b.Mask(Load(run + i + 8))) << 8 | Bits(b.Mask(Load(run + i + 12))) << 12);
        bits |= part << i;
    }
    return bits;
}

// Scans blocks from the right. bit_width − 1 is the highest set bit, the rightmost match in the
// block, and the second field counts the pixels at the end ruled out before that block. Example:
// length 40 and a match at run[30] set bit 6 in the block 24…39, giving {30, 0}. With no match, it
// returns −1 with length − end, leaving run[0…end), end below 4, to the caller.
RunScan LastInRunSse2(const uint32_t* run, int length, const AnyOfBounds& bounds) {
    const VectorBounds b(bounds);
    int end = length;  // run[end…length) holds no match
    for (; end >= 16; end -= 16) {
        const uint32_t* block = run + end - 16;
        const __m128i m0 = b.Mask(Load(block));
        const __m128i m1 = b.Mask(Load(block + 4));
        const __m128i m2 = b.Mask(Load(block + 8));
        const __m128i m3 = b.Mask(Load(block + 12));
        const __m128i any = _mm_or_si128(_mm_or_si128(m0, m1), _mm_or_si128(m2, m3));
        if (_mm_movemask_epi8(any) == 0) continue;
        const int bits = Bits(m0) | Bits(m1) << 4 | Bits(m2) << 8 | Bits(m3) << 12;
        return {end - 16 + static_cast<int>(std::bit_width(static_cast<unsigned>(bits))) - 1, length - end};
    }
    for (; end >= 4; end -= 4) {
        const int bits = Bits(b.Mask(Load(run + end - 4)));
        if (bits != 0)
            return {end - 4 + static_cast<int>(std::bit_width(static_cast<unsigned>(bits))) - 1,
                    length - end};
    }
    return {-1, length - end};
}

// The first index at which run matches `bounds` and otherRun matches `otherBounds` at once. It
// goes eight positions a step with no four-wide tail, so up to seven positions go back to the
// caller. The fields mean what they do for FirstInRunSse2.
RunScan FirstOfBothSse2(const uint32_t* run, const AnyOfBounds& bounds, const uint32_t* otherRun,
                        const AnyOfBounds& otherBounds, int length) {
    const VectorBounds a(bounds);
    const VectorBounds b(otherBounds);
    int i = 0;
    for (; i + 8 <= length; i += 8) {
        const __m128i m0 = _mm_and_si128(a.Mask(Load(run + i)), b.Mask(Load(otherRun + i)));
        const __m128i m1 = _mm_and_si128(a.Mask(Load(run + i + 4)), b.Mask(Load(otherRun + i + 4)));
        if (_mm_movemask_epi8(_mm_or_si128(m0, m1)) == 0) continue;
        const int bits = Bits(m0) | Bits(m1) << 4;
        return {i + std::countr_zero(static_cast<unsigned>(bits)), i};
    }
    return {-1, i};
}

// The rightmost such index, with the fields as for LastInRunSse2; fewer than eight leading
// positions remain for the caller.
RunScan LastOfBothSse2(const uint32_t* run, const AnyOfBounds& bounds, const uint32_t* otherRun,
                       const AnyOfBounds& otherBounds, int length) {
    const VectorBounds a(bounds);
    const VectorBounds b(otherBounds);
    int end = length;
    for (; end >= 8; end -= 8) {
        const int at = end - 8;
        const __m128i m0 = _mm_and_si128(a.Mask(Load(run + at)), b.Mask(Load(otherRun + at)));
        const __m128i m1 = _mm_and_si128(a.Mask(Load(run + at + 4)), b.Mask(Load(otherRun + at + 4)));
        if (_mm_movemask_epi8(_mm_or_si128(m0, m1)) == 0) continue;
        const int bits = Bits(m0) | Bits(m1) << 4;
        return {at + static_cast<int>(std::bit_width(static_cast<unsigned>(bits))) - 1, length - end};
    }
    return {-1, length - end};
}

// The counting of CountMatchesAvx2, but starting at `from` and going sixteen positions a step,
// then four. Returns the first position left, with fewer than four remaining.
int CountMatchesSse2(const PicturePoint* points, const uint32_t* origin, int from, int length, size_t first,
                     size_t last, int32_t* matches) {
    const __m128i zero = _mm_setzero_si128();
    auto in = [&](const uint32_t* at, __m128i low, __m128i high) {
        const __m128i pixel = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return _mm_cmpeq_epi32(_mm_or_si128(_mm_subs_epu8(low, pixel), _mm_subs_epu8(pixel, high)), zero);
    };
    int i = from;
    for (; i + 16 <= length; i += 16) {
        __m128i n0 = zero, n1 = zero, n2 = zero, n3 = zero;  // −matches, lane by lane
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
    for (; i + 4 <= length; i += 4) {
        __m128i n0 = zero;
        for (size_t p = first; p < last; ++p) {
            const PicturePoint& point = points[p];
            n0 = _mm_add_epi32(
                n0, in(origin + point.offset + i, _mm_set1_epi32(static_cast<int>(point.packed.low)),
                       _mm_set1_epi32(static_cast<int>(point.packed.high))));
        }
        __m128i* lanes = reinterpret_cast<__m128i*>(matches + i);
        _mm_storeu_si128(lanes, _mm_sub_epi32(_mm_loadu_si128(lanes), n0));
    }
    return i;
}

namespace {

// The low 32 bits of each lane's product (SSE2 multiplies two lanes at a time).
__m128i MulLow(__m128i a, __m128i b) {
    const __m128i even = _mm_mul_epu32(a, b);
    // Shifting each 64-bit half right by 32 moves lanes 1 and 3 into the even places that
    // mul_epu32 reads.
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    // Shuffle (0,0,2,0) puts the low words of the two products in lanes 0 and 1, and unpacking
    // interleaves even and odd back into lane order. Low 32 bits of a product are the same signed
    // or unsigned, so this serves wrapping arithmetic.
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

}  // namespace

// The AVX2 column update done four lanes a step from `from`, with MulLow in place of a 32-bit
// multiply; returns the first column left.
int RollColumnsSse2(uint32_t* vertical, const uint32_t* in, const uint32_t* out, int from, int n,
                    uint32_t columnBase, uint32_t cOut) {
    const __m128i colour = _mm_set1_epi32(0xFFFFFF);
    const __m128i c = _mm_set1_epi32(static_cast<int>(columnBase));
    const __m128i co = _mm_set1_epi32(static_cast<int>(cOut));
    int i = from;
    for (; i + 4 <= n; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(vertical + i);
        __m128i v = _mm_add_epi32(MulLow(_mm_loadu_si128(at), c), _mm_and_si128(Load(in + i), colour));
        if (out != nullptr) v = _mm_sub_epi32(v, MulLow(_mm_and_si128(Load(out + i), colour), co));
        _mm_storeu_si128(at, v);
    }
    return i;
}

// Within a vector the two shifted adds turn products p0…p3 into p0, p0+p1, p0+p1+p2, p0+…+p3. The
// carry then adds the running total, and shuffle 0xFF passes lane 3 on to the next step. Example:
// products 2,2,2,2 with prefix[from] = 5 store 7,9,11,13 and carry 13.
int PrefixSumsSse2(const uint32_t* vertical, const uint32_t* powers, uint32_t* prefix, int from, int n) {
    __m128i carry = _mm_set1_epi32(static_cast<int>(prefix[from]));
    int c = from;
    for (; c + 4 <= n; c += 4) {
        __m128i x = MulLow(Load(vertical + c), Load(powers + c));
        x = _mm_add_epi32(x, _mm_slli_si128(x, 4));
        x = _mm_add_epi32(x, _mm_slli_si128(x, 8));
        x = _mm_add_epi32(x, carry);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(prefix + c + 1), x);
        carry = _mm_shuffle_epi32(x, 0xFF);
    }
    return c;
}

// FirstEqualWithinAvx2 four positions a step. Returns the first x whose wrapped a[x] − b[x] equals
// targets[x] and whose pixel lies within bounds, or the first of fewer than four positions not
// checked.
int FirstEqualWithinSse2(const uint32_t* a, const uint32_t* b, const uint32_t* targets,
                         const uint32_t* pixels, PackedBounds bounds, int from, int n) {
    const __m128i low = _mm_set1_epi32(static_cast<int>(bounds.low));
    const __m128i high = _mm_set1_epi32(static_cast<int>(bounds.high));
    const __m128i zero = _mm_setzero_si128();
    int x = from;
    for (; x + 4 <= n; x += 4) {
        const __m128i pixel = Load(pixels + x);
        const __m128i in =
            _mm_cmpeq_epi32(_mm_or_si128(_mm_subs_epu8(low, pixel), _mm_subs_epu8(pixel, high)), zero);
        const __m128i equal = _mm_cmpeq_epi32(_mm_sub_epi32(Load(a + x), Load(b + x)), Load(targets + x));
        const int bits = Bits(_mm_and_si128(equal, in));
        if (bits != 0) return x + std::countr_zero(static_cast<unsigned>(bits));
    }
    return x;
}

#else

// Without SSE2 the stubs return their start or nothing found, so every caller's plain loop covers
// all positions.
bool Sse2KernelsBuilt() { return false; }
int RollColumnsSse2(uint32_t*, const uint32_t*, const uint32_t*, int from, int, uint32_t, uint32_t) {
    return from;
}
int PrefixSumsSse2(const uint32_t*, const uint32_t*, uint32_t*, int from, int) { return from; }
int FirstEqualWithinSse2(const uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*, PackedBounds,
                         int from, int) {
    return from;
}
RunScan FirstInRunSse2(const uint32_t*, int, const AnyOfBounds&) { return {}; }
RunScan LastInRunSse2(const uint32_t*, int, const AnyOfBounds&) { return {}; }
uint64_t MatchBits64Sse2(const uint32_t*, const AnyOfBounds&) { return 0; }
RunScan FirstOfBothSse2(const uint32_t*, const AnyOfBounds&, const uint32_t*, const AnyOfBounds&, int) {
    return {};
}
RunScan LastOfBothSse2(const uint32_t*, const AnyOfBounds&, const uint32_t*, const AnyOfBounds&, int) {
    return {};
}
int CountMatchesSse2(const PicturePoint*, const uint32_t*, int from, int, size_t, size_t, int32_t*) {
    return from;
}

#endif
