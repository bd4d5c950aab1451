// The exact hash search's vector loops against their plain forms: the
// hashes must be the same bits whichever loop computed them, or a search
// would find a different position with vectors on than off.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "search/kernels_avx2.h"
#include "search/kernels_sse2.h"
#include "search/vector_use.h"

namespace {

std::vector<uint32_t> RandomWords(std::mt19937& rng, int n) {
    std::vector<uint32_t> words(static_cast<size_t>(n));
    for (uint32_t& w : words) w = rng();
    return words;
}

// The kernels' starting points and lengths: none, less than a vector, whole
// vectors, and a tail; each caller finishes with its plain loop.
struct Span {
    int from;
    int n;
};
constexpr Span kSpans[] = {{0, 0}, {0, 3}, {0, 8}, {0, 37}, {5, 5}, {5, 6}, {3, 64}, {11, 130}};

TEST(SearchKernels, PrefixSumsAreThePlainSums) {
    std::mt19937 rng(17);
    const bool avx2 = CurrentVectorUse().avx2;
    for (const Span& span : kSpans) {
        const std::vector<uint32_t> vertical = RandomWords(rng, span.n);
        const std::vector<uint32_t> powers = RandomWords(rng, span.n);
        std::vector<uint32_t> plain(static_cast<size_t>(span.n) + 1, 0);
        plain[static_cast<size_t>(span.from)] = rng();
        for (int c = span.from; c < span.n; ++c)
            plain[static_cast<size_t>(c) + 1] = plain[static_cast<size_t>(c)] + vertical[c] * powers[c];
        for (int which = 0; which < 2; ++which) {
            if (which == 1 && !avx2) continue;
            std::vector<uint32_t> prefix(plain.size(), 0);
            prefix[static_cast<size_t>(span.from)] = plain[static_cast<size_t>(span.from)];
            int c = which == 0
                        ? PrefixSumsSse2(vertical.data(), powers.data(), prefix.data(), span.from, span.n)
                        : PrefixSumsAvx2(vertical.data(), powers.data(), prefix.data(), span.from, span.n);
            ASSERT_GE(c, span.from);
            ASSERT_LE(c, span.n);
            for (; c < span.n; ++c)
                prefix[static_cast<size_t>(c) + 1] = prefix[static_cast<size_t>(c)] + vertical[c] * powers[c];
            for (int k = span.from; k <= span.n; ++k)
                EXPECT_EQ(prefix[static_cast<size_t>(k)], plain[static_cast<size_t>(k)])
                    << (which ? "AVX2" : "SSE2") << " from " << span.from << " n " << span.n << " at " << k;
        }
    }
}

TEST(SearchKernels, ColumnSumsAreThePlainSums) {
    std::mt19937 rng(23);
    const uint32_t base = 0x85EBCA77u;
    const uint32_t out = rng();
    for (const Span& span : kSpans) {
        const std::vector<uint32_t> in = RandomWords(rng, span.n);
        const std::vector<uint32_t> gone = RandomWords(rng, span.n);
        const std::vector<uint32_t> start = RandomWords(rng, span.n);
        for (bool leaving : {false, true}) {
            std::vector<uint32_t> plain = start;
            for (int i = span.from; i < span.n; ++i)
                plain[i] = plain[i] * base + (in[i] & 0xFFFFFF) - (leaving ? (gone[i] & 0xFFFFFF) * out : 0);
            std::vector<uint32_t> vertical = start;
            int i = RollColumnsSse2(vertical.data(), in.data(), leaving ? gone.data() : nullptr, span.from,
                                    span.n, base, out);
            ASSERT_GE(i, span.from);
            for (; i < span.n; ++i)
                vertical[i] =
                    vertical[i] * base + (in[i] & 0xFFFFFF) - (leaving ? (gone[i] & 0xFFFFFF) * out : 0);
            EXPECT_EQ(vertical, plain) << "from " << span.from << " n " << span.n;
        }
    }
}

// Either a different hash or a pixel outside the bounds rules a position
// out; the kernels stop at the first position they cannot rule out, and the
// plain loop goes on from there.
TEST(SearchKernels, FirstEqualWithinStopsAtTheFirstCandidate) {
    const bool avx2 = CurrentVectorUse().avx2;
    const PackedBounds bounds{0x102030, 0xFF102030};  // exactly 102030, any top byte
    for (int n : {1, 4, 9, 16, 40}) {
        for (int target = 0; target <= n; ++target) {
            for (int from : {0, 3}) {
                if (from > n) continue;
                const std::vector<uint32_t> a(static_cast<size_t>(n), 7);
                const std::vector<uint32_t> b(static_cast<size_t>(n), 2);
                std::vector<uint32_t> targets(static_cast<size_t>(n), 5);
                std::vector<uint32_t> pixels(static_cast<size_t>(n), 0x102030);
                for (int x = 0; x < target; ++x) {
                    if (x % 2)
                        targets[x] = 6;  // the hash differs, the pixel matches
                    else
                        pixels[x] = 0x102031;  // the pixel differs, the hash matches
                }
                if (target < n) pixels[target] = 0xAB102030;
                const int expected = std::max(target, from);
                for (int which = 0; which < 2; ++which) {
                    if (which == 1 && !avx2) continue;
                    int x = which == 0 ? FirstEqualWithinSse2(a.data(), b.data(), targets.data(),
                                                              pixels.data(), bounds, from, n)
                                       : FirstEqualWithinAvx2(a.data(), b.data(), targets.data(),
                                                              pixels.data(), bounds, from, n);
                    EXPECT_GE(x, from);
                    EXPECT_LE(x, expected);
                    while (x < n && !(a[x] - b[x] == targets[x] && (pixels[x] & 0xFFFFFF) == 0x102030)) ++x;
                    EXPECT_EQ(x, expected) << (which ? "AVX2" : "SSE2") << " n " << n << " target " << target
                                           << " from " << from;
                }
            }
        }
    }
}

}  // namespace
