// fijo: the heights of the mesh ruvek orders, as an integer table for a console without a
// floating-point unit, in aABCD's own walk order.
#pragma once

#include <optional>
#include <string>

struct OpcionesFijo {
    std::string malla, salida;         // salida ends in .c; its header goes beside it, in .h
    std::optional<std::string> textoX; // the -x given to ruvek
    int fraccion = 12;                 // fraction bits of every value
    double unidad = 1;                 // world units per mesh unit
    bool compacto = false;             // the compact table, one height per lattice point
    std::optional<std::string> bloque; // the compact table also as the block a game reads
};

// The header's name beside the C source's: "ALTURAS.c" gives "ALTURAS.h". Empty when the
// name does not end in .c, or when its file name cannot stand in an #include line.
std::string CabeceraDe(const std::string& salida);

// Writes the table and its header through the safe writer, and returns the summary line.
// Throws ErrorTerreno (exit 1) when ruvek does not order the mesh right, when the lattice does
// not fall on the table's fixed-point grid, or when a value does not fit its type: the last
// naming the limit and the --fraccion or --unidad that fits.
std::string Fijo(const OpcionesFijo& o);

// The largest difference between a height of the table and the mesh's own surface, in world
// units, for cells of ladoCelda world units with that many fraction bits.
double CotaDeError(double ladoCelda, int fraccion);
