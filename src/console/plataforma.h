// Every platform knob of the tool in one place: buffer sizes and the extended-precision type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

// The planes and figures are worked out in the 80-bit extended format (64-bit significand):
// D and the centroids depend on it bit for bit. On x86-64 with g++ or clang, long double is
// that format; a host where it is not must fail to build rather than give other numbers.
using Extendido = long double;
static_assert(std::numeric_limits<Extendido>::digits == 64,
              "long double must be the 80-bit extended format with a 64-bit significand");
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "float and double must be IEEE 754 binary32 and binary64");

// The integer part of a finite extended value of magnitude below 2^63, truncated toward zero,
// read from its bits: an explicit 64-bit significand, a 15-bit exponent and the sign. The
// compiler's own conversion switches the x87 control word twice per value, which costs more
// than all the arithmetic of a triangle.
inline int64_t ParteEnteraExtendido(Extendido valor) {
    unsigned char bytes[sizeof(Extendido)];
    std::memcpy(bytes, &valor, sizeof bytes);
    uint64_t significando;
    uint16_t signoYExponente;
    std::memcpy(&significando, bytes, 8);
    std::memcpy(&signoYExponente, bytes + 8, 2);
    int exponente = (signoYExponente & 0x7FFF) - 16383;
    if (exponente < 0) return 0; // below 1 in magnitude
    uint64_t magnitud = significando >> (63 - exponente);
    return (signoYExponente & 0x8000) ? -static_cast<int64_t>(magnitud)
                                      : static_cast<int64_t>(magnitud);
}

// Reads of the mesh file go through one buffer of this size: large blocks keep the four
// scans of the file cheap.
constexpr std::size_t kTamBufferLectura = 256 * 1024;

// Console and output file are each written through a buffer of this size.
constexpr std::size_t kTamBufferEscritura = 256 * 1024;

// Significant digits of a real that are kept exactly; any further non-zero digit is kept as a
// sticky digit. More than enough to round every decimal text correctly to a 32-bit float.
constexpr int kMaxDigitosReal = 800;
