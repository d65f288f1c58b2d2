// Every platform knob of the tool in one place: the compiler's format check, the
// extended-precision type, buffer sizes and table sizes.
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

// The planes and figures are worked out in the 80-bit extended format (64-bit significand,
// round to nearest even): D and the centroids depend on it bit for bit. On x86-64 with g++ or
// clang, long double is that format and the hardware does the work. Elsewhere (ARM64's long
// double has 113 bits, MSVC's is a double), or with RUVEK_EXTENDIDO_SOFTWARE (a CMake option,
// to compare both on one machine), a software type gives the same bits.
#if !defined(RUVEK_EXTENDIDO_SOFTWARE) && defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64
#define RUVEK_EXTENDIDO_X87 1
#endif

#ifdef RUVEK_EXTENDIDO_X87
#include <cmath>

using Extendido = long double;
static_assert(std::numeric_limits<Extendido>::digits == 64,
              "long double must be the 80-bit extended format with a 64-bit significand");

// The format's fields: the explicit 64-bit significand, and the sign above the 15-bit exponent.
inline void CamposExtendido(Extendido valor, uint64_t* significando, uint16_t* signoYExponente) {
    unsigned char bytes[sizeof(Extendido)];
    std::memcpy(bytes, &valor, sizeof bytes);
    std::memcpy(significando, bytes, 8);
    std::memcpy(signoYExponente, bytes + 8, 2);
}
inline bool EsNan(Extendido x) {
    return std::isnan(x);
}
inline Extendido ValorAbsoluto(Extendido x) {
    return std::fabs(x);
}
inline Extendido RaizCuadrada(Extendido x) {
    return std::sqrt(x);
}
#else
#include "console/extendido_software.h"

using Extendido = ExtendidoSoftware;

inline void CamposExtendido(Extendido valor, uint64_t* significando, uint16_t* signoYExponente) {
    *significando = valor.Significando();
    *signoYExponente = valor.SignoYExponente();
}
inline bool EsNan(Extendido x) {
    return x.EsNan();
}
inline Extendido ValorAbsoluto(Extendido x) {
    return x.Absoluto();
}
inline Extendido RaizCuadrada(Extendido x) {
    return RaizCuadradaSoftware(x);
}
#endif

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "float and double must be IEEE 754 binary32 and binary64");

// The integer part of a finite extended value of magnitude below 2^63, truncated toward zero,
// read from its fields. The compiler's own conversion switches the x87 control word twice per
// value, which costs more than all the arithmetic of a triangle.
inline int64_t ParteEnteraDeCampos(uint64_t significando, uint16_t signoYExponente) {
    int exponente = (signoYExponente & 0x7FFF) - 16383;
    if (exponente < 0) return 0; // below 1 in magnitude
    uint64_t magnitud = significando >> (63 - exponente);
    return (signoYExponente & 0x8000) ? -static_cast<int64_t>(magnitud)
                                      : static_cast<int64_t>(magnitud);
}

inline int64_t ParteEnteraExtendido(Extendido valor) {
    uint64_t significando;
    uint16_t signoYExponente;
    CamposExtendido(valor, &significando, &signoYExponente);
    return ParteEnteraDeCampos(significando, signoYExponente);
}

// Reads of the mesh file go through one buffer of this size: large blocks keep the four
// scans of the file cheap.
constexpr std::size_t kTamBufferLectura = 256 * 1024;

// Console and output file are each written through a buffer of this size: a run writes a few
// megabytes, so 64 KB keeps the write calls to a few dozen while the buffers stay a small part
// of the run's memory.
constexpr std::size_t kTamBufferEscritura = 64 * 1024;

// The compiled format texts (formato_compilado.h): how many are kept, and the largest piece of
// a format compiled at once (conversions, output bytes, format characters); a longer format
// takes several pieces. The system's formats fit one piece.
constexpr std::size_t kEntradasFormato = 128;
constexpr int kMaxPiezasFormato = 16;
constexpr std::size_t kMaxBytesFormato = 512;
constexpr std::size_t kMaxFuenteFormato = 512;

// Room for the longest text of a "%f" number: a double of 309 integer digits, sign and
// decimals.
constexpr int kMaxTextoReal = 330;

// The centroid lookup's hash index has 2^kBitsIndice slots: at least twice the triangle
// capacity, so that a probe seldom goes past its first slot.
constexpr int kBitsIndice = 17;

// Significant digits of a real that are kept exactly; any further non-zero digit is kept as a
// sticky digit. More than enough to round every decimal text correctly to a 32-bit float.
constexpr int kMaxDigitosReal = 800;
