// A lattice written as the tool's mesh text file, in the layout the grid order needs, and
// the companion's one way of writing a file.
#pragma once

#include <string>

#include "comun/reticula.h"

// Vertices row by row from the largest Z down, X ascending; every cell split along its diagonal
// from (x0 + l, z0) to (x0, z0 - l) into the triangles (x0, z0), (x0 + l, z0), (x0, z0 - l) and
// (x0 + l, z0), (x0 + l, z0 - l), (x0, z0 - l), cells in grid order, so that triangle
// 2 * (r * celdasX + q) + h is row 2 * (r * celdasX + q) + h of the array. One upward unit
// normal per triangle, from the coordinates as the tool reads them back.
std::string TextoDeMalla(const Reticula& reticula);
