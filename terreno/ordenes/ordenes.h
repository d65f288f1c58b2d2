// The command line of ruvek-terreno: its verbs, their options checked in our words, and every
// failure of the line as one line of text with exit status 2.
#pragma once

#include <optional>
#include <string>

#include "fijo/fijo.h"
#include "importar/importar.h"
#include "teselar/teselar.h"

struct OpcionesRevisar {
    std::string malla;
    std::optional<std::string> textoX; // the -x given to ruvek
    bool json = false;
};

struct OpcionesVista {
    std::string malla, salida;
    std::optional<std::string> textoX;
    bool svg = false; // the picture is SVG (from the extension, or --svg)
};

struct Ordenes {
    // "importar", "teselar", "revisar", "vista" or "fijo"; empty when the line ends the run
    std::string verbo;
    OpcionesImportar importar;
    std::optional<std::string> tamano; // importar's or teselar's --tamano as given
    OpcionesTeselar teselar;
    OpcionesRevisar revisar;
    OpcionesVista vista;
    OpcionesFijo fijo;
    // When verbo is empty: what to print on stdout (help, version) or on stderr (the error,
    // one line with the program's prefix), and the exit status.
    std::string salida, error;
    int estado = 0;
    // A bad line of importar --json or teselar --json: its error is given as JSON on stdout too,
    // mensaje without the program's prefix.
    bool jsonDeImportar = false;
    std::string mensaje;
};

// Reads argv. Never throws: a bad line comes back as its error and status 2.
Ordenes LeerOrdenes(int argc, const char* const* argv);

// The picture's format from vista's output extension: o.svg for ".svg" as for --svg; an empty
// text, or why the output is refused (another extension, --svg with ".png"), for exit 2.
std::string FormatoDeVista(OpcionesVista& o);

// Why fijo's output is refused (a name that does not end in .c, or that cannot stand in the
// #include of its table), or an empty text; for exit 2.
std::string SalidaDeFijo(const OpcionesFijo& o);
