// Static storage of the surface tables, zeroed at program start.
#include "tables/tablas.h"

#include <cstring>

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
    std::memset(aVertices, 0, sizeof aVertices);
    std::memset(aNormales, 0, sizeof aNormales);
    std::memset(aPoligonos, 0, sizeof aPoligonos);
    std::memset(aPlanos, 0, sizeof aPlanos);
    std::memset(aMediasX, 0, sizeof aMediasX);
    std::memset(aMediasZ, 0, sizeof aMediasZ);
    nVertices = nNormales = nPoligonos = 0;
    nMediasX = nLado = nErrores = 0;
    pEntrada = nullptr;
    szSalida = nullptr;
    bVerbose = false;
}
