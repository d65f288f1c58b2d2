// Surface analysis: every triangle's centroid and plane, and the figures of the grid.
#pragma once

#include <cstdint>

#include "console/extendido/extendido.h"

// For every polygon: the integer centroid X and Z in aMediasX, aMediasZ and aPlanos, and the
// plane A, B, C (the normal as loaded) and D (through the first vertex) in aPlanos.
void CalcularCoeficientes();

// The grid side, in triangles across, of a square grid of nPoligonos triangles.
int32_t EstimarLado();
// The X distance between the first two vertices of polygon 0.
Extendido LongitudLado();
// The mean height of the nVertices vertices; 0 when there are none.
Extendido AlturaMedia();
