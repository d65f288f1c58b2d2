// The programs teselar runs for each tile, ruvek itself and this program's fijo, and how it runs
// them: in the tile's folder, with no input, keeping what they say at the end.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct Programas {
    std::string ruvek;   // the tool
    std::string terreno; // this program, for its verb fijo
};

// ruvek where dado says (--ruvek), else beside this program, else in the folder above it (this
// project's build), else on the PATH. Throws ErrorTerreno naming where it was looked for.
std::string HallarRuvek(const std::optional<std::string>& dado);

// This program, as the system names it.
std::string EstePrograma();

struct Corrida {
    int estado = -1;     // the exit status, or 128 + the signal that ended it
    std::string final;   // the last bytes of its standard output
    std::string errores; // the first bytes of its standard error
};

// programa with argumentos run in the folder carpeta, its standard input /dev/null. Throws
// ErrorTerreno when it cannot be started.
Corrida Correr(const std::string& programa, const std::vector<std::string>& argumentos,
               const std::string& carpeta);
