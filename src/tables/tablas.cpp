// Static storage of the surface tables, zeroed at program start.
#include "tables/tablas.h"

#include <algorithm>
#include <iterator>

Vertice aVertices[MAX_VERTICES];
Normal aNormales[MAX_NORMALES];
Poligono aPoligonos[MAX_POLIGONOS];
Plano aPlanos[MAX_POLIGONOS];
int32_t aMediasX[MAX_POLIGONOS + 1];
int32_t aMediasZ[MAX_POLIGONOS + 1];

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
