// A tile's table, made by the tool's own programs from the tile's mesh: ruvek's aABCD, or fijo's
// compact integer table; the tile's C file that gives it a name of its own, and the bytes of both
// parts of the tile's file.
#pragma once

#include <string>

#include "comun/reticula.h"
#include "teselar/programas.h"

// The names a tile's C file gives its table and what goes with it, and the header that declares
// them.
struct Simbolos {
    std::string tabla;
    std::string rejilla; // a float tile's RejillaSuelo
    std::string tipo;    // a compact tile's struct, whose size is the tile's own
    std::string cabecera;
};

struct TablaDeTesela {
    std::string rejilla, tabla; // the tile's grid and table as the console holds them
    std::string fuente;         // the tile's C file (NOMBRE.c)
};

// ruvek run in carpeta on the tile's mesh text NOMBRE.ply, writing ruvek/NOMBRE.c, which stays as
// ruvek wrote it: the tile's C file includes it with aABCD renamed. Its rows for the tile's file
// are its printed coefficients as a C compiler reads them. Throws ErrorTerreno when ruvek does not
// end with "creado Ok!".
TablaDeTesela TablaFlotante(const Programas& programas, const std::string& carpeta,
                            const std::string& nombre, const Reticula& tesela, const Simbolos& s);

// The compact integer table of the tile, fijo/NOMBRE.c and .h, as this program's fijo --compacto
// writes it with --fraccion and --unidad, included by the tile's C file with its names changed
// and every name of fijo's header taken back after, so that one translation unit may include
// every tile's C file. Throws ErrorTerreno with fijo's refusal.
TablaDeTesela TablaEntera(const Programas& programas, const std::string& carpeta,
                          const std::string& nombre, const Reticula& tesela, const Simbolos& s,
                          int fraccion, double unidad);

// A float as C source: nine significant digits, a point or an exponent, and the f.
std::string FlotanteEnC(float valor);
