// Height-field meshes in the tool's input format, written as a terrain exporter writes them.
#pragma once

#include <functional>
#include <string>

struct Rejilla {
    int celdasX = 2, celdasZ = 2;        // cells across X and along -Z
    double lado = 10.0;                  // cell side
    double origenX = 0.0, origenZ = 0.0; // the corner of the first cell, the largest Z
    // Height of the ground at (x, z); flat at 0 unless given.
    std::function<double(double, double)> altura = [](double, double) { return 0.0; };
    int normales = -1;    // normals written; -1: one per triangle
    unsigned barajar = 0; // non-zero: the polygon lines in an order shuffled by this seed
};

// Vertices row by row from Z = origenZ down, X from origenX up; every cell split into the
// triangles (x0, z0), (x0 + l, z0), (x0, z0 - l) and (x0 + l, z0), (x0 + l, z0 - l),
// (x0, z0 - l); cells row by row, X ascending. Each triangle has the upward unit normal of
// its own plane.
std::string MallaRejilla(const Rejilla& rejilla);

// Named terrains of the examples and tests: "plano", "pendiente", "relieve".
std::function<double(double, double)> Terreno(const std::string& nombre);
