// The cut of a world's lattice into tiles: whole tiles from the first point, the rest last.
#include "teselar/corte.h"

#include <algorithm>
#include <cstdio>

#include "ruvek/puerta.h"

int MayorTesela() {
    const Capacidades c = CapacidadesDelNucleo();
    int n = 1;
    // A tile of n cells a side has (n + 1)² points and 2n² triangles; the test is for n + 1. With
    // 1024 vertices and 2048 polygons it stops at 31: 1024 points and 1922 triangles.
    while (uint32_t(n + 2) * uint32_t(n + 2) <= c.vertices &&
           2 * uint32_t(n + 1) * uint32_t(n + 1) <= c.poligonos)
        ++n;
    return n;
}

int Particion::CeldasX(int columna) const {
    return std::min(celdasPorTesela, celdasX - columna * celdasPorTesela);
}

int Particion::CeldasZ(int fila) const {
    return std::min(celdasPorTesela, celdasZ - fila * celdasPorTesela);
}

Particion Partir(const Marco& mundo, int celdasPorTesela) {
    Particion p;
    p.celdasPorTesela = celdasPorTesela;
    p.celdasX = mundo.celdasX;
    p.celdasZ = mundo.celdasZ;
    // Rounded up, so a remainder gets a tile of its own: 70 cells by 32 give 3 tiles, and CeldasX
    // leaves 6 for the last.
    p.teselasX = (mundo.celdasX + celdasPorTesela - 1) / celdasPorTesela;
    p.teselasZ = (mundo.celdasZ + celdasPorTesela - 1) / celdasPorTesela;
    return p;
}

Reticula Tesela(const Reticula& mundo, const Particion& p, int fila, int columna) {
    Reticula t;
    t.celdasX = p.CeldasX(columna);
    t.celdasZ = p.CeldasZ(fila);
    t.ladoCelda = mundo.ladoCelda;
    t.alturas.reserve(std::size_t(t.Columnas()) * (t.celdasZ + 1));
    const int i0 = columna * p.celdasPorTesela, k0 = fila * p.celdasPorTesela;
    // Both ends are included, so neighbours repeat their border: with 32 cells a tile, point 32
    // ends one and begins the next.
    for (int k = 0; k <= t.celdasZ; ++k)
        for (int i = 0; i <= t.celdasX; ++i) t.alturas.push_back(mundo.Altura(i0 + i, k0 + k));
    return t;
}

std::string NombreDeTesela(int fila, int columna) {
    char nombre[16];
    std::snprintf(nombre, sizeof nombre, "f%03dc%03d", fila, columna);
    return nombre;
}
