// A lattice turned about the up axis: the turn found from the faces' edges, and undone.
#pragma once

#include <optional>
#include <vector>

#include "comun/reticula.h"

// The turns, in radians, that may bring the faces' edges on the ground back onto the axes:
// the edges of a lattice's cells, and their diagonals, all share one direction modulo 45
// degrees, which gives two candidates 45 degrees apart. Empty when the edges do not share a
// direction, or share the axes' own.
std::vector<double> GirosPosibles(const Nube& nube);

// The points turned by angulo about the up axis (Y): an edge along +X turns toward +Z.
std::vector<Punto> GirarSobreY(const std::vector<Punto>& puntos, double angulo);
