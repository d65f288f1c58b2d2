// The source's axes brought to the tool's: its up axis and which way it points, and the turns.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "comun/reticula.h"

// The source's up axis in its own axes, which way it points, and how the two were told.
struct Arriba {
    char eje = 'y';      // 'y' or 'z'
    int sentido = 1;     // -1: the axis points down
    bool dado = false;   // by --arriba, axis and sign: nothing is found
    bool raster = false; // a raster's heights: its Z, pointing up whichever way its rows run
    std::string como;    // how the axis was told, for the summary: "(hallado en los datos)"
    std::string aviso;   // where the file's normals overrule the faces' winding, what both say
};

// The up axis as --arriba gives it (y, z, +y, -y, +z, -z), a raster's heights, or else the
// axis for which the ground coordinates of the points come nearest a lattice. Its sense is
// found as the points are turned (AlMarcoDeRuvek).
Arriba ArribaDe(const Nube& fuente, const std::optional<std::string>& dado, bool raster);

// A surface that is not a lattice as it stands tells its up axis by its faces: the axis they
// look along the most, area for area, where the axis was found and the faces say another.
// True when arriba changed, and the points are to be turned again.
bool ArribaPorLasCaras(Arriba& arriba, const Nube& fuente);

// The source's points in the tool's frame, Y up. Z-up data turns by a rotation of -90 degrees
// about X: source (x, y, z) becomes (x, z, -y), so source +Y (north) becomes -Z; an up axis
// that points down turns on by 180 degrees about X. Which way it points is found here, into
// arriba: --arriba's sign (none is +), a raster's up, else the faces' winding (as modellers
// wind them, counter-clockwise seen from their front), unless the file's own normals say the
// other way, which arriba.aviso then tells.
std::vector<Punto> AlMarcoDeRuvek(const Nube& fuente, Arriba& arriba);

// How the source's axes became the tool's, for the summary: "Z arriba (hallado en los datos):
// X queda X, Z pasa a Y, Y pasa a -Z (un giro)".
std::string Ejes(const Arriba& arriba);

// The turns, in radians, that may bring the faces' edges on the ground back onto the axes:
// the edges of a lattice's cells, and their diagonals, all share one direction modulo 45
// degrees, which gives two candidates 45 degrees apart. Empty when the edges do not share a
// direction, or share the axes' own.
std::vector<double> GirosPosibles(const Nube& nube);

// The points turned by angulo about the up axis (Y): an edge along +X turns toward +Z.
std::vector<Punto> GirarSobreY(const std::vector<Punto>& puntos, double angulo);
