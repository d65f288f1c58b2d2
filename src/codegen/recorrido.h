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

// Row index j and column index k step by two; each cell looks up the triangle on its first
// column and first row, then the one on its second column and second row. The caller must
// have checked that nLado stays within the storage of aMediasZ (MAX_POLIGONOS).
template <typename Visita> void RecorrerCeldas(Visita visita) {
    for (int32_t j = 0; j < nLado; j += 2) {
        for (int32_t k = 0; k < nMediasX; k += 2) {
            CeldaRecorrida c;
            c.j = j;
            c.k = k;
            int32_t antes = nErrores;
            c.primero = BuscarMedias(aMediasX[k], aMediasZ[j]);
            c.hallado1 = nErrores == antes;
            c.segundo = BuscarMedias(aMediasX[k + 1], aMediasZ[j + 1]);
            c.hallado2 = nErrores == antes + (c.hallado1 ? 0 : 1);
            visita(c);
        }
    }
}

// The cell whose second row closes the array: row index nLado - 2, column index nMediasX - 2.
inline bool EsUltimaCelda(int32_t j, int32_t k) {
    return j == nLado - 2 && k == nMediasX - 2;
}
