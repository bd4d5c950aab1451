// Which vector instructions the searches may use. The vector loops live in
// kernels_sse2.cpp and kernels_avx2.cpp, one file per instruction set; every
// caller keeps a plain loop for what a kernel leaves undone, so a build or
// processor without them, or a test that switches them off, finds the same.
#pragma once

// SSE2 where the compiler targets it: always for x86-64, and for 32-bit x86
// when asked to (-msse2 for GCC and Clang, which CMake sets for
// kernels_sse2.cpp, or /arch:SSE2, the default of Visual Studio, which
// reports it in _M_IX86_FP). Only that file tests it; the others ask
// Sse2KernelsBuilt().
#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define TESSEL_SEARCH_SSE2 1
#endif
// AVX2 on any x86 build, whatever the base target: its kernels are compiled
// for it alone (TESSEL_TARGET_AVX2, on their declarations and definitions)
// and picked at run time when the processor has it.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define TESSEL_SEARCH_AVX2 1
#define TESSEL_TARGET_AVX2 __attribute__((target("avx2")))
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_AMD64) || defined(_M_IX86))
#define TESSEL_SEARCH_AVX2 1
#define TESSEL_TARGET_AVX2
#else
#define TESSEL_TARGET_AVX2
#endif

// What one search may use, fixed when it starts.
struct VectorUse {
    bool sse2 = false;
    bool avx2 = false;
};

// Vectors as SetSearchVectorsEnabled (search_engine.h) and the processor allow.
VectorUse CurrentVectorUse();
