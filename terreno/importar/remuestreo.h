// A lattice brought within the tables: capacity, and bilinear resampling to fewer cells.
#pragma once

#include <string>

#include "comun/reticula.h"

// Empty when the lattice fits the tool's tables (30000 vertices, 50000 triangles); otherwise
// what it needs against what fits, in one line.
std::string ExcesoDeCapacidad(const Reticula& r);

// The largest N for which Remuestrear(r, N) fits the tables.
int CeldasQueCaben(const Reticula& r);

// At most n x n cells: when the longer side has more than n cells it gets n, the other side
// the nearest whole number of cells of the same new side, and each new lattice point takes
// the bilinear blend of the four source heights around it. A lattice within n is returned
// as it is.
Reticula Remuestrear(const Reticula& r, int n);

// How far a resampled lattice's surface, two triangles a cell as the game splits it, lies
// from the source lattice's heights at the source's points within it.
struct DiferenciaDeRemuestreo {
    double mayor = 0, media = 0;
    long puntos = 0;
};
DiferenciaDeRemuestreo DiferenciaConLaFuente(const Reticula& fuente, const Reticula& r);
