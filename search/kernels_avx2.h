// The AVX2 loops of the searches, compiled for AVX2 alone (TESSEL_TARGET_AVX2)
// and called only when the processor has it (VectorUse::avx2). Each does
// what whole vectors can and returns how far it got; the caller finishes the
// rest. In a build for another processor they do nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "search/kernels_sse2.h"
#include "search/picture_points.h"
#include "search/vector_use.h"

// CountMatchesSse2 eight positions a vector, from position 0.
TESSEL_TARGET_AVX2 int CountMatchesAvx2(const PicturePoint* points, const uint32_t* origin, int length,
                                        size_t first, size_t last, int32_t* matches);

// MatchBits64Sse2 eight pixels a vector.
TESSEL_TARGET_AVX2 uint64_t MatchBits64Avx2(const uint32_t* run, const AnyOfBounds& bounds);

// One row of the exact hash search's column sums:
// vertical[i] = vertical[i]·columnBase + v(in[i]) − v(out[i])·cOut, out may be null.
TESSEL_TARGET_AVX2 int RollColumnsAvx2(uint32_t* vertical, const uint32_t* in, const uint32_t* out, int n,
                                       uint32_t columnBase, uint32_t cOut);

// The first x in [from, n) with a[x] − b[x] == targets[x], or n.
TESSEL_TARGET_AVX2 int FirstEqualAvx2(const uint32_t* a, const uint32_t* b, const uint32_t* targets, int from,
                                      int n);
