// The grid side, the cell side length and the mean height of the surface.
#include "analysis/analisis.h"

#include <cmath>

#include "tables/tablas.h"

int32_t EstimarLado() {
    uint32_t mitad = nPoligonos / 2;
    int32_t celdas = static_cast<int32_t>(std::sqrt(static_cast<Extendido>(mitad)));
    return 2 * celdas;
}

int32_t LadoDeTexto(const char* texto) {
    const char* p = texto;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negativo = (*p == '-');
    if (*p == '+' || *p == '-') ++p;
    // Accumulated as a negative number, so that -2147483648 fits, and clamped at either end.
    int64_t valor = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        valor = valor * 10 - (*p - '0');
        if (valor < INT32_MIN) valor = INT64_C(-2147483649);
    }
    if (!negativo) valor = -valor;
    if (valor > INT32_MAX) return INT32_MAX;
    if (valor < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(valor);
}

Extendido LongitudLado() {
    const Poligono& primero = aPoligonos[0];
    return std::fabs(Extendido(VerticeDe(primero.vertice0).x) - VerticeDe(primero.vertice1).x);
}

Extendido AlturaMedia() {
    // Zero vertices have no mean; 0 reads as the flat ground a user would expect.
    if (nVertices == 0) return 0;
    Extendido suma = 0;
    for (uint32_t i = 0; i < nVertices; ++i) suma += aVertices[i].y;
    return suma / nVertices;
}
