// Decimal digits to float: the digits are kept as they stand and rounded once, by from_chars.
#include "console/numeros/conversion_real.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

static float ConSigno(const Decimal& d, float magnitud) {
    return d.negativo ? -magnitud : magnitud;
}

// Beyond these orders of magnitude every value rounds to an infinity or to zero.
constexpr int64_t kOrdenInfinito = 40, kOrdenCero = -46;

float RedondearFloat(const Decimal& d) {
    if (d.nDigitos == 0) return ConSigno(d, 0.0f);
    int64_t exponente10 = d.escala + (d.exponenteNegativo ? -d.exponente : d.exponente);
    // The magnitude lies in [10^(orden - 1), 10^orden).
    int64_t orden = exponente10 + d.nDigitos;
    if (orden > kOrdenInfinito) return ConSigno(d, std::numeric_limits<float>::infinity());
    if (orden < kOrdenCero) return ConSigno(d, 0.0f);
    float rapido;
    if (d.nDigitos <= 15 && RedondearCorto(d.negativo, d.mantisa, exponente10, &rapido))
        return rapido;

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
