// The surface tables: every stage reads and writes the run's data here, by name.
#pragma once

#include <cstdint>

struct ArchivoTexto;

constexpr uint32_t MAX_VERTICES = 30000;
constexpr uint32_t MAX_NORMALES = 50000;
constexpr uint32_t MAX_POLIGONOS = 50000;

struct Vertice {
    float x, y, z;
};

struct Normal {
    float x, y, z;
};

struct Poligono {
    uint32_t vertice0, vertice1, vertice2, normal;
};

struct Plano {
    float mediaX, mediaZ;
    float A, B, C, D;
};

// The tables are one block of static memory (see tablas.cpp); each name is its table.
extern Vertice (&aVertices)[MAX_VERTICES];
extern Normal (&aNormales)[MAX_NORMALES];
extern Poligono (&aPoligonos)[MAX_POLIGONOS];
extern Plano (&aPlanos)[MAX_POLIGONOS];
// One entry beyond the triangles, for the closing 0 when every centroid is distinct.
extern int32_t (&aMediasX)[MAX_POLIGONOS + 1];
extern int32_t (&aMediasZ)[MAX_POLIGONOS + 1];
// The grid index's working tables (see ordering): the triangles sorted by their place and the
// sort's second list, or instead, on a grid of at most MAX_LUGARES places, the first triangle
// of every place; and every triangle's place. Written before they are read by every run, so
// the reset leaves them as they are.
constexpr uint32_t MAX_LUGARES = 4 * MAX_POLIGONOS;
extern uint64_t (&aOrden)[MAX_POLIGONOS];
extern uint64_t (&aOrdenAuxiliar)[MAX_POLIGONOS];
extern int32_t (&aTrianguloDeLugar)[MAX_LUGARES];
extern uint32_t (&aLugar)[MAX_POLIGONOS];

extern uint32_t nVertices;
extern uint32_t nNormales;
extern uint32_t nPoligonos;
extern int32_t nMediasX;
extern int32_t nLado;
extern int32_t nErrores;

extern ArchivoTexto* pEntrada;
extern const char* szSalida;
extern bool bVerbose;

// A polygon may name any 32-bit index; one beyond the table's capacity names no entry and
// reads as the zero entry, like an entry the mesh file never filled.
const Vertice& VerticeDe(uint32_t indice);
const Normal& NormalDe(uint32_t indice);

// Back to the zeroed state of program start, so that a run can follow another in one process.
void ReiniciarTablas();

// Once the counts are read and before the loads: a mesh that fills most of the tables has
// them offered the host's large pages (see the platform's PaginasGrandes).
void PrepararTablas();
