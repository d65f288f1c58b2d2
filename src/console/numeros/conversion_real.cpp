// Decimal digits to float: the digits are kept as they stand and rounded once, by from_chars.
#include "console/numeros/conversion_real.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

// A mantissa up to 2^53 and a power of ten up to 10^22 are exact doubles, so their product or
// quotient is the correctly rounded double of the value. Rounding that double to float gives
// the correctly rounded float too, unless the double lies exactly halfway between two floats
// (the value may then lie on either side of the halfway point).
bool RedondearCorto(bool negativo, uint64_t mantisa, int64_t exponente10, float* resultado) {
    static const double kPotencias[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (mantisa == 0) {
        *resultado = negativo ? -0.0f : 0.0f;
        return true;
    }
    if (mantisa > (uint64_t{1} << 53) || exponente10 < -22 || exponente10 > 22) return false;
    double valor = exponente10 < 0 ? double(mantisa) / kPotencias[-exponente10]
                                   : double(mantisa) * kPotencias[exponente10];
    float redondeado = static_cast<float>(valor);
    // A double halfway between two normal floats has exactly the bit 28 set below the float's
    // 23 fraction bits: any other double rounds unambiguously.
    uint64_t bitsValor;
    std::memcpy(&bitsValor, &valor, 8);
    constexpr uint64_t kBajos = (uint64_t{1} << 29) - 1, kMitad = uint64_t{1} << 28;
    if ((bitsValor & kBajos) == kMitad || valor < 0x1p-126) {
        double vuelta = redondeado;
        if (vuelta != valor) {
            // The float on the other side of the value: one step of the bit pattern away,
            // since both are positive here.
            uint32_t bits;
            std::memcpy(&bits, &redondeado, 4);
            bits = valor > vuelta ? bits + 1 : bits - 1;
            float vecino;
            std::memcpy(&vecino, &bits, 4);
            if (valor == (vuelta + double(vecino)) / 2) return false;
        }
    }
    *resultado = negativo ? -redondeado : redondeado;
    return true;
}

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
