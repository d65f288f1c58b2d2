// Fixed-point and integer text of numbers, exact and without the C library's locale.
#include "console/numeros/formato_numero.h"

#include <charconv>
#include <cmath>
#include <cstring>

static int PonerTexto(const char* texto, char* destino) {
    int longitud = static_cast<int>(std::strlen(texto));
    std::memcpy(destino, texto, longitud);
    return longitud;
}

static bool SoloCeros(const char* texto, int longitud) {
    for (int i = 0; i < longitud; ++i)
        if (texto[i] != '0' && texto[i] != '.') return false;
    return true;
}

// A float times 10^6 is exact in a double (24 + 14 significant bits), so rounding that product
// to an integer, halves to even, gives the six decimals exactly. Below 2^32 the product stays
// below 2^52, where adding and taking away 2^52 rounds it so. This is the case of nearly every
// coefficient and coordinate the tool prints.
static bool EsFloatPequeno(double valor) {
    return std::fabs(valor) < 4294967296.0 &&
           static_cast<double>(static_cast<float>(valor)) == valor;
}

static int TextoFloatPequeno(double valor, char* destino) {
    const double kRedondeo = 4503599627370496.0; // 2^52
    // On the magnitude, with no branch on the sign (the coefficients' signs follow no pattern):
    // rounding halves to even is the same on either side of zero.
    const uint64_t magnitud =
        static_cast<uint64_t>((std::fabs(valor) * 1e6 + kRedondeo) - kRedondeo);
    // All digits 0: no sign.
    const int negativo = static_cast<int>(std::signbit(valor)) & static_cast<int>(magnitud != 0);
    destino[0] = '-';
    int n = negativo;
    const uint64_t entero = magnitud / 1000000;
    // Most coefficients lie between -10 and 10: one integer digit.
    if (entero < 10)
        destino[n++] = static_cast<char>('0' + entero);
    else
        n = static_cast<int>(std::to_chars(destino + n, destino + kMaxTextoReal, entero).ptr -
                             destino);
    destino[n++] = '.';
    // The six decimals two at a time, each pair worked out on its own.
    static const char kPares[] =
        "00010203040506070809101112131415161718192021222324252627282930313233"
        "34353637383940414243444546474849505152535455565758596061626364656667"
        "6869707172737475767778798081828384858687888990919293949596979899";
    const uint32_t decimales = static_cast<uint32_t>(magnitud - entero * 1000000);
    std::memcpy(destino + n, kPares + 2 * (decimales / 10000), 2);
    std::memcpy(destino + n + 2, kPares + 2 * (decimales / 100 % 100), 2);
    std::memcpy(destino + n + 4, kPares + 2 * (decimales % 100), 2);
    return n + 6;
}

int TextoReal(double valor, char* destino) {
    if (std::isnan(valor)) return PonerTexto("NaN", destino);
    if (std::isinf(valor)) return PonerTexto(valor < 0 ? "-Inf" : "Inf", destino);
    if (EsFloatPequeno(valor)) return TextoFloatPequeno(valor, destino);
    // std::to_chars in fixed format prints the exact binary value rounded to six decimals,
    // halves to even: the same digits as printf's "%f".
    auto fin = std::to_chars(destino, destino + kMaxTextoReal, valor, std::chars_format::fixed, 6);
    int longitud = static_cast<int>(fin.ptr - destino);
    if (destino[0] == '-' && SoloCeros(destino + 1, longitud - 1)) {
        std::memmove(destino, destino + 1, longitud - 1);
        --longitud;
    }
    return longitud;
}

int TextoSinSigno(uint32_t valor, char* destino) {
    return static_cast<int>(std::to_chars(destino, destino + 16, valor).ptr - destino);
}

int TextoEntero(long valor, char* destino) {
    return static_cast<int>(std::to_chars(destino, destino + 24, valor).ptr - destino);
}
