/*
 * AVX2 forms of the search loops, eight 32-bit pixels a vector. Each returns the position where
 * whole vectors ran out, and the caller's plain loop finishes from there. When TESSEL_SEARCH_AVX2
 * is off, the stubs return their `from` or 0 and the bits stub returns no bits, so the caller does
 * every position itself.
 */
#include "search/kernels_avx2.h"

#if TESSEL_SEARCH_AVX2

#include <immintrin.h>

#include <bit>

namespace {

// All ones in the lanes whose pixel at `at` lies within [low, high].
TESSEL_TARGET_AVX2 inline __m256i InAvx2(const uint32_t* at, __m256i low, __m256i high) {
    const __m256i pixel = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    // Saturating byte subtraction leaves a nonzero byte only where the pixel's byte is below low's
    // or above high's. A lane therefore equals zero, and becomes all ones, exactly when all four
    // of its bytes, the top one included, lie in range.
    return _mm256_cmpeq_epi32(_mm256_or_si256(_mm256_subs_epu8(low, pixel), _mm256_subs_epu8(pixel, high)),
                              _mm256_setzero_si256());
}

}  // namespace

// Each block of 32 positions compares every point in [first, last) at the block's pixels, the
// point's offset added to each position, in four registers of eight. Returns the first position
// not done, a multiple of 32; the rest goes to the caller.
TESSEL_TARGET_AVX2 int CountMatchesAvx2(const PicturePoint* points, const uint32_t* origin, int length,
                                        size_t first, size_t last, int32_t* matches) {
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 32 <= length; i += 32) {
        __m256i n0 = zero, n1 = zero, n2 = zero, n3 = zero;  // −matches, lane by lane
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
        // A matching lane is all ones, that is −1, so the registers hold negative counts;
        // subtracting them adds each position's matches to the count already in `matches`.
        _mm256_storeu_si256(lanes, _mm256_sub_epi32(_mm256_loadu_si256(lanes), n0));
        _mm256_storeu_si256(lanes + 1, _mm256_sub_epi32(_mm256_loadu_si256(lanes + 1), n1));
        _mm256_storeu_si256(lanes + 2, _mm256_sub_epi32(_mm256_loadu_si256(lanes + 2), n2));
        _mm256_storeu_si256(lanes + 3, _mm256_sub_epi32(_mm256_loadu_si256(lanes + 3), n3));
    }
    return i;
}

TESSEL_TARGET_AVX2 uint64_t MatchBits64Avx2(const uint32_t* run, const AnyOfBounds& bounds) {
    __m256i low[AnyOfBounds::kMax];
    __m256i high[AnyOfBounds::kMax];
    for (int a = 0; a < bounds.count; ++a) {
        low[a] = _mm256_set1_epi32(static_cast<int>(bounds.alternatives[a].low));
        high[a] = _mm256_set1_epi32(static_cast<int>(bounds.alternatives[a].high));
    }
    uint64_t bits = 0;
    for (int i = 0; i < 64; i += 8) {
        __m256i any = InAvx2(run + i, low[0], high[0]);
        for (int a = 1; a < bounds.count; ++a) any = _mm256_or_si256(any, InAvx2(run + i, low[a], high[a]));
        // movemask takes each lane's sign bit, one bit a pixel; a match at run[10] is lane 2 of
        // the group at 8, so it sets bit 10. The mask is widened to 64 bits before the shift so
        // that groups past 32 keep their bits.
        bits |= static_cast<uint64_t>(static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(any))))
                << i;
    }
    return bits;
}

