// Every platform knob of the tool in one place: buffer sizes and the extended-precision type.
#pragma once

#include <cstddef>
#include <limits>

// The planes and figures are worked out in the 80-bit extended format (64-bit significand):
// D and the centroids depend on it bit for bit. On x86-64 with g++ or clang, long double is
// that format; a host where it is not must fail to build rather than give other numbers.
using Extendido = long double;
static_assert(std::numeric_limits<Extendido>::digits == 64,
              "long double must be the 80-bit extended format with a 64-bit significand");
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "float and double must be IEEE 754 binary32 and binary64");

// Reads of the mesh file go through one buffer of this size: large blocks keep the four
// scans of the file cheap.
constexpr std::size_t kTamBufferLectura = 256 * 1024;

// Console and output file are each written through a buffer of this size.
constexpr std::size_t kTamBufferEscritura = 256 * 1024;

// Significant digits of a real that are kept exactly; any further non-zero digit is kept as a
// sticky digit. More than enough to round every decimal text correctly to a 32-bit float.
constexpr int kMaxDigitosReal = 800;
