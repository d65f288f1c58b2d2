// The core's door for other programs: a mesh loaded and ordered by the tool's own stages, from a
// file or from memory, and what the tool's walk would write, handed over as values.
//
// One mesh at a time: a load replaces everything of the last one, so a caller keeps what it
// needs before it loads again. The console stays silent throughout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "run/ejecucion.h" // Excedido: the first count above its capacity

// The capacities of the tool's tables.
struct Capacidades {
    uint32_t vertices, normales, poligonos;
};
Capacidades CapacidadesDelNucleo();

// What the run would have said up to the walk.
struct CargaDeMalla {
    bool abierta = false;    // opened as the tool opens its input
    bool contadores = false; // the counts block found
    Excedido exceso = Excedido::ninguno;
    bool vertices = false, normales = false, poligonos = false;           // blocks found
    uint32_t cuentaVertices = 0, cuentaNormales = 0, cuentaPoligonos = 0; // the counts as read
    bool ladoDado = false;   // the side came from a -x text
    int32_t lado = 0;        // the grid side in triangles across (the run's side)
    int32_t columnas = 0;    // distinct centroid X values: the walk's columns
    bool recorrible = false; // the walk can run: counts read and within capacity, side within it

    bool Cargada() const { return contadores && exceso == Excedido::ninguno; }
};

// textoLado: the text of -x after the option, as the tool would take it, or null for the
// tool's estimate.
CargaDeMalla CargarMalla(const std::string& ruta, const char* textoLado);
CargaDeMalla CargarMallaEnMemoria(const std::string& texto, const char* textoLado);

// A triangle of the last load: its vertex indices, its corners as the planes see them (an index
// beyond the table reads as the zero vertex), its plane and integer centroid.
struct TrianguloCargado {
    uint32_t indices[3];
    float esquinas[3][3]; // x, y, z of each corner
    float A, B, C, D;
    float mediaX, mediaZ;
};
TrianguloCargado Triangulo(uint32_t triangulo); // triangulo below the load's nPoligonos

// A vertex of the last load's table as the loader read it (the entries of a line it could not
// read stay zero): x, y, z. vertice below the load's cuentaVertices.
struct VerticeCargado {
    float x, y, z;
};
VerticeCargado VerticeDeLaCarga(uint32_t vertice);

// One array row of the walk: the cell's row index j and column index k (both stepping by two),
// which of its two lookups, the centroid asked, the triangle whose plane the row holds (0 where
// the lookup failed) and whether the row closes the array.
struct FilaRecorrida {
    int32_t j, k;
    int mitad;
    int32_t x, z;
    int32_t triangulo;
    bool hallado;
    bool cierra;
};
// Every row of the walk, in the order written; only after a load whose walk can run.
void RecorrerFilas(const std::function<void(const FilaRecorrida&)>& visita);

// The text behind the first piece of a file that is marca, as the loader finds a block's
// marker and reads on from it, with the tool's text-mode rules applied; none when the file
// cannot be opened or holds no such piece.
std::optional<std::string> TextoTrasLaMarca(const std::string& ruta, const char* marca);

// A coefficient as the source file prints it: six decimals, "Inf", "NaN".
std::string TextoDeCoeficiente(float valor);
