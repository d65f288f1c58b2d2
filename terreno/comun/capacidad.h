// The tool's tables against a lattice's cells: whether they fit, and the most cells that do.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "comun/reticula.h"

// The vertices and triangles of a lattice of celdasX x celdasZ cells, two triangles a cell.
int64_t VerticesDe(int64_t celdasX, int64_t celdasZ);
int64_t TriangulosDe(int64_t celdasX, int64_t celdasZ);

// Whether the tables take such a lattice (30000 vertices, 50000 triangles).
bool Cabe(int64_t celdasX, int64_t celdasZ);
bool Cabe(const Marco& m);

// What the tables hold, as the messages say it: "30000 vértices, 50000 triángulos".
std::string LoQueCabe();

// The largest n from desde down to 2 whose lattice celdas(n) (a pair of cell counts, across
// and down) fits the tables; 1 when none does.
template <typename Celdas> int MayorQueCabe(int desde, Celdas celdas) {
    for (int n = desde; n > 1; --n) {
        const auto [x, z] = celdas(n);
        if (Cabe(x, z)) return n;
    }
    return 1;
}

// The cells along a side of the largest square lattice the tables hold.
int LadoDeLaMayorCuadrada();
