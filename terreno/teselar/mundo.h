// revisar and vista over a world of tiles: every tile's mesh checked as revisar checks one, the
// tiles held to the cut teselar makes and their borders to the same points on both sides, and
// one picture of the whole world with its tiles' borders.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "revisar/revision.h"

struct TeselaRevisada {
    int fila = 0, columna = 0;
    std::string nombre;
    Revision revision;
};

struct RevisionDelMundo {
    std::string carpeta;
    int teselasX = 0, teselasZ = 0, celdasPorTesela = 0;
    int celdasX = 0, celdasZ = 0; // the world's, as its tiles add up
    double lado = 0;
    std::vector<TeselaRevisada> teselas; // tile by tile, row by row
    // What is wrong with the world as a whole: a tile missing, tiles that are not the cut of one
    // lattice, a border whose points differ on its two sides.
    std::vector<std::string> problemas;

    bool Correcta() const;
};

// The folder of the world ruta names, where revisar and vista take it as one: a folder, or its
// index NOMBRE.json in it; none for anything else (a mesh).
std::optional<std::string> MundoDe(const std::string& ruta);

// Every tile of the folder (its f000c000.ply ...), on as many threads as the machine has. Throws
// ErrorTerreno when the folder holds no tile.
RevisionDelMundo RevisarMundo(const std::string& carpeta);

// The findings as text lines ending in the verdict, and as one JSON document.
std::string InformeDelMundo(const RevisionDelMundo& r);
std::string InformeDelMundoJson(const RevisionDelMundo& r);

// The world's check drawn as vista draws a mesh, the tiles' borders over it, to salida (PNG, or
// SVG with svg). A world over 2048 cells a side is drawn a point every few. Returns the verdict.
bool VistaDelMundo(const std::string& carpeta, const std::string& salida, bool svg);
