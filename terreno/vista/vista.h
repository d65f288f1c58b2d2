// vista: a top view of a mesh as the tool will order it, with the cells revisar finds wrong.
#pragma once

#include <string>

#include "revisar/revision.h"
#include "vista/lienzo.h"

// The colour of a wrong cell; the height ramp never makes it.
constexpr Color kColorAviso{230, 20, 60};

// The size of the picture of r, in pixels. lineaPropia, where given, stands in the legend in
// place of the line of ruvek's run (for a picture of several meshes: a world of tiles).
struct Tamano {
    int ancho, alto;
    int pixelesCelda; // of one cell's side
    int margen;       // around the map: the map's top-left corner is (margen, margen)
};
Tamano TamanoDeVista(const Revision& r, const std::string& lineaPropia = "");

// Draws the picture of r: heights as a colour ramp with hill shading, the cell grid, the
// walk's order (array rows in the cells, or arrows along the rows of a large grid), wrong
// cells in kColorAviso, and a legend (with lineaPropia as in TamanoDeVista).
void DibujarVista(const Revision& r, Lienzo& lienzo, const std::string& lineaPropia = "");

// revisar's check of ruta, drawn to salida (PNG, or SVG when svg). Throws ErrorTerreno.
// Returns the check's verdict.
bool Vista(const std::string& ruta, const std::string& salida,
           const std::optional<std::string>& textoX, bool svg);
