// Exact conversion of a decimal real, gathered digit by digit, to the nearest 32-bit float.
#pragma once

#include <cstdint>

#include "console/plataforma.h"

struct Decimal {
    bool negativo;
    int nDigitos;          // significant digits kept, the first never 0
    bool descartadoNoCero; // a non-zero digit beyond those kept
    int64_t escala;        // value = kept digits as an integer × 10^escala × 10^exponente
    bool exponenteNegativo;
    int64_t exponente; // saturates far beyond the float range
    char digitos[kMaxDigitosReal];
};

void IniciarDecimal(Decimal& d, bool negativo);
void DigitoEntero(Decimal& d, int digito);    // a digit before the decimal point
void DigitoFraccion(Decimal& d, int digito);  // a digit after the decimal point
void DigitoExponente(Decimal& d, int digito); // a digit of the exponent
// Rounds to nearest, ties to even; beyond the range gives an infinity of the same sign;
// zero keeps its sign.
float RedondearFloat(const Decimal& d);
