// The x87 extended format's arithmetic in 64-bit integers: exact intermediate results held in
// 128 bits with a sticky bit, then one rounding to 64 significant bits, nearest even.
#include "console/extendido/extendido_software.h"

#include <cstring>

namespace {

using X = ExtendidoSoftware;

constexpr int kSesgo = 16383;
constexpr uint16_t kExponenteMaximo = 0x7FFF;
constexpr uint64_t kBitEntero = uint64_t{1} << 63;
constexpr uint64_t kBitSilencio = uint64_t{1} << 62;

// 128 bits: alto holds the leading bits.
struct U128 {
    uint64_t alto, bajo;
};

int CerosIniciales(uint64_t x) {
    int n = 0;
    for (uint64_t bit = kBitEntero; bit != 0 && (x & bit) == 0; bit >>= 1) ++n;
    return n;
}

U128 Producto(uint64_t a, uint64_t b) {
    const uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t medio = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (medio >> 32), (medio << 32) | (p00 & 0xFFFFFFFFu)};
}

bool MayorOIgual(U128 a, U128 b) {
    return a.alto != b.alto ? a.alto > b.alto : a.bajo >= b.bajo;
}

U128 Restar(U128 a, U128 b) {
    return {a.alto - b.alto - (a.bajo < b.bajo ? 1 : 0), a.bajo - b.bajo};
}

U128 IzquierdaUno(U128 a) {
    return {(a.alto << 1) | (a.bajo >> 63), a.bajo << 1};
}

// Shifted right by n, with every bit shifted out kept as a 1 in the lowest bit: the rounding
// then still knows that something lay below.
U128 DerechaConResto(U128 a, int n) {
    if (n == 0) return a;
    if (n >= 128) return {0, (a.alto | a.bajo) != 0 ? 1u : 0u};
    uint64_t perdido;
    U128 r;
    if (n >= 64) {
        perdido = a.bajo | (n > 64 ? a.alto << (128 - n) : 0);
        r = {0, n == 64 ? a.alto : a.alto >> (n - 64)};
    } else {
        perdido = a.bajo << (64 - n);
        r = {a.alto >> n, (a.bajo >> n) | (a.alto << (64 - n))};
    }
    if (perdido != 0) r.bajo |= 1;
    return r;
}

// A finite non-zero value as sign × significando × 2^(exponente - 63), the significand's top
// bit set: subnormals are normalized here.
struct Partes {
    bool negativo;
    int32_t exponente;
    uint64_t significando;
};

Partes Desempacar(X x) {
    const uint16_t campo = x.SignoYExponente() & kExponenteMaximo;
    Partes p{(x.SignoYExponente() & 0x8000) != 0, campo - kSesgo, x.Significando()};
    if (campo == 0) { // subnormal: value = significand × 2^(1 - 16383 - 63)
        const int desplazamiento = CerosIniciales(p.significando);
        p.significando <<= desplazamiento;
        p.exponente = 1 - kSesgo - desplazamiento;
    }
    return p;
}

uint16_t Signo(bool negativo) {
    return negativo ? 0x8000 : 0;
}

bool EsInfinito(X x) {
    return (x.SignoYExponente() & kExponenteMaximo) == kExponenteMaximo &&
           (x.Significando() << 1) == 0;
}

bool EsCero(X x) {
    return (x.SignoYExponente() & kExponenteMaximo) == 0 && x.Significando() == 0;
}

bool Negativo(X x) {
    return (x.SignoYExponente() & 0x8000) != 0;
}

X Infinito(bool negativo) {
    return X::Con(kBitEntero, Signo(negativo) | kExponenteMaximo);
}

X Cero(bool negativo) {
    return X::Con(0, Signo(negativo));
}

// The x87's answer to an invalid operation: the negative quiet NaN called real indefinite.
X Indefinido() {
    return X::Con(kBitEntero | kBitSilencio, 0x8000 | kExponenteMaximo);
}

X Silenciar(X x) {
    return X::Con(x.Significando() | kBitSilencio, x.SignoYExponente());
}

// A NaN operand gives the result, quieted: of two NaNs, a quiet one over a signalling one,
// else the one with the larger significand. Called only when at least one is a NaN.
X NanDe(X a, X b) {
    if (!a.EsNan()) return Silenciar(b);
    if (!b.EsNan()) return Silenciar(a);
    const bool silenciosoA = (a.Significando() & kBitSilencio) != 0,
               silenciosoB = (b.Significando() & kBitSilencio) != 0;
    if (silenciosoA != silenciosoB) return silenciosoA ? a : b;
    if (a.Significando() != b.Significando())
        return Silenciar(a.Significando() > b.Significando() ? a : b);
    // Equal significands: the positive one.
    return Silenciar(Negativo(a) ? b : a);
}

