// A mesh file run through the tool's own stages, silently: loader, centroids, planes, ordering.
#pragma once

#include <optional>
#include <string>

// What the tool's run would have said up to the walk.
struct CargaNucleo {
    bool abierto = false;    // the file could be opened as the tool opens it
    bool contadores = false; // the four block markers found
    bool vertices = false, normales = false, poligonos = false;
    std::string excedida;      // the first count above its capacity, in the tool's words
    bool ladoDado = false;     // the side came from -x
    bool ladoExcesivo = false; // a -x side above the tables, which the tool refuses
};

// Loads ruta into the surface tables as ruvek does, with the side of -x (its text, converted as
// the tool converts it) or the tool's estimate, through OrdenarMedias. The console stays
// silent. The tables hold the result until the next call.
CargaNucleo CargarConElNucleo(const std::string& ruta, const std::optional<std::string>& textoLado);

// True when the walk can run: the counts were read and fit, and the side fits the tables.
bool PuedeRecorrer(const CargaNucleo& carga);
