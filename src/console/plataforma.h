// The platform knobs that more than one room of the tool depends on: the compiler's format
// check, which extended-precision arithmetic the host gives, and the number formats it must
// have. Sizes live beside the code they size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

// Lets the compiler check a printf-style call of the system's formatted output against its
// format text (argument n).
#if defined(__GNUC__) || defined(__clang__)
#define RUVEK_FORMATO(n) __attribute__((format(printf, n, n + 1)))
#else
#define RUVEK_FORMATO(n)
#endif

// Asks for the memory at p to be brought into the cache ahead of its use, where the compiler
// can say so; a hint only, never a fault, whatever p is.
#if defined(__GNUC__) || defined(__clang__)
#define RUVEK_ANTICIPAR(p) __builtin_prefetch(p)
#else
#define RUVEK_ANTICIPAR(p) ((void)0)
#endif

// The number reads test 32 bytes of the mesh text at once with SSE2 where the compiler targets
// it (every x86-64 does); elsewhere they go eight bytes at a time, with the same results.
#if defined(__SSE2__)
#define RUVEK_SSE2 1
#endif

// The planes and figures are worked out in the 80-bit extended format (64-bit significand,
// round to nearest even): D and the centroids depend on it bit for bit. On x86-64 with g++ or
// clang, long double is that format and the hardware does the work. Elsewhere (ARM64's long
// double has 113 bits, MSVC's is a double), or with RUVEK_EXTENDIDO_SOFTWARE (a CMake option,
// to compare both on one machine), a software type gives the same bits.
#if !defined(RUVEK_EXTENDIDO_SOFTWARE) && defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64
#define RUVEK_EXTENDIDO_X87 1
#endif

// The host's large page, where the static tables start so that it can back them (one fault for
// 2 MB instead of 512): 2 MB on Linux, whose loader keeps a program's 2 MB boundaries; 0, none,
// elsewhere (a PE or Mach-O section cannot be aligned that far, and large pages there need a
// privilege or do not exist).
#if defined(__linux__)
#define RUVEK_PAGINA_GRANDE (2 * 1024 * 1024)
#else
#define RUVEK_PAGINA_GRANDE 0
#endif

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "float and double must be IEEE 754 binary32 and binary64");