// The value sign × (v / 2^64) × 2^(exponente - 63), v of 128 bits with its top bit set,
// rounded once to 64 bits and packed, gradual underflow and overflow to infinity included.
X Empaquetar(bool negativo, int32_t exponente, U128 v) {
    int32_t campo = exponente + kSesgo;
    if (campo >= kExponenteMaximo) return Infinito(negativo);
    if (campo <= 0) {
        v = DerechaConResto(v, 1 - campo);
        campo = 0;
    }
    const uint64_t mitad = kBitEntero;
    if (v.bajo > mitad || (v.bajo == mitad && (v.alto & 1) != 0)) {
        if (++v.alto == 0) {
            v.alto = kBitEntero;
            ++campo;
        } else if (campo == 0 && (v.alto & kBitEntero) != 0) {
            campo = 1; // rounded up to the smallest normal
        }
        if (campo >= kExponenteMaximo) return Infinito(negativo);
    }
    return X::Con(v.alto, static_cast<uint16_t>(Signo(negativo) | campo));
}

X Sumar(X a, X b) {
    if (a.EsNan() || b.EsNan()) return NanDe(a, b);
    if (EsInfinito(a) || EsInfinito(b)) {
        if (EsInfinito(a) && EsInfinito(b) && Negativo(a) != Negativo(b)) return Indefinido();
        return EsInfinito(a) ? a : b;
    }
    if (EsCero(a) && EsCero(b)) return Cero(Negativo(a) && Negativo(b));
    if (EsCero(a)) return b;
    if (EsCero(b)) return a;
    Partes p = Desempacar(a), q = Desempacar(b);
    if (q.exponente > p.exponente ||
        (q.exponente == p.exponente && q.significando > p.significando)) {
        Partes t = p;
        p = q;
        q = t;
    }
    const int64_t distancia = int64_t{p.exponente} - q.exponente;
    U128 mayor{p.significando, 0};
    U128 menor = DerechaConResto({q.significando, 0}, distancia > 200 ? 200 : int(distancia));
    int32_t exponente = p.exponente;
    if (p.negativo == q.negativo) {
        U128 suma{mayor.alto + menor.alto, mayor.bajo + menor.bajo};
        if (suma.bajo < mayor.bajo) ++suma.alto;
        if (!MayorOIgual(suma, mayor)) {
            // A carry out of the top bit.
            suma = DerechaConResto(suma, 1);
            suma.alto |= kBitEntero;
            ++exponente;
        }
        return Empaquetar(p.negativo, exponente, suma);
    }
    U128 resta = Restar(mayor, menor);
    if (resta.alto == 0 && resta.bajo == 0) return Cero(false);
    int desplazamiento =
        resta.alto != 0 ? CerosIniciales(resta.alto) : 64 + CerosIniciales(resta.bajo);
    for (int i = 0; i < desplazamiento; ++i) resta = IzquierdaUno(resta);
    return Empaquetar(p.negativo, exponente - desplazamiento, resta);
}

X Multiplicar(X a, X b) {
    if (a.EsNan() || b.EsNan()) return NanDe(a, b);
    const bool negativo = Negativo(a) != Negativo(b);
    if (EsInfinito(a) || EsInfinito(b)) {
        if (EsCero(a) || EsCero(b)) return Indefinido();
        return Infinito(negativo);
    }
    if (EsCero(a) || EsCero(b)) return Cero(negativo);
    const Partes p = Desempacar(a), q = Desempacar(b);
    U128 producto = Producto(p.significando, q.significando);
    int32_t exponente = p.exponente + q.exponente + 1;
    if ((producto.alto & kBitEntero) == 0) {
        producto = IzquierdaUno(producto);
        --exponente;
    }
    return Empaquetar(negativo, exponente, producto);
}

