// Decimal digits to float: the digits are kept as they stand and rounded once, by from_chars.
#include "console/conversion_real.h"

#include <charconv>
#include <cmath>
#include <limits>

static void GuardarDigito(Decimal& d, int digito) {
    if (d.nDigitos < kMaxDigitosReal)
        d.digitos[d.nDigitos++] = static_cast<char>('0' + digito);
    else if (digito != 0)
        d.descartadoNoCero = true;
}

void IniciarDecimal(Decimal& d, bool negativo) {
    d.negativo = negativo;
    d.nDigitos = 0;
    d.descartadoNoCero = false;
    d.escala = 0;
    d.exponenteNegativo = false;
    d.exponente = 0;
}

void DigitoEntero(Decimal& d, int digito) {
    if (d.nDigitos == 0 && digito == 0) return; // a leading zero
    if (d.nDigitos == kMaxDigitosReal) ++d.escala;
    GuardarDigito(d, digito);
}

void DigitoFraccion(Decimal& d, int digito) {
    if (d.nDigitos == 0 && digito == 0) {
        --d.escala;
        return;
    }
    if (d.nDigitos < kMaxDigitosReal) --d.escala;
    GuardarDigito(d, digito);
}

void DigitoExponente(Decimal& d, int digito) {
    constexpr int64_t kTope = 1000000000; // far beyond any float, far from overflow
    if (d.exponente < kTope) d.exponente = d.exponente * 10 + digito;
}

static float ConSigno(const Decimal& d, float magnitud) {
    return d.negativo ? -magnitud : magnitud;
}

float RedondearFloat(const Decimal& d) {
    if (d.nDigitos == 0) return ConSigno(d, 0.0f);
    int64_t exponente10 = d.escala + (d.exponenteNegativo ? -d.exponente : d.exponente);
    // The magnitude lies in [10^(orden - 1), 10^orden).
    int64_t orden = exponente10 + d.nDigitos;
    if (orden > 40) return ConSigno(d, std::numeric_limits<float>::infinity());
    if (orden < -46) return ConSigno(d, 0.0f);

    // Digits, a sticky digit standing for the dropped non-zero ones, and the exponent.
    char texto[kMaxDigitosReal + 32];
    int n = 0;
    for (int i = 0; i < d.nDigitos; ++i) texto[n++] = d.digitos[i];
    if (d.descartadoNoCero) {
        texto[n++] = '1';
        --exponente10;
    }
    texto[n++] = 'e';
    n = static_cast<int>(std::to_chars(texto + n, texto + sizeof texto, exponente10).ptr - texto);

    float magnitud = 0.0f;
    auto resultado = std::from_chars(texto, texto + n, magnitud);
    if (resultado.ec == std::errc::result_out_of_range)
        magnitud = orden > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    return ConSigno(d, magnitud);
}
