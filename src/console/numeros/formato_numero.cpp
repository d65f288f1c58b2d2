// Fixed-point and integer text of numbers, exact and without the C library's locale.
#include "console/numeros/formato_numero.h"

#include <bit>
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

static const char kPares[] = "00010203040506070809101112131415161718192021222324252627282930313233"
                             "34353637383940414243444546474849505152535455565758596061626364656667"
                             "6869707172737475767778798081828384858687888990919293949596979899";

static uint32_t Par(uint32_t v) {
    uint16_t par;
    std::memcpy(&par, kPares + 2 * v, 2);
    return par;
}

// The digits of v, from 10 to 9999, with no branch on their count (D's follows no pattern):
// four digits written at once, the leading zeros shifted out first. Four bytes are written
// whatever the count: what follows the digits is written over the rest.
static int CuatroCifras(uint32_t v, char* destino) {
    const int ceros = static_cast<int>(v < 1000) + static_cast<int>(v < 100);
    if constexpr (std::endian::native == std::endian::little) {
        const uint32_t cifras = (Par(v / 100) | Par(v % 100) << 16) >> (8 * ceros);
        std::memcpy(destino, &cifras, 4);
    } else {
        char cifras[4];
        std::memcpy(cifras, kPares + 2 * (v / 100), 2);
        std::memcpy(cifras + 2, kPares + 2 * (v % 100), 2);
        std::memcpy(destino, cifras + ceros, 4 - ceros);
    }
    return 4 - ceros;
}

// The text of a magnitude already rounded to millionths, with the sign when it is negativo.
static int TextoMillonesimas(uint64_t millonesimas, bool negativo, char* destino) {
    // All digits 0: no sign.
    destino[0] = '-';
    int n = static_cast<int>(negativo & (millonesimas != 0));
    const uint64_t entero = millonesimas / 1000000;
    // Most coefficients lie between -10 and 10: one integer digit. D is mostly of two to four.
    if (entero < 10)
        destino[n++] = static_cast<char>('0' + entero);
    else if (entero < 10000)
        n += CuatroCifras(static_cast<uint32_t>(entero), destino + n);
    else
        n = static_cast<int>(std::to_chars(destino + n, destino + kMaxTextoReal, entero).ptr -
                             destino);
    destino[n++] = '.';
    // The six decimals two at a time: their value in ten-thousandths as a fixed-point number
    // with 32 fraction bits (429497 is 2^32 / 10^4 rounded up, exact for every value below
    // 10^6, as checked for all of them), each pair the integer part of it and of the fraction
    // times 100, twice.
    const auto decimales = static_cast<uint32_t>(millonesimas - entero * 1000000);
    const uint64_t fijo = uint64_t{decimales} * 429497u;
    const uint64_t fijo2 = (fijo & 0xFFFFFFFFu) * 100u, fijo3 = (fijo2 & 0xFFFFFFFFu) * 100u;
    std::memcpy(destino + n, kPares + 2 * (fijo >> 32), 2);
    std::memcpy(destino + n + 2, kPares + 2 * (fijo2 >> 32), 2);
    std::memcpy(destino + n + 4, kPares + 2 * (fijo3 >> 32), 2);
    return n + 6;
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
    return TextoMillonesimas(magnitud, std::signbit(valor), destino);
}

int TextoFloat(float valor, char* destino) {
    uint32_t bits;
    std::memcpy(&bits, &valor, 4);
    const uint32_t campo = (bits >> 23) & 0xFFu;
    // 2^32 and beyond, infinities and NaN: the general text.
    if (campo >= 127 + 32) return TextoReal(static_cast<double>(valor), destino);
    // The magnitude is significando × 2^exponente; times 10^6 it is below 2^44 × 2^8, exact in
    // 64 bits, and rounding it to an integer, halves to even, is a shift.
    const uint64_t significando = (bits & 0x7FFFFFu) | (uint64_t{campo != 0} << 23);
    const int exponente = static_cast<int>(campo) - 150 + static_cast<int>(campo == 0);
    const uint64_t producto = significando * 1000000u;
    uint64_t millonesimas;
    if (exponente >= 0) {
        millonesimas = producto << exponente;
    } else {
        // Beyond 44 places every bit is shifted out and the rest is below the half.
        const int k = -exponente < 63 ? -exponente : 63;
        millonesimas = producto >> k;
        const uint64_t resto = producto & ((uint64_t{1} << k) - 1), mitad = uint64_t{1} << (k - 1);
        millonesimas += static_cast<uint64_t>(resto > mitad) | ((resto == mitad) & millonesimas);
    }
    return TextoMillonesimas(millonesimas, (bits >> 31) != 0, destino);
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
