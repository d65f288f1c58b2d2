// Exact conversion of a decimal real, gathered digit by digit, to the nearest 32-bit float.
#pragma once

#include <cstdint>
#include <cstring>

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
// needed. Inline: the reader calls it for every real of the mesh.
//

// A mantissa up to 2^53 and a power of ten up to 10^22 are exact doubles, so their product or
// quotient is the correctly rounded double of the value. Rounding that double to float gives
// the correctly rounded float too, unless the double lies exactly halfway between two floats
// (the value may then lie on either side of the halfway point).
inline bool RedondearCorto(bool negativo, uint64_t mantisa, int64_t exponente10, float* resultado) {
    static constexpr double kPotencias[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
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
    // The sign put in with no branch: the heights' and normals' signs follow no pattern.
    uint32_t bits;
    std::memcpy(&bits, &redondeado, 4);
    bits |= static_cast<uint32_t>(negativo) << 31;
    std::memcpy(resultado, &bits, 4);
    return true;
}

// Rounds to nearest, ties to even; beyond the range gives an infinity of the same sign;
// zero keeps its sign.
float RedondearFloat(const Decimal& d);
