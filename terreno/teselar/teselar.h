// teselar: a terrain of any size, imported whole, cut into tiles that each fit one of the tool's
// tables and share their border points, each tile's mesh, table and file, and the world's index.
#pragma once

#include <optional>
#include <string>

#include "importar/importar.h"

struct OpcionesTeselar {
    OpcionesImportar importar; // the source and how it is read (its salida unused)
    std::string carpeta;       // the world's folder
    int celdasPorTesela = 0;   // cells a side of a tile; the tables' largest when 0
    bool fijo = false;         // integer tables (fijo's) instead of ruvek's aABCD
    int fraccion = 12;         // fijo's --fraccion and --unidad
    double unidad = 1;
    std::string nombre = "mundo";     // the index's files and the prefix of the C names
    std::optional<std::string> ruvek; // the tool, where it is not found by itself
    bool json = false;                // the summary as one JSON object on stdout
};

// A C name of lower-case letters, digits and '_' that does not start with a digit, up to 32
// characters: what --nombre takes.
bool NombreDeMundoValido(const std::string& nombre);

// Imports the source whole, cuts it, and writes the world's folder in one go; prints the summary
// (or its JSON) and the import's warnings. Throws ErrorTerreno: the import's refusal, a tile that
// ruvek would not order right or whose table cannot be, a folder that cannot take the world, or
// a signal (exit 128 + the signal).
void Teselar(const OpcionesTeselar& opciones);
