// The AVX2 loops of the searches, compiled for AVX2 alone (TESSEL_TARGET_AVX2)
// and called only when the processor has it (VectorUse::avx2). Each does
// what whole vectors can and returns how far it got; the caller finishes the
// rest. In a build for another processor they do nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "search/colour_bounds.h"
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

// The exact hash search's prefix sums across a row: from `from` on,
// prefix[c + 1] = prefix[c] + vertical[c]·powers[c] (mod 2³²), eight
// columns a vector; returns the end of what it did.
TESSEL_TARGET_AVX2 int PrefixSumsAvx2(const uint32_t* vertical, const uint32_t* powers, uint32_t* prefix,
                                      int from, int n);

// Rules out positions x from `from` on for which a[x] − b[x] ≠ targets[x] or
// pixels[x] lies outside `bounds`: returns the first x it could not rule out
// (a match, or where it stopped), from which the caller's plain loop goes on.
TESSEL_TARGET_AVX2 int FirstEqualWithinAvx2(const uint32_t* a, const uint32_t* b, const uint32_t* targets,
                                            const uint32_t* pixels, PackedBounds bounds, int from, int n);
