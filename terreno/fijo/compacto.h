// fijo --compacto: the mesh's lattice as the compact integer table of altura_suelo_compacta.h,
// one height per lattice point; and that table as one block of bytes, as a file holds it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "altura_suelo_compacta.h"
#include "fijo/fijo.h"

// A lattice of heights in the mesh's units: (celdasX + 1) x (celdasZ + 1) points row by row from
// the largest Z, each row from the smallest X, the point of column i and row k at
// (origenX + i * ladoDeCelda, origenZ - k * ladoDeCelda).
struct AlturasDeRejilla {
    int celdasX = 0, celdasZ = 0;
    double origenX = 0, origenZ = 0, ladoDeCelda = 0;
    std::vector<double> alturas;
    // Per cell, in the same order: split along the other diagonal, from (x0, z0) to
    // (x0 + l, z0 - l). Empty where every cell has the grid order's.
    std::vector<bool> otraDiagonal;
    // Where the lattice comes from a mesh: its vertices, each with its lattice point, which must
    // fall on the table's grid of 2^-fraccion units as the frame's points do.
    struct Vertice {
        std::size_t punto;
        float x, y, z;
    };
    std::vector<Vertice> vertices;
};

// The compact table: its header as the consumer reads it, the stored heights and the cells'
// bits (empty where none takes the other diagonal). In blocks, the values are each block's
// (2^potenciaDeBloque + 1)^2 in turn, blocks row by row, and bases holds each block's base.
struct TablaCompacta {
    CabeceraCompacta cabecera{};
    std::vector<uint32_t> valores;
    std::vector<EnteroCompacto> bases;
    std::vector<uint8_t> diagonales;
};

// The table of a lattice with that many fraction bits and world units per mesh unit. Throws
// ErrorTerreno (exit 1) when the lattice misses the table's grid or a value does not fit, naming
// the value, its limit, and the --fraccion or --unidad that fits.
TablaCompacta TablaCompactaDe(const AlturasDeRejilla& rejilla, int fraccion, double unidad);

// The table as one block, its bytes in the order a little-endian CPU (the console's) keeps them
// in memory, cabecera.bytes of them: what a file of a table holds.
std::string BloqueDeLaTabla(const TablaCompacta& tabla);

// The largest difference between a height of the table and the mesh's own surface, in world
// units, for a table whose stored steps are 2^escalon units with that many fraction bits.
double CotaCompacta(int escalon, int fraccion);

// The lattice of a mesh in ruvek's text format, its triangles as ruvek loads them. Throws
// ErrorTerreno when ruvek does not load it or its triangles are not the halves of a lattice's
// cells with one height at each point, naming the per-triangle table as the way for the latter.
AlturasDeRejilla RejillaDeLaMalla(const std::string& malla);

// The macros the table's header defines besides its guard, for a file that includes several
// tables to take back after each.
std::vector<std::string> MacrosDeLaCabecera();

// Writes the compact table and its header through the safe writer, and with --bloque the table
// as one block too, and returns the summary line. -x is refused (exit 2): the table does not
// follow ruvek's walk.
std::string Compacto(const OpcionesFijo& o);
