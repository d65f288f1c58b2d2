// Mesh files for the tests, written as a height-field exporter writes them.
#pragma once

#include <functional>
#include <string>

struct Rejilla {
    int celdasX = 2, celdasZ = 2;  // cells across X and along -Z
    double lado = 10.0;            // cell side
    // Height of the ground at (x, z); flat at 0 unless given.
    std::function<double(double, double)> altura = [](double, double) { return 0.0; };
    int normales = -1;             // normals written; -1: one per triangle
};

// Vertices row by row from Z = 0 down to -celdasZ·lado, X from 0; every cell split into the
// triangles (x0, z0), (x0 + l, z0), (x0, z0 - l) and (x0 + l, z0), (x0 + l, z0 - l),
// (x0, z0 - l); cells row by row, X ascending. Each triangle's own normal, as its plane gives.
std::string MallaRejilla(const Rejilla& rejilla);
