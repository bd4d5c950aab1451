// The SSE2 loops of the searches (compiled with -msse2 on 32-bit x86 GCC and
// Clang builds). Each does what whole vectors can and says how far it got;
// the caller finishes the rest with its plain loop. In a build without SSE2
// they do nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "search/colour_bounds.h"
#include "search/picture_points.h"

// Whether this build holds the SSE2 loops (the file is compiled for SSE2
// where the processor family has it).
bool Sse2KernelsBuilt();

// Pixel bounds of up to four alternatives, any of which matches.
struct AnyOfBounds {
    static constexpr int kMax = 4;
    PackedBounds alternatives[kMax]{};
    int count = 0;
};

// A run's answer: `index` ≥ 0 is the matching pixel; otherwise the first
// (for First…) or last (for Last…) `done` pixels were looked at and none
// matched.
struct RunScan {
    int index = -1;
    int done = 0;
};

// The first / last pixel of run[0…length) that lies in `bounds`.
RunScan FirstInRunSse2(const uint32_t* run, int length, const AnyOfBounds& bounds);
RunScan LastInRunSse2(const uint32_t* run, int length, const AnyOfBounds& bounds);

// The first / last i of [0, length) where run[i] lies in `bounds` and
// otherRun[i] in `otherBounds`: two points filtered in one loop.
RunScan FirstOfBothSse2(const uint32_t* run, const AnyOfBounds& bounds, const uint32_t* otherRun,
                        const AnyOfBounds& otherBounds, int length);
RunScan LastOfBothSse2(const uint32_t* run, const AnyOfBounds& bounds, const uint32_t* otherRun,
                       const AnyOfBounds& otherBounds, int length);

// Bit i set where run[i] lies in `bounds`, for the 64 pixels run[0…64).
uint64_t MatchBits64Sse2(const uint32_t* run, const AnyOfBounds& bounds);

// Adds, for each position origin[i] with from ≤ i < length, the matches of
// points [first, last) to matches[i]; returns the end of what it did.
int CountMatchesSse2(const PicturePoint* points, const uint32_t* origin, int from, int length, size_t first,
                     size_t last, int32_t* matches);

// The exact hash search's loops (see kernels_avx2.h), four columns a vector.
// One row of column sums: vertical[i] = vertical[i]·columnBase + v(in[i]) −
// v(out[i])·cOut from `from` on, out may be null; returns the end of what it did.
int RollColumnsSse2(uint32_t* vertical, const uint32_t* in, const uint32_t* out, int from, int n,
                    uint32_t columnBase, uint32_t cOut);
int PrefixSumsSse2(const uint32_t* vertical, const uint32_t* powers, uint32_t* prefix, int from, int n);
int FirstEqualWithinSse2(const uint32_t* a, const uint32_t* b, const uint32_t* targets,
                         const uint32_t* pixels, PackedBounds bounds, int from, int n);
