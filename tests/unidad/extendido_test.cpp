// The software extended type against the x87 itself: every operation the tool uses, on
// random operands of every class and on the edge cases, equal bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "console/extendido/extendido.h"
#include "console/extendido/extendido_software.h"

#if defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64

namespace {

using S = ExtendidoSoftware;

// Runs the same operations on ExtendidoSoftware and on the processor's long double and demands
// identical bits. Hardware and Software carry a value between the two types by copying its fields:
// 8 bytes of significand, then 2 of sign and exponent. Generador draws the operands, Comparar
// feeds them to a lambda, and the lambda returns an empty string on agreement or a description of
// the difference. The last test replaces the random operands with all ordered pairs from a fixed
// list.
long double Hardware(S x) {
    long double v = 0;
    uint64_t significando = x.Significando();
    uint16_t signoYExponente = x.SignoYExponente();
    std::memcpy(&v, &significando, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &signoYExponente, 2);
    return v;
}

// Only the first 10 bytes of the long double are read. The rest is padding, whose content can
// differ between equal values, so whole objects must not be compared.
S Software(long double v) {
    uint64_t significando;
    uint16_t signoYExponente;
    std::memcpy(&significando, &v, 8);
    std::memcpy(&signoYExponente, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
    return S::Con(significando, signoYExponente);
}

// Sign and exponent come first, then the significand: 1.0 prints as 3fff:8000000000000000.
std::string Texto(S x) {
    char texto[64];
    std::snprintf(texto, sizeof texto, "%04x:%016llx", x.SignoYExponente(),
                  static_cast<unsigned long long>(x.Significando()));
    return texto;
}

// Compares fields because == would accept 0 for -0 and would reject a NaN that matches itself bit
// for bit.
bool Iguales(S a, S b) {
    return a.Significando() == b.Significando() && a.SignoYExponente() == b.SignoYExponente();
}

// Random values of every class the format holds, the x87's own encodings only (no
// unnormals): normals of any exponent and near the ends, subnormals, zeros, infinities, NaNs,
// significands of few set bits (the ones whose sums and products fall on ties), floats.
class Generador {
  public:
    explicit Generador(uint64_t semilla) : azar_(semilla) {}

    S Valor() {
        const uint16_t signo = (azar_() & 1) ? 0x8000 : 0;
        // Cases 9 to 11 have no label and fall to the default, so about a quarter of the draws
        // come from the tool's own range.
        switch (azar_() % 12) {
        case 0: // any exponent
            // The exponent field runs from 1 to 0x7FFE; 0 is kept for zeros and subnormals, 0x7FFF
            // for infinities and NaNs.
            return S::Con(Normal(), signo | uint16_t(1 + azar_() % 0x7FFE));
        case 1: // near 1
        case 2:
            // Exponents from -70 to 69 put two operands up to 139 places apart, so sums meet both
            // overlapping significands and operands too small to change the result.
            return S::Con(Normal(), signo | uint16_t(16383 - 70 + azar_() % 140));
        case 3: // near the largest
            return S::Con(Normal(), signo | uint16_t(0x7FFE - azar_() % 70));
        case 4: // near the smallest normal, and subnormals
            // A subnormal has exponent field 0 and bit 63 clear, hence the shift of at least one
            // place.
            return azar_() % 2 ? S::Con(Normal(), signo | uint16_t(1 + azar_() % 70))
                               : S::Con(azar_() >> (1 + azar_() % 63), signo);
        case 5: // few bits
            return S::Con(PocosBits(), signo | uint16_t(16383 - 70 + azar_() % 140));
        case 6: { // specials
            // The shift by 2 keeps the payload out of bits 62 and 63, so it cannot turn a
            // signalling NaN into a quiet one.
            const uint64_t carga = azar_() % 2 ? 0 : azar_() >> 2;
            switch (azar_() % 4) {
            case 0:
                return S::Con(0, signo);
            case 1:
                return S::Con(uint64_t{1} << 63, signo | 0x7FFF);
            case 2:
                return S::Con((uint64_t{3} << 62) | carga, signo | 0x7FFF); // quiet NaN
            default:
                // The lowest bit is forced on because with an empty payload the value would be an
                // infinity.
                return S::Con((uint64_t{1} << 63) | carga | 1, signo | 0x7FFF); // signalling
            }
        }
        case 7: { // a float of any kind
            uint32_t bits = uint32_t(azar_());
            float f;
            std::memcpy(&f, &bits, 4);
            return S(f);
        }
        case 8: // integers
            return S(int64_t(azar_() % 2000001) - 1000000);
        default: // the tool's own range: coordinates and sums of them
            return S(float(std::ldexp(double(azar_() % 100000) - 50000, -int(azar_() % 20))));
        }
    }

  private:
    // The format stores its leading bit explicitly; with a nonzero exponent and bit 63 clear the
    // x87 would treat the operand as invalid.
    uint64_t Normal() { return (uint64_t{1} << 63) | azar_(); }
    uint64_t PocosBits() {
        uint64_t s = uint64_t{1} << 63;
        for (int i = int(azar_() % 4); i > 0; --i) s |= uint64_t{1} << (azar_() % 63);
        // In about a quarter of the draws either the last bit is set, or all of them are, so that
        // rounding up carries through the whole significand into the exponent.
        if (azar_() % 4 == 0) s |= azar_() % 2 ? 1 : uint64_t{0x7FFFFFFFFFFFFFFF};
        return s;
    }
    std::mt19937_64 azar_;
};

constexpr int kOperandos = 1000000;

// Each operation on kOperandos random operands (or pairs), software against hardware.
template <class Operacion> void Comparar(const char* nombre, uint64_t semilla, Operacion op) {
    Generador g(semilla);
    int fallos = 0;
    // Stops at five failures, so a broken operation does not print a million lines. Both operands
    // are drawn even when the operation uses one.
    for (int i = 0; i < kOperandos && fallos < 5; ++i) {
        const S a = g.Valor(), b = g.Valor();
        std::string diferencia = op(a, b);
        if (!diferencia.empty()) {
            ++fallos;
            ADD_FAILURE() << nombre << " " << Texto(a) << " " << Texto(b) << ": " << diferencia;
        }
    }
}

std::string Diferencia(S obtenido, long double hardware) {
    const S esperado = Software(hardware);
    if (Iguales(obtenido, esperado)) return "";
    return Texto(obtenido) + " against the x87's " + Texto(esperado);
}

// Serves float and double, which have no padding, so memcmp can compare them whole, including NaN
// payloads and the sign of zero.
template <class T> std::string DiferenciaBits(T obtenido, T esperado) {
    if (std::memcmp(&obtenido, &esperado, sizeof(T)) == 0) return "";
    return "other bits than the x87's";
}

TEST(ExtendidoSoftware, AritmeticaComoLaX87) {
    Comparar("+", 1, [](S a, S b) { return Diferencia(a + b, Hardware(a) + Hardware(b)); });
    Comparar("-", 2, [](S a, S b) { return Diferencia(a - b, Hardware(a) - Hardware(b)); });
    Comparar("*", 3, [](S a, S b) { return Diferencia(a * b, Hardware(a) * Hardware(b)); });
    Comparar("/", 4, [](S a, S b) { return Diferencia(a / b, Hardware(a) / Hardware(b)); });
    Comparar("sqrt", 5,
             [](S a, S) { return Diferencia(RaizCuadradaSoftware(a), std::sqrt(Hardware(a))); });
    Comparar("neg", 6, [](S a, S) { return Diferencia(-a, -Hardware(a)); });
    Comparar("fabs", 7, [](S a, S) { return Diferencia(a.Absoluto(), std::fabs(Hardware(a))); });
}

TEST(ExtendidoSoftware, ConversionesYComparacionesComoLaX87) {
    Comparar("float", 8, [](S a, S) {
        return DiferenciaBits(static_cast<float>(a), static_cast<float>(Hardware(a)));
    });
    Comparar("double", 9, [](S a, S) {
        return DiferenciaBits(static_cast<double>(a), static_cast<double>(Hardware(a)));
    });
    Comparar("desde float y double", 10, [](S a, S) {
        // The inputs are narrowed by the hardware, so this check of widening does not depend on
        // the software narrowing tested above.
        const float f = static_cast<float>(Hardware(a));
        const double d = static_cast<double>(Hardware(a));
        std::string r = Diferencia(S(f), static_cast<long double>(f));
        return r.empty() ? Diferencia(S(d), static_cast<long double>(d)) : r;
    });
    Comparar("desde entero", 11, [](S a, S b) {
        // The sign and exponent of b are mixed into the top 16 bits because a normal significand
        // has bit 63 set and alone would give only negative numbers. The shift by 0 to 63 then
        // varies the magnitude.
        const int64_t n = int64_t(a.Significando() ^ (uint64_t(b.SignoYExponente()) << 48)) >>
                          (a.SignoYExponente() % 64);
        return Diferencia(S(n), static_cast<long double>(n));
    });
    Comparar("parte entera", 13, [](S a, S) {
        const long double x = Hardware(a);
        // Written as a negation so that a NaN, for which the comparison is false, is skipped too.
        // The bound is just under 2^63, about 9.223e18, beyond which the cast would be undefined.
        if (!(std::fabs(x) < 9.2e18L)) return std::string(); // finite, within 64 bits
        return ParteEnteraDeCampos(a.Significando(), a.SignoYExponente()) == static_cast<int64_t>(x)
                   ? std::string()
                   : std::string("another integer part than the x87's");
    });
    Comparar("comparaciones", 12, [](S a, S b) {
        const long double x = Hardware(a), y = Hardware(b);
        // Each operator is checked on its own because with a NaN none follows from another: < and
        // >= are both false, and only != is true.
        const bool iguales = (a < b) == (x < y) && (a <= b) == (x <= y) && (a > b) == (x > y) &&
                             (a >= b) == (x >= y) && (a == b) == (x == y) && (a != b) == (x != y) &&
                             a.EsNan() == std::isnan(x);
        return iguales ? std::string() : std::string("another order than the x87's");
    });
}

// The edge cases one by one: zeros of both signs, the ends of the normal and subnormal ranges,
// ties of each operation, infinities and NaNs, results beyond a float or an int.
TEST(ExtendidoSoftware, CasosLimiteComoLaX87) {
    const long double mayor = std::numeric_limits<long double>::max(),
                      menorNormal = std::numeric_limits<long double>::min(),
                      menorSubnormal = std::numeric_limits<long double>::denorm_min(),
                      infinito = std::numeric_limits<long double>::infinity(),
                      nan = std::numeric_limits<long double>::quiet_NaN(),
                      senal = std::numeric_limits<long double>::signaling_NaN();
    // 1 + 2^-63 is exact and ends in an odd bit, so adding 2^-64 is a tie that rounds to even: the
    // constant holds 1 + 2^-62.
    const long double unoYMedioUlp = 1.0L + std::ldexp(1.0L, -63) + std::ldexp(1.0L, -64);
    // menorNormal - menorSubnormal is the largest subnormal. 16777217 and 1 + 2^-24 lie halfway
    // between two floats and must go to the even ones, 16777216 and 1.
    const std::vector<long double> casos = {0.0L,
                                            -0.0L,
                                            1.0L,
                                            -1.0L,
                                            3.0L,
                                            0.5L,
                                            mayor,
                                            -mayor,
                                            menorNormal,
                                            -menorNormal,
                                            menorSubnormal,
                                            -menorSubnormal,
                                            menorNormal - menorSubnormal,
                                            infinito,
                                            -infinito,
                                            nan,
                                            -nan,
                                            senal,
                                            -senal,
                                            std::ldexp(1.0L, -64),
                                            std::ldexp(1.0L, -65),
                                            unoYMedioUlp,
                                            2147483648.0L,
                                            -2147483648.0L,
                                            2147483647.5L,
                                            3.4028235677973366e38L,
                                            3.4028234663852886e38L,
                                            1e4932L,
                                            1e-4940L,
                                            16777217.0L,
                                            1.0L + std::ldexp(1.0L, -24)};
    int fallos = 0;
    for (long double x : casos)
        for (long double y : casos) {
            // Pairs are taken in both orders, since subtraction, division and the choice between
            // two NaNs may depend on the order.
            const S a = Software(x), b = Software(y);
            for (const std::string& d :
                 {Diferencia(a + b, x + y), Diferencia(a - b, x - y), Diferencia(a * b, x * y),
                  Diferencia(a / b, x / y), Diferencia(RaizCuadradaSoftware(a), std::sqrt(x)),
                  DiferenciaBits(static_cast<float>(a), static_cast<float>(x)),
                  DiferenciaBits(static_cast<double>(a), static_cast<double>(x))})
                if (!d.empty() && ++fallos <= 10)
                    ADD_FAILURE() << Texto(a) << " " << Texto(b) << ": " << d;
        }
    // Only the first ten differences are printed, but all are counted, and the total is reported
    // here.
    EXPECT_EQ(fallos, 0);
}

} // namespace

#endif
