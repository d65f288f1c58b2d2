// Fixed-point and integer text of numbers, exact and without the C library's locale.
#include "console/formato_numero.h"

#include <charconv>
#include <cmath>
#include <cstring>

static int Copiar(const char* texto, char* destino) {
    int longitud = static_cast<int>(std::strlen(texto));
    std::memcpy(destino, texto, longitud);
    return longitud;
}

static bool SoloCeros(const char* texto, int longitud) {
    for (int i = 0; i < longitud; ++i)
        if (texto[i] != '0' && texto[i] != '.') return false;
    return true;
}

int TextoReal(double valor, char* destino) {
    if (std::isnan(valor)) return Copiar("NaN", destino);
    if (std::isinf(valor)) return Copiar(valor < 0 ? "-Inf" : "Inf", destino);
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
