// A height field on a lattice of square cells, and the search for one in a cloud of points.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "comun/caras.h"
#include "comun/error.h"

// A point in the tool's frame: X and Z on the ground, Y up.
struct Punto {
    double x, y, z;
};

// The frame of a lattice of square cells: column i at X = origenX + i * ladoCelda, row k at
// Z = origenZ - k * ladoCelda (from the largest Z down).
struct Marco {
    int celdasX = 0, celdasZ = 0;
    double ladoCelda = 0; // the cells' side
    double origenX = 0, origenZ = 0;

    double X(int i) const { return origenX + i * ladoCelda; }
    double Z(int k) const { return origenZ - k * ladoCelda; }
    // The lattice point within the tolerance of (x, z), if there is one.
    bool PuntoDe(double x, double z, int* i, int* k) const;
};

// (celdasX + 1) x (celdasZ + 1) heights on a frame.
struct Reticula : Marco {
    std::vector<double> alturas;

    int Columnas() const { return celdasX + 1; }
    double& Altura(int i, int k) { return alturas[std::size_t(k) * Columnas() + i]; }
    double Altura(int i, int k) const { return alturas[std::size_t(k) * Columnas() + i]; }
};

// The lattice of a frame with every height 0: level ground, to hold a frame's cells against
// the tool's stages.
Reticula ReticulaLlana(const Marco& marco);

// Points with the faces that join them, in the tool's frame. origen holds each point's
// coordinates as the source file gave them, for the messages.
struct Nube {
    std::vector<Punto> puntos;
    std::vector<Punto> origen;
    Caras caras;
    // The source's units, as the summary names them ("metros (glTF)"); the points are in
    // metres where the file says its units.
    std::string unidades;
    // A refusal the reader found but left for the end, so that the import can name every
    // problem at once (a raster's cells without data, filled meanwhile to go on).
    std::vector<Problema> rechazo;
    // The sum of the file's own vertex normals, in the source's axes, where it has them.
    bool conNormales = false;
    Punto sumaDeNormales{0, 0, 0};
    // The source's objects by name, where it has them, and each face's object.
    std::vector<std::string> piezas;
    std::vector<uint32_t> piezaDeCara;
    // A heightmap's lattice, read in the child as the clouds are (empty for any other source).
    Reticula rejilla;
    // What was read, for the summary ("ráster de GDAL (GTiff), ..."), and the reading's
    // warnings, for after it, each with its way forward.
    std::string descripcion;
    std::vector<Problema> avisos;
};

// The cloud with each position once: the model library repeats a vertex for every face that
// uses it in some formats (OBJ, glTF), millions of copies on a large terrain. The faces are
// remapped, their objects kept.
Nube SinRepetidos(const Nube& nube);

// The height of the lattice's own surface at (x, z), clamped to the lattice: each cell split
// along the diagonal the grid order uses, from (x0 + l, z0) to (x0, z0 - l).
double AlturaEnLaReticula(const Reticula& r, double x, double z);

// The points of a lattice of columnas x filas that are not cubierto take the height of the
// nearest one that is, in steps along rows and columns (a breadth-first walk from all of them at
// once); every point is then cubierto. Returns how many were filled.
int RellenarDesdeLosCubiertos(std::vector<double>& alturas, std::vector<bool>& cubierto,
                              int columnas, int filas);

// The frame that most of the ground coordinates stand on: along each axis the longest run of
// coordinate values a whole number of steps apart. Throws ErrorTerreno when they form no
// lattice or its cells are not square.
Marco HallarMarco(const std::vector<double>& xs, const std::vector<double>& zs);

// A lattice point: column i, row k.
struct Esquina {
    int i, k;
    bool operator==(const Esquina&) const = default;
};

// Which half of a cell three lattice points make. The grid order needs every cell split along
// its diagonal from (x0 + l, z0) to (x0, z0 - l): its first half holds the corner (x0, z0),
// its second the corner (x0 + l, z0 - l); a half that holds both of those is one of the other
// diagonal. Ninguna: not three corners of one cell.
enum class Mitad { primera, segunda, otraDiagonal, ninguna };
// *celda gets the cell's corner (x0, z0) unless the result is ninguna.
Mitad MitadDe(const Esquina (&e)[3], Esquina* celda);

// What the search saw in the source's faces.
struct Ajuste {
    int celdasCambiadas = 0;       // cells the source split along the other diagonal
    double mayorDiferencia = 0;    // largest height difference inside one of them
    int triangulosDegenerados = 0; // faces with two corners at one lattice point, ignored
    int puntosFundidos = 0;        // points merged with another at the same lattice point
};

// A point may lie this far from its lattice point, as a share of the cell side.
constexpr double kToleranciaReticula = 0.01;

// The lattice that the points stand on, with their heights. Throws ErrorTerreno naming the
// first point off the lattice, a missing lattice point, two heights at one point, cells that
// are not square, or a cell no face covers.
Reticula AjustarReticula(const Nube& nube, Ajuste& ajuste);
