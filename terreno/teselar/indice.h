// The index of a world of tiles: a C header and source for the game (the frame, every tile's
// file, size and huella, and every tile's table for a game that links them all), and the same
// as JSON for programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "comun/reticula.h"
#include "teselar/bloque.h"
#include "teselar/corte.h"
#include "teselar/tablas.h"

struct TeselaEscrita {
    int fila = 0, columna = 0, celdasX = 0, celdasZ = 0;
    std::size_t bytes = 0; // of its file
    uint32_t huella = 0;
};

struct Mundo {
    std::string nombre = "mundo"; // the prefix of the index's files and of every C name
    ClaseDeTabla clase = ClaseDeTabla::flotante;
    Marco marco; // the world's lattice
    Particion particion;
    int fraccion = 12; // an integer world's
    double unidad = 1;
    std::vector<TeselaEscrita> teselas; // tile by tile, row by row
};

// The names of tile nombre's table and grid, declared in the index's header.
Simbolos SimbolosDe(const Mundo& m, const std::string& nombre);

// NOMBRE.h, NOMBRE.c and NOMBRE_tablas.c.
std::string CabeceraDelIndice(const Mundo& m);
std::string FuenteDelIndice(const Mundo& m);
std::string FuenteDeTablas(const Mundo& m);

// The index's JSON object's members, each on a line of its own indented by two blanks, without
// the braces and the last line's end: NOMBRE.json holds them alone, teselar --json with the
// run's state.
std::string MiembrosJson(const Mundo& m);

// The bytes of the largest tile's file.
std::size_t MayorTeselaEscrita(const Mundo& m);

// The world's frame in units of 2^-fraccion, as an integer world's index holds it.
struct MarcoFijo {
    long long origenX, origenZ, lado;
};
MarcoFijo MarcoFijoDe(const Mundo& m);