X Dividir(X a, X b) {
    if (a.EsNan() || b.EsNan()) return NanDe(a, b);
    const bool negativo = Negativo(a) != Negativo(b);
    if (EsInfinito(a)) return EsInfinito(b) ? Indefinido() : Infinito(negativo);
    if (EsInfinito(b)) return Cero(negativo);
    if (EsCero(b)) return EsCero(a) ? Indefinido() : Infinito(negativo);
    if (EsCero(a)) return Cero(negativo);
    const Partes p = Desempacar(a), q = Desempacar(b);
    // 127 quotient bits of p / q by long division; the remainder becomes the sticky bit.
    U128 resto{0, p.significando}, cociente{0, 0};
    const U128 divisor{0, q.significando};
    if (MayorOIgual(resto, divisor)) { // the quotient's integer bit
        resto = Restar(resto, divisor);
        cociente.bajo = 1;
    }
    for (int i = 0; i < 127; ++i) {
        resto = IzquierdaUno(resto);
        cociente = IzquierdaUno(cociente);
        if (MayorOIgual(resto, divisor)) {
            resto = Restar(resto, divisor);
            cociente.bajo |= 1;
        }
    }
    if (resto.alto != 0 || resto.bajo != 0) cociente.bajo |= 1;
    int32_t exponente = p.exponente - q.exponente;
    if ((cociente.alto & kBitEntero) == 0) {
        cociente = IzquierdaUno(cociente);
        --exponente;
    }
    return Empaquetar(negativo, exponente, cociente);
}

// From an IEEE binary format of p significant bits: exact.
X DesdeIeee(uint64_t bits, int p, int sesgo, int anchoExponente) {
    const bool negativo = (bits >> (p - 1 + anchoExponente)) & 1;
    const uint64_t mascaraFraccion = (uint64_t{1} << (p - 1)) - 1;
    const int64_t campo = int64_t((bits >> (p - 1)) & ((uint64_t{1} << anchoExponente) - 1));
    const uint64_t fraccion = bits & mascaraFraccion;
    const int64_t campoMaximo = (int64_t{1} << anchoExponente) - 1;
    if (campo == campoMaximo) {
        if (fraccion == 0) return Infinito(negativo);
        return X::Con(kBitEntero | kBitSilencio | (fraccion << (64 - p)),
                      Signo(negativo) | kExponenteMaximo);
    }
    if (campo == 0 && fraccion == 0) return Cero(negativo);
    uint64_t significando = (campo == 0 ? fraccion : fraccion | (uint64_t{1} << (p - 1)))
                            << (64 - p);
    int64_t exponente = campo == 0 ? 1 - sesgo : campo - sesgo;
    const int desplazamiento = CerosIniciales(significando);
    significando <<= desplazamiento;
    exponente -= desplazamiento;
    return X::Con(significando, static_cast<uint16_t>(Signo(negativo) | (exponente + kSesgo)));
}

// To an IEEE binary format of p significant bits, rounded to nearest even.
uint64_t AIeee(X x, int p, int sesgo, int anchoExponente) {
    const uint64_t signo = uint64_t{Negativo(x)} << (p - 1 + anchoExponente);
    const uint64_t campoMaximo = (uint64_t{1} << anchoExponente) - 1;
    const uint64_t infinito = signo | (campoMaximo << (p - 1));
    if (x.EsNan())
        return infinito | (uint64_t{1} << (p - 2)) | ((x.Significando() << 1) >> (65 - p));
    if (EsInfinito(x)) return infinito;
    if (EsCero(x)) return signo;
    const Partes partes = Desempacar(x);
    const int64_t minimo = 1 - sesgo, maximo = sesgo;
    if (partes.exponente > maximo + 1) return infinito;
    // The bits below the target's last one: more of them for a subnormal result.
    int64_t fuera = 64 - p + (partes.exponente < minimo ? minimo - partes.exponente : 0);
    uint64_t m;
    bool arriba;
    if (fuera > 64) {
        m = 0;
        arriba = false; // below half the smallest subnormal
    } else if (fuera == 64) {
        m = 0;
        arriba = partes.significando > kBitEntero; // exactly half rounds to even: 0
    } else {
        m = partes.significando >> fuera;
        const uint64_t resto = partes.significando & ((uint64_t{1} << fuera) - 1);
        const uint64_t mitad = uint64_t{1} << (fuera - 1);
        arriba = resto > mitad || (resto == mitad && (m & 1) != 0);
    }
    if (arriba) ++m;
    const int64_t exponente = partes.exponente < minimo ? minimo : partes.exponente;
    // m carries the leading bit, which adds one to the exponent field: the field is exponente
    // + sesgo - 1 plus that bit, and a subnormal m (no leading bit) leaves the field at 0.
    const uint64_t resultado = signo + (uint64_t(exponente + sesgo - 1) << (p - 1)) + m;
    if (((resultado >> (p - 1)) & campoMaximo) == campoMaximo) return infinito;
    return resultado;
}

} // namespace

