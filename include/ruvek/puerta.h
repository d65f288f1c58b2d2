// The core's door for other programs: a mesh loaded and ordered by the tool's own stages, from a
// file or from memory, and what the tool's walk would write, handed over as one value.
//
// A load copies what the stages leave in the tables into the value it returns, so loads are
// independent: keep as many as you like, from as many threads as you like (loads wait for each
// other). The console stays silent throughout. This header is all a program outside the core
// sees of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The capacities of the tool's tables.
struct Capacidades {
    uint32_t vertices, normales, poligonos;
};
Capacidades CapacidadesDelNucleo();

// A vertex of the table as the loader read it (the entries of a line it could not read stay
// zero).
struct VerticeCargado {
    float x, y, z;
};

// A triangle: its vertex indices, its corners as the planes see them (an index beyond the table
// reads as the zero vertex), its plane and its integer centroid.
struct TrianguloCargado {
    uint32_t indices[3];
    float esquinas[3][3]; // x, y, z of each corner
    float A, B, C, D;
    float mediaX, mediaZ;
};

// One lookup of the walk: the triangle whose plane its array row holds (0 where the lookup
// failed) and whether it found one.
struct BusquedaDelRecorrido {
    int32_t triangulo;
    bool hallado;
};

// One cell of the walk, both its array rows: its row and column (the walk's indices halved) and
// its two lookups, the first half's then the second's.
struct CeldaDelRecorrido {
    int32_t fila, columna;
    BusquedaDelRecorrido busquedas[2];
};

// The centroid a lookup asked for.
struct CentroidePedido {
    int32_t x, z;
};

// Everything the run knows of a mesh up to the walk, and the walk itself.
struct MallaCargada {
    bool abierta = false;    // opened as the tool opens its input
    bool contadores = false; // the counts block found
    // The first count above its capacity in the run's words ("hay 50001 polígonos. Máximo
    // 50000"); empty when every count fits.
    std::string exceso;
    bool vertices = false, normales = false, poligonos = false;           // blocks found
    uint32_t cuentaVertices = 0, cuentaNormales = 0, cuentaPoligonos = 0; // the counts as read
    bool filasDadas = false; // the side came from a -x text
    int32_t filas = 0;       // the grid side in triangles across, the run's -x: rows of the walk
    int32_t columnas = 0;    // distinct centroid X values: the walk's columns
    bool recorrible = false; // the walk can run: counts read and within capacity, side within it

    std::vector<VerticeCargado> tablaDeVertices; // cuentaVertices entries, once loaded
    std::vector<TrianguloCargado> triangulos;    // cuentaPoligonos entries, once loaded
    std::vector<CeldaDelRecorrido> recorrido;    // the walk's cells in the order written
    std::vector<int32_t> mediasX, mediasZ;       // the centroid columns and rows the walk reads

    bool Cargada() const { return contadores && exceso.empty(); }
    // The centroid the given half of a cell asked for.
    CentroidePedido Pedido(const CeldaDelRecorrido& celda, int mitad) const {
        return {mediasX[std::size_t(2 * celda.columna + mitad)],
                mediasZ[std::size_t(2 * celda.fila + mitad)]};
    }
    // Whether the cell's second row closes the array (its last initialiser): the cell on the
    // walk's last row index and last column index, which an odd side never reaches.
    bool CierraElArray(const CeldaDelRecorrido& celda) const {
        return 2 * celda.fila == filas - 2 && 2 * celda.columna == columnas - 2;
    }
};

// textoX: the text of -x after the option, as the tool would take it, or null for the tool's
// estimate.
MallaCargada CargarMalla(const std::string& ruta, const char* textoX);
MallaCargada CargarMallaEnMemoria(const std::string& texto, const char* textoX);

// The text behind the first piece of a file that is marca, as the loader finds a block's
// marker and reads on from it, with the tool's text-mode rules applied; none when the file
// cannot be opened or holds no such piece.
std::optional<std::string> TextoTrasLaMarca(const std::string& ruta, const char* marca);

// A coefficient as the source file prints it: six decimals, "Inf", "NaN".
std::string TextoDeCoeficiente(float valor);
