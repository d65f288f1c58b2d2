// The heights a game finds in the rows ruvek writes, held cell by cell against the mesh's own
// surface.
#pragma once

#include <cstdint>
#include <vector>

#include "comun/reticula.h"
#include "ruvek/puerta.h"

// What the source file gives a game, row by row, in the order written.
struct FilasEscritas {
    std::vector<int32_t> triangulos; // the triangle whose plane each row holds
    uint32_t declaradas = 0;         // the declaration's row count
    bool cerrado = false;            // the array ends with "};"
};

struct JuicioDeAlturas {
    bool compila = false;           // the file is valid C
    std::vector<uint8_t> mala;      // per lattice cell, row by row: 1 when some height is wrong
    std::vector<double> diferencia; // per cell: the largest height difference (inf: no height)
    double cota = 0;                // the largest tolerance a point was held to
};

// A height may be off by this much at (x, y, z) on a triangle whose unit normal has up
// component b, in cells of side ladoCelda: twice what a right file's 32-bit planes, printed with
// six decimals and evaluated in float, can promise there (see the .cpp).
double ToleranciaDeAltura(double x, double y, double z, double b, double ladoCelda);

// Each cell of the lattice asked, through the example consumer, for its height at points inside
// it, on its edges and at its corners, from the rows as a C compiler reads them from the file;
// each point's answer is held against the mesh's triangle under it and counted for the cell
// whose row the consumer read. A point with no row, no plane, no triangle of the mesh under it
// or a difference beyond ToleranciaDeAltura makes its cell wrong; a file that is not valid C
// makes every cell wrong.
JuicioDeAlturas JuzgarAlturas(const Marco& marco, const std::vector<TrianguloCargado>& triangulos,
                              const FilasEscritas& filas);
