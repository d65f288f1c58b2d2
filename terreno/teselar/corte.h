// A world's lattice cut into tiles that each fit one of the tool's tables and share their border
// points, each tile in a frame of its own.
#pragma once

#include <string>

#include "comun/reticula.h"

// The most cells a side a square tile may have: the largest square grid the tables hold.
int MayorTesela();

// How a world of celdasX x celdasZ cells is cut: tiles of celdasPorTesela cells a side from the
// world's first point, the last of each row and column with what is left.
struct Particion {
    int celdasPorTesela = 0;
    int celdasX = 0, celdasZ = 0; // the world's
    int teselasX = 0, teselasZ = 0;

    int Teselas() const { return teselasX * teselasZ; }
    // The cells across and along of the tile in that column and row.
    int CeldasX(int columna) const;
    int CeldasZ(int fila) const;
};
Particion Partir(const Marco& mundo, int celdasPorTesela);

// The tile in row fila (from the largest Z) and column columna (from the smallest X): the
// world's cells from column columna * n and row fila * n, their heights as they are, its first
// point at (0, 0).
Reticula Tesela(const Reticula& mundo, const Particion& p, int fila, int columna);

// The tile's name in its files: "f003c005" for row 3, column 5; up to 999 tiles a side.
std::string NombreDeTesela(int fila, int columna);
constexpr int kMayoresTeselasPorLado = 1000;
