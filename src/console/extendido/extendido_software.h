// The x87 80-bit extended format in software, for hosts whose long double is another format
// (ARM64's is 128 bits wide, MSVC's is a double): the operations the tool uses, with the
// x87's results bit for bit under its default control word (64-bit precision, round to
// nearest even), subnormals, infinities and NaNs included.
#pragma once

#include <cstdint>

class ExtendidoSoftware {
  public:
    ExtendidoSoftware() = default;
    ExtendidoSoftware(float valor);  // exact
    ExtendidoSoftware(double valor); // exact
    ExtendidoSoftware(int32_t valor) : ExtendidoSoftware(int64_t{valor}) {}
    ExtendidoSoftware(uint32_t valor) : ExtendidoSoftware(int64_t{valor}) {}
    ExtendidoSoftware(int64_t valor); // exact

    // Rounded to nearest, ties to even; a NaN keeps its sign and the top of its significand.
    explicit operator float() const;
    explicit operator double() const;

    friend ExtendidoSoftware operator+(ExtendidoSoftware a, ExtendidoSoftware b);
    friend ExtendidoSoftware operator-(ExtendidoSoftware a, ExtendidoSoftware b);
    friend ExtendidoSoftware operator*(ExtendidoSoftware a, ExtendidoSoftware b);
    friend ExtendidoSoftware operator/(ExtendidoSoftware a, ExtendidoSoftware b);
    friend ExtendidoSoftware operator-(ExtendidoSoftware a);
    ExtendidoSoftware& operator+=(ExtendidoSoftware b) { return *this = *this + b; }

    // Ordered comparisons: false when either side is a NaN.
    friend bool operator<(ExtendidoSoftware a, ExtendidoSoftware b);
    friend bool operator==(ExtendidoSoftware a, ExtendidoSoftware b);
    friend bool operator>(ExtendidoSoftware a, ExtendidoSoftware b) { return b < a; }
    friend bool operator<=(ExtendidoSoftware a, ExtendidoSoftware b) { return a < b || a == b; }
    friend bool operator>=(ExtendidoSoftware a, ExtendidoSoftware b) { return b <= a; }
    friend bool operator!=(ExtendidoSoftware a, ExtendidoSoftware b) { return !(a == b); }

    friend ExtendidoSoftware RaizCuadradaSoftware(ExtendidoSoftware a);
    bool EsNan() const {
        return (signoYExponente_ & 0x7FFF) == 0x7FFF && (significando_ << 1) != 0;
    }
    ExtendidoSoftware Absoluto() const { return Con(significando_, signoYExponente_ & 0x7FFF); }

    // The format's fields: the explicit 64-bit significand, and the sign above a 15-bit
    // exponent biased by 16383.
    uint64_t Significando() const { return significando_; }
    uint16_t SignoYExponente() const { return signoYExponente_; }
    static ExtendidoSoftware Con(uint64_t significando, uint16_t signoYExponente) {
        ExtendidoSoftware x;
        x.significando_ = significando;
        x.signoYExponente_ = signoYExponente;
        return x;
    }

  private:
    uint64_t significando_ = 0;
    uint16_t signoYExponente_ = 0;
};
