// The surface a mesh stands for, and how close a game's height from aABCD can come to it.
#pragma once

#include <string>
#include <vector>

#include "malla_rejilla.h"

// The height of the grid's surface at (x, z): the vertex heights as the tool reads them
// (32-bit floats), and the plane through the three vertices of the triangle under the point,
// each cell split as MallaRejilla splits it.
double AlturaDeLaMalla(const Rejilla& r, double x, double z);

// What 32-bit planes printed with six decimals can promise at (x, y, z); see the .cpp.
double Tolerancia(double x, double y, double z);

// The coefficients of aABCD in a generated file, as a C compiler reads them: four a row.
std::vector<float> CoeficientesDe(const std::string& textoC);
