/*
 * Decides which vector instruction sets the search kernels may use: the process-wide switch from
 * SetSearchVectorsEnabled gates both, SSE2 follows whether its kernels were built, and AVX2
 * follows a processor check made once at static initialisation.
 */
#include "search/vector_use.h"

#include <atomic>

#include "search/kernels_sse2.h"
#include "search/search_engine.h"

#if TESSEL_SEARCH_AVX2 && defined(_MSC_VER) && !defined(__clang__)
#include <immintrin.h>
#include <intrin.h>
#endif

namespace {

std::atomic<bool> vectorsEnabled{true};

#if TESSEL_SEARCH_AVX2
bool ProcessorHasAvx2() {
#if defined(_MSC_VER) && !defined(__clang__)
    int regs[4];
    __cpuid(regs, 0);
    // Leaf 7, which holds the AVX2 feature bit, can only be queried when the highest supported
    // leaf is at least 7.
    if (regs[0] < 7) return false;
    __cpuid(regs, 1);
    // Also needs the OS to save XMM and YMM state (XGETBV bits 1 and 2).
    const bool osSavesYmm = (regs[2] & (1 << 27)) != 0 && (_xgetbv(0) & 6) == 6;
    __cpuidex(regs, 7, 0);
    return osSavesYmm && (regs[1] & (1 << 5)) != 0;
#else
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#endif
}

// Asked once: the answer does not change while the program runs.
const bool processorHasAvx2 = ProcessorHasAvx2();
#endif

}  // namespace

void SetSearchVectorsEnabled(bool enabled) { vectorsEnabled = enabled; }
bool SearchVectorsEnabled() { return vectorsEnabled; }

VectorUse CurrentVectorUse() {
    VectorUse use;
    if (!vectorsEnabled.load(std::memory_order_relaxed)) return use;
    use.sse2 = Sse2KernelsBuilt();
#if TESSEL_SEARCH_AVX2
    use.avx2 = processorHasAvx2;
#endif
    return use;
}
