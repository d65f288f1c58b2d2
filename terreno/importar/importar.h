// The verb importar: a terrain from a model file or a heightmap, written as the tool's mesh text.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comun/error.h"
#include "comun/reticula.h"

struct OpcionesImportar {
    std::string entrada, salida;
    std::optional<std::string> arriba; // y, z, +y, -y, +z, -z; found from the data when absent
    std::optional<double> escala;      // a uniform scale of every coordinate
    std::optional<double> ladoNuevo;   // the same scale given as the new cell side (--lado)
    std::optional<double> altura;      // images: the height of the brightest value
    std::optional<int> celdas;         // resample to at most N x N cells
    bool reticulaEntera = false;       // a raster's whole lattice, past the tables (teselar)
    bool leerFuera = false;            // a model's other files read from outside its folder too
    std::optional<std::string> objeto; // a model: only the object of this name
    std::optional<std::pair<int, int>> tamano; // a raw heightmap's samples, across and down
    bool mayorPrimero = false;                 // a raw heightmap's 16-bit byte order
    bool rellenar = false; // a resampled source: lattice points outside it take the edge's height
    // Images and raw maps: the top row at the origin and the rest toward -Z, as before; without
    // it the top row (north, as the picture is shown) lies toward -Z like every other source.
    bool filasHaciaMenosZ = false;
    // A raster larger than the lattice: each sample the mean of its cells ("media") or a cubic
    // kernel's blend of them ("cubico").
    std::string filtro = "media";
    // A surface sampled onto a lattice: where its faces overlap (a fold, an overhang), the
    // highest is kept instead of refusing it.
    bool capaSuperior = false;
    // A lattice turned about the up axis is turned back onto the axes, instead of sampled
    // where it stands.
    bool deshacerGiro = false;
    bool json = false; // the summary, the warnings or the refusal as one JSON object on stdout
};

// The side of an image's cells and the height of its white when not given: cells of 10 units
// keep the integer centroids of neighbouring cells apart everywhere on the grid.
constexpr double kLadoImagen = 10.0;
constexpr double kAlturaImagen = 100.0;

// Reads, checks and writes; prints the summary on stdout. Throws ErrorTerreno, with every
// problem found apart.
void Importar(const OpcionesImportar& opciones);

// The whole lattice of the source as Importar reads, samples and scales it, but past the tables
// (every cell of a raster, unless --celdas) and without writing it: for teselar, which cuts it
// into tables. Throws ErrorTerreno as Importar does; *avisos gets the warnings.
Reticula ImportarEntera(const OpcionesImportar& opciones, std::vector<Problema>* avisos);

// The refusal of importar --json: "rechazado", or "error de uso" for the exit status 2 of a
// bad command line, with its problems and their options.
std::string RechazoJson(const std::vector<Problema>& problemas, int estado);
