// The grid side, the cell side length and the mean height of the surface.
#include "analysis/analisis.h"

#include <cmath>

#include "tables/tablas.h"

int32_t EstimarLado() {
    uint32_t mitad = nPoligonos / 2;
    int32_t celdas = static_cast<int32_t>(ParteEnteraExtendido(RaizCuadrada(Extendido(mitad))));
    return 2 * celdas;
}

Extendido LongitudLado() {
    const Poligono& primero = aPoligonos[0];
    return ValorAbsoluto(Extendido(VerticeDe(primero.vertice0).x) - VerticeDe(primero.vertice1).x);
}

Extendido AlturaMedia() {
    // Zero vertices have no mean; 0 reads as the flat ground a user would expect.
    if (nVertices == 0) return 0;
    Extendido suma = 0;
    for (uint32_t i = 0; i < nVertices; ++i) suma += aVertices[i].y;
    return suma / nVertices;
}
