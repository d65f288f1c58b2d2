// Whether the tool's grid order finds every cell of a lattice's mesh text at its own rows.
#pragma once

#include <string>

#include "comun/reticula.h"

// The -x text the tool needs for this lattice: none for a square grid, 2 * rows otherwise.
std::string TextoXParaRuvek(const Reticula& r);

// Runs the mesh text of r (TextoDeMalla) through the tool's stages and walk: true when every
// cell's two lookups give its own two triangles, in the order written.
bool OrdenCorrecto(const Reticula& r, const std::string& texto);

// The smallest whole cell side from 1 to 64 at which a uniform scale of r orders right; 0 when
// none does.
int LadoNuevoQueOrdena(const Reticula& r);

// r with its ground coordinates multiplied by suelo and its heights by altura.
Reticula Escalar(const Reticula& r, double suelo, double altura);