ExtendidoSoftware::ExtendidoSoftware(float valor) {
    uint32_t bits;
    std::memcpy(&bits, &valor, 4);
    *this = DesdeIeee(bits, 24, 127, 8);
}

ExtendidoSoftware::ExtendidoSoftware(double valor) {
    uint64_t bits;
    std::memcpy(&bits, &valor, 8);
    *this = DesdeIeee(bits, 53, 1023, 11);
}

ExtendidoSoftware::ExtendidoSoftware(int64_t valor) {
    if (valor == 0) return;
    const bool negativo = valor < 0;
    uint64_t magnitud = negativo ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
    const int desplazamiento = CerosIniciales(magnitud);
    *this = Con(magnitud << desplazamiento,
                static_cast<uint16_t>(Signo(negativo) | (63 - desplazamiento + kSesgo)));
}

ExtendidoSoftware::operator float() const {
    const uint32_t bits = static_cast<uint32_t>(AIeee(*this, 24, 127, 8));
    float valor;
    std::memcpy(&valor, &bits, 4);
    return valor;
}

ExtendidoSoftware::operator double() const {
    const uint64_t bits = AIeee(*this, 53, 1023, 11);
    double valor;
    std::memcpy(&valor, &bits, 8);
    return valor;
}

X operator+(X a, X b) {
    return Sumar(a, b);
}

X operator-(X a, X b) {
    // A NaN operand comes through with its own sign, as the x87 subtraction leaves it.
    if (a.EsNan() || b.EsNan()) return NanDe(a, b);
    return Sumar(a, -b);
}

X operator*(X a, X b) {
    return Multiplicar(a, b);
}

X operator/(X a, X b) {
    return Dividir(a, b);
}

X operator-(X a) {
    return X::Con(a.Significando(), a.SignoYExponente() ^ 0x8000);
}

bool operator<(X a, X b) {
    if (a.EsNan() || b.EsNan()) return false;
    if (EsCero(a) && EsCero(b)) return false;
    const bool na = Negativo(a), nb = Negativo(b);
    if (na != nb) return na;
    const uint16_t ea = a.SignoYExponente() & kExponenteMaximo,
                   eb = b.SignoYExponente() & kExponenteMaximo;
    const bool menorMagnitud = ea != eb ? ea < eb : a.Significando() < b.Significando();
    const bool mayorMagnitud = ea != eb ? ea > eb : a.Significando() > b.Significando();
    return na ? mayorMagnitud : menorMagnitud;
}

bool operator==(X a, X b) {
    if (a.EsNan() || b.EsNan()) return false;
    if (EsCero(a) && EsCero(b)) return true;
    return a.Significando() == b.Significando() && a.SignoYExponente() == b.SignoYExponente();
}

X RaizCuadradaSoftware(X a) {
    if (a.EsNan()) return Silenciar(a);
    if (EsCero(a)) return a;
    if (Negativo(a)) return Indefinido();
    if (EsInfinito(a)) return a;
    const Partes p = Desempacar(a);
    // value = significand × 2^t; the root of an integer N with an even power of two beside it.
    const int32_t t = p.exponente - 63;
    const bool impar = (t & 1) != 0;
    const U128 n =
        impar ? U128{p.significando >> 1, p.significando << 63} : U128{p.significando, 0};
    const int32_t exponente = impar ? (t + 63) / 2 : (t + 62) / 2;
    // The root bit by bit, two bits of N at a time.
    U128 resto{0, 0};
    uint64_t raiz = 0;
    for (int i = 63; i >= 0; --i) {
        const uint64_t dos = i >= 32 ? (n.alto >> (2 * i - 64)) & 3 : (n.bajo >> (2 * i)) & 3;
        resto = IzquierdaUno(IzquierdaUno(resto));
        resto.bajo |= dos;
        const U128 prueba{raiz >> 62, (raiz << 2) | 1};
        raiz <<= 1;
        if (MayorOIgual(resto, prueba)) {
            resto = Restar(resto, prueba);
            raiz |= 1;
        }
    }
    // The root's fraction is above one half exactly when the remainder exceeds the root; it is
    // never exactly one half.
    const bool arriba = resto.alto != 0 || resto.bajo > raiz;
    int32_t e = exponente;
    if (arriba && ++raiz == 0) {
        raiz = kBitEntero;
        ++e;
    }
    return X::Con(raiz, static_cast<uint16_t>(e + kSesgo));
}
