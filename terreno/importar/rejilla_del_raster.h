// A raster's samples made a lattice of square cells in one step: the cloud of points and faces
// a raster is otherwise read as takes gigabytes at its full resolution, past the tables.
#pragma once

#include <optional>
#include <vector>

#include "comun/reticula.h"

// The samples h, ancho x alto heights north row first and each row from west to east, of cells
// dx wide (east) by dz tall (south), in the tool's frame: X east and Z south of the raster's
// north-west corner, each sample at its cell's centre, so that north lies toward -Z and the
// lattice's first row is the southmost. Cells square within the lattice's tolerance give the
// samples themselves; others give the surface of two triangles a cell, split from north-west
// to south-east, sampled as the import samples any surface that is not a lattice: celdas cells
// along the longer side (about as many points as samples when not given), the other side the
// whole cells of that side that fit, centred.
Reticula ReticulaDelRaster(const std::vector<double>& h, int ancho, int alto, double dx, double dz,
                           std::optional<int> celdas);
