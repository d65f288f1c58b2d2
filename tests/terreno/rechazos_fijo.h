// The refusals of fijo, with and without --compacto, run one way: each a table's row.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "comun/ejecutar.h"
#include "malla_rejilla.h"

struct Rechazo {
    std::string nombre;
    std::function<void(const Carpeta&)> preparar; // writes m.ply
    // After "fijo [--compacto] m.ply -o alturas.c": "#sin-o" leaves -o out, "#salida NAME" and
    // "#entrada NAME" change those names.
    std::vector<std::string> argumentos;
    std::string mensaje; // the end of the one line it prints
    int estado;
    // What the message proposes, which then works: options to add, or "sin --compacto", the
    // per-triangle table.
    std::vector<std::string> propuesta;
};

// The mesh text of r written as m.ply.
std::function<void(const Carpeta&)> Malla(const Rejilla& r);

// Runs the case with "fijo" and the options delante puts before the mesh: one line with the
// program's prefix ending in its message, its exit status, nothing written and an existing table
// kept; then what it proposes, which must write the table.
void ComprobarRechazo(const Rechazo& c, const std::vector<std::string>& delante);

// A generated terrain of cx x cz cells of lado from (ox, oz), its faces shuffled by barajar, the
// cells of otraDiagonal split the other way.
Rejilla Generada(const std::string& nombre, int cx, int cz, double lado, double ox, double oz,
                 unsigned barajar, std::set<std::pair<int, int>> otraDiagonal = {});
