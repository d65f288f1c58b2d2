// Static storage of the surface tables, zeroed at program start.
#include "tables/tablas.h"

#include <algorithm>
#include <iterator>

#include "console/plataforma.h"
#include "console/sistema/sistema.h"

// The tables in one block, the surface's largest first and the index's behind them, starting
// where a large page of the host starts: a run on a full mesh touches nearly all of them, so
// the large pages wholly inside the block (two on Linux) can be given to it at no cost in
// memory. The block's size is its own:
// rounded up to a whole large page, the rest would be resident and never used.
struct Tablas {
    Plano planos[MAX_POLIGONOS];
    Poligono poligonos[MAX_POLIGONOS];
    Normal normales[MAX_NORMALES];
    Vertice vertices[MAX_VERTICES];
    int32_t mediasX[MAX_POLIGONOS + 1];
    int32_t mediasZ[MAX_POLIGONOS + 1];
    // Behind them, the index's: with them a full mesh fills the second large page too, which
    // would otherwise be small pages, each a fault of its own (500 of them on a full mesh).
    // The index finds a triangle by its place either in the triangles sorted by place or, on a
    // grid of few enough places, straight in a table of places: one or the other, never both.
    union {
        uint64_t orden[2][MAX_POLIGONOS];
        int32_t trianguloDeLugar[MAX_LUGARES];
    };
    uint32_t lugares[MAX_POLIGONOS];
};
alignas(RUVEK_PAGINA_GRANDE > 0 ? RUVEK_PAGINA_GRANDE : alignof(Tablas)) static Tablas tablas;

Vertice (&aVertices)[MAX_VERTICES] = tablas.vertices;
Normal (&aNormales)[MAX_NORMALES] = tablas.normales;
Poligono (&aPoligonos)[MAX_POLIGONOS] = tablas.poligonos;
Plano (&aPlanos)[MAX_POLIGONOS] = tablas.planos;
int32_t (&aMediasX)[MAX_POLIGONOS + 1] = tablas.mediasX;
int32_t (&aMediasZ)[MAX_POLIGONOS + 1] = tablas.mediasZ;
uint64_t (&aOrden)[MAX_POLIGONOS] = tablas.orden[0];
uint64_t (&aOrdenAuxiliar)[MAX_POLIGONOS] = tablas.orden[1];
int32_t (&aTrianguloDeLugar)[MAX_LUGARES] = tablas.trianguloDeLugar;
uint32_t (&aLugar)[MAX_POLIGONOS] = tablas.lugares;

uint32_t nVertices;
uint32_t nNormales;
uint32_t nPoligonos;
int32_t nMediasX;
int32_t nLado;
int32_t nErrores;

ArchivoTexto* pEntrada;
const char* szSalida;
bool bVerbose;

static const Vertice kVerticeCero{};
static const Normal kNormalCero{};

const Vertice& VerticeDe(uint32_t indice) {
    return indice < MAX_VERTICES ? aVertices[indice] : kVerticeCero;
}

const Normal& NormalDe(uint32_t indice) {
    return indice < MAX_NORMALES ? aNormales[indice] : kNormalCero;
}

void PrepararTablas() {
    // A large page is resident whole: offered only where the mesh fills more than half the
    // polygon table, so that a small mesh keeps its small memory.
    if (nPoligonos > MAX_POLIGONOS / 2) PaginasGrandes(&tablas, sizeof tablas);
}

void ReiniciarTablas() {
    std::fill(std::begin(aVertices), std::end(aVertices), Vertice{});
    std::fill(std::begin(aNormales), std::end(aNormales), Normal{});
    std::fill(std::begin(aPoligonos), std::end(aPoligonos), Poligono{});
    std::fill(std::begin(aPlanos), std::end(aPlanos), Plano{});
    std::fill(std::begin(aMediasX), std::end(aMediasX), 0);
    std::fill(std::begin(aMediasZ), std::end(aMediasZ), 0);
    nVertices = nNormales = nPoligonos = 0;
    nMediasX = nLado = nErrores = 0;
    pEntrada = nullptr;
    szSalida = nullptr;
    bVerbose = false;
}
