// The walk over the grid: the two lookups of every cell, in the order the source file lists them.
#pragma once

#include <cstdint>

#include "ordering/ordenacion.h"
#include "tables/tablas.h"

// One cell of the walk: its row and column index, and the two triangles the lookups gave
// (triangle 0 where a lookup failed).
struct CeldaRecorrida {
    int32_t j, k;
    int32_t primero, segundo;
    bool hallado1, hallado2;
};

// The walk reads aMediasZ up to position nLado, which its storage holds up to MAX_POLIGONOS.
inline bool LadoRecorrible() {
    return nLado <= static_cast<int32_t>(MAX_POLIGONOS);
}

// Row index j and column index k step by two; each cell looks up the triangle on its first
// column and first row, then the one on its second column and second row. Only for a side
// that LadoRecorrible accepts.
template <typename Visita> void RecorrerCeldas(Visita visita) {
    // A lookup failed when it counted an error.
    auto buscar = [](int32_t x, int32_t z, bool* hallado) {
        int32_t antes = nErrores;
        int32_t triangulo = BuscarMedias(x, z);
        *hallado = nErrores == antes;
        return triangulo;
    };
    for (int32_t j = 0; j < nLado; j += 2) {
        for (int32_t k = 0; k < nMediasX; k += 2) {
            CeldaRecorrida c;
            c.j = j;
            c.k = k;
            c.primero = buscar(aMediasX[k], aMediasZ[j], &c.hallado1);
            c.segundo = buscar(aMediasX[k + 1], aMediasZ[j + 1], &c.hallado2);
            visita(c);
        }
    }
}

// The cell whose second row closes the array: row index nLado - 2, column index nMediasX - 2.
inline bool EsUltimaCelda(int32_t j, int32_t k) {
    return j == nLado - 2 && k == nMediasX - 2;
}
