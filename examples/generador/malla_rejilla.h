// Height-field meshes in the tool's input format, written as a terrain exporter writes them.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>

struct Rejilla {
    int celdasX = 2, celdasZ = 2;        // cells across X and along -Z
    double lado = 10.0;                  // cell side
    double origenX = 0.0, origenZ = 0.0; // the corner of the first cell, the largest Z
    // Height of the ground at (x, z); flat at 0 unless given.
    std::function<double(double, double)> altura = [](double, double) { return 0.0; };
    int normales = -1;    // normals written; -1: one per triangle
    unsigned barajar = 0; // non-zero: the polygon lines in an order shuffled by this seed
    // Faults on purpose, for the checks of the grid order: cells (row, column) split along
    // the other diagonal, and cells left without triangles.
    std::set<std::pair<int, int>> otraDiagonal, huecos;
};

// Vertices row by row from Z = origenZ down, X from origenX up; every cell split into the
// triangles (x0, z0), (x0 + l, z0), (x0, z0 - l) and (x0 + l, z0), (x0 + l, z0 - l),
// (x0, z0 - l); cells row by row, X ascending. Each triangle has the upward unit normal of
// its own plane. A cell of otraDiagonal is split into (x0, z0), (x0 + l, z0), (x0 + l, z0 - l)
// and (x0, z0), (x0 + l, z0 - l), (x0, z0 - l); a cell of huecos has no triangles.
std::string MallaRejilla(const Rejilla& rejilla);

// A number as the exporter writes it: nine significant digits, so that a float reads back
// as itself, and never "-0".
std::string Numero(double v);

// Named terrains of the examples and tests: "plano", "pendiente", "relieve".
std::function<double(double, double)> Terreno(const std::string& nombre);
