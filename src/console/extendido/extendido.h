// The 80-bit extended type the planes and figures are worked out in: the x87's own where the
// host has it, the software type elsewhere (the choice is plataforma.h's), with the few
// operations the stages use.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

#include "console/plataforma.h"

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
#include "console/extendido/extendido_software.h"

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