// The multiplies keep the low 32 bits, so the sums wrap modulo 2³². Only the low 24 bits of each
// pixel enter, so the top byte never changes a sum. Returns the first column left, fewer than
// eight short of n.
TESSEL_TARGET_AVX2 int RollColumnsAvx2(uint32_t* vertical, const uint32_t* in, const uint32_t* out, int n,
                                       uint32_t columnBase, uint32_t cOut) {
    const __m256i colour = _mm256_set1_epi32(0xFFFFFF);
    const __m256i c = _mm256_set1_epi32(static_cast<int>(columnBase));
    const __m256i co = _mm256_set1_epi32(static_cast<int>(cOut));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* at = reinterpret_cast<__m256i*>(vertical + i);
        __m256i v = _mm256_add_epi32(
            _mm256_mullo_epi32(_mm256_loadu_si256(at), c),
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)), colour));
        if (out != nullptr) {
            const __m256i gone =
                _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + i)), colour);
            v = _mm256_sub_epi32(v, _mm256_mullo_epi32(gone, co));
        }
        _mm256_storeu_si256(at, v);
    }
    return i;
}

// With products 1…8 and prefix[from] = 10, the halves first become 1,3,6,10 and 5,11,18,26. The
// high half then gains 10 to become 15,21,28,36. The carry makes prefix[from+1…from+8] =
// 11,13,16,20,25,31,38,46.
TESSEL_TARGET_AVX2 int PrefixSumsAvx2(const uint32_t* vertical, const uint32_t* powers, uint32_t* prefix,
                                      int from, int n) {
    __m256i carry = _mm256_set1_epi32(static_cast<int>(prefix[from]));
    const __m256i last = _mm256_set1_epi32(7);
    int c = from;
    for (; c + 8 <= n; c += 8) {
        __m256i x = _mm256_mullo_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(vertical + c)),
                                       _mm256_loadu_si256(reinterpret_cast<const __m256i*>(powers + c)));
        // Sums within each half, then the low half's total into the high one.
        x = _mm256_add_epi32(x, _mm256_slli_si256(x, 4));
        x = _mm256_add_epi32(x, _mm256_slli_si256(x, 8));
        const __m256i lowTotal = _mm256_shuffle_epi32(x, 0xFF);
        // Control 0x08 zeroes the low half and copies lowTotal's low half into the high one, so
        // only the upper four sums gain the lower four's total.
        x = _mm256_add_epi32(x, _mm256_permute2x128_si256(lowTotal, lowTotal, 0x08));
        x = _mm256_add_epi32(x, carry);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(prefix + c + 1), x);
        // Index 7 in every lane broadcasts the last sum, which carries over to the next eight
        // columns.
        carry = _mm256_permutevar8x32_epi32(x, last);
    }
    return c;
}

// The difference wraps modulo 2³². A lane passes only when both the equality and the range test
// hold. The lowest set bit of the mask is the leftmost such lane, so x plus its index is the first
// position to check. At the loop's end, x is the first of fewer than eight positions left
// unchecked.
TESSEL_TARGET_AVX2 int FirstEqualWithinAvx2(const uint32_t* a, const uint32_t* b, const uint32_t* targets,
                                            const uint32_t* pixels, PackedBounds bounds, int from, int n) {
    const __m256i low = _mm256_set1_epi32(static_cast<int>(bounds.low));
    const __m256i high = _mm256_set1_epi32(static_cast<int>(bounds.high));
    int x = from;
    for (; x + 8 <= n; x += 8) {
        const __m256i window = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x)),
                                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x)));
        const __m256i equal = _mm256_and_si256(
            _mm256_cmpeq_epi32(window, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(targets + x))),
            InAvx2(pixels + x, low, high));
        const int bits = _mm256_movemask_ps(_mm256_castsi256_ps(equal));
        if (bits != 0) return x + std::countr_zero(static_cast<unsigned>(bits));
    }
    return x;
}

#else

int PrefixSumsAvx2(const uint32_t*, const uint32_t*, uint32_t*, int from, int) { return from; }
int FirstEqualWithinAvx2(const uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*, PackedBounds,
                         int from, int) {
    return from;
}
int CountMatchesAvx2(const PicturePoint*, const uint32_t*, int, size_t, size_t, int32_t*) { return 0; }
uint64_t MatchBits64Avx2(const uint32_t*, const AnyOfBounds&) { return 0; }
int RollColumnsAvx2(uint32_t*, const uint32_t*, const uint32_t*, int, uint32_t, uint32_t) { return 0; }

#endif
