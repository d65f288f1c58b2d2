// Exact conversion of a decimal real, gathered digit by digit, to the nearest 32-bit float.
#pragma once

#include <cstdint>

// Significant digits of a real that are kept exactly; any further non-zero digit is kept as a
// sticky digit. More than enough to round every decimal text correctly to a 32-bit float.
constexpr int kMaxDigitosReal = 800;

struct Decimal {
    bool negativo;
    int nDigitos;          // significant digits kept, the first never 0
    bool descartadoNoCero; // a non-zero digit beyond those kept
    uint64_t mantisa;      // the kept digits as an integer, while there are at most 15
    int64_t escala;        // value = kept digits as an integer × 10^escala × 10^exponente
    bool exponenteNegativo;
    int64_t exponente; // saturates far beyond the float range
    char digitos[kMaxDigitosReal];
};

// The digit steps are inline: the reader calls them for every digit of the mesh.
// A digit before the decimal point: DigitoEntero; after it: DigitoFraccion; of the exponent:
// DigitoExponente.
inline void GuardarDigito(Decimal& d, int digito) {
    if (d.nDigitos < 15) d.mantisa = d.mantisa * 10 + static_cast<uint64_t>(digito);
    if (d.nDigitos < kMaxDigitosReal)
        d.digitos[d.nDigitos++] = static_cast<char>('0' + digito);
    else if (digito != 0)
        d.descartadoNoCero = true;
}

inline void IniciarDecimal(Decimal& d, bool negativo) {
    d.negativo = negativo;
    d.nDigitos = 0;
    d.descartadoNoCero = false;
    d.mantisa = 0;
    d.escala = 0;
    d.exponenteNegativo = false;
    d.exponente = 0;
}

inline void DigitoEntero(Decimal& d, int digito) {
    if (d.nDigitos == 0 && digito == 0) return; // a leading zero
    if (d.nDigitos == kMaxDigitosReal) ++d.escala;
    GuardarDigito(d, digito);
}

inline void DigitoFraccion(Decimal& d, int digito) {
    if (d.nDigitos == 0 && digito == 0) {
        --d.escala;
        return;
    }
    if (d.nDigitos < kMaxDigitosReal) --d.escala;
    GuardarDigito(d, digito);
}

inline void DigitoExponente(Decimal& d, int digito) {
    constexpr int64_t kTope = 1000000000; // far beyond any float, far from overflow
    if (d.exponente < kTope) d.exponente = d.exponente * 10 + digito;
}

// The value (-1)^negativo × mantisa × 10^exponente10 rounded to nearest, ties to even, in the
// cases that settle it at once: a zero mantissa, or one up to 2^53 with a power of ten up to
// 10^22 whose double is not halfway between two floats. False where the full conversion is
// needed.
bool RedondearCorto(bool negativo, uint64_t mantisa, int64_t exponente10, float* resultado);

// Rounds to nearest, ties to even; beyond the range gives an infinity of the same sign;
// zero keeps its sign.
float RedondearFloat(const Decimal& d);
