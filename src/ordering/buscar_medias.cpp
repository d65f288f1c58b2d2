// Lookup of a triangle by its integer centroid, through the triangles sorted by their place on
// the grid of their distinct centroids.
#include <algorithm>
#include <cstring>
#include <utility>

#include "console/plataforma.h"
#include "console/texto/salida.h"
#include "ordering/ordenacion.h"
#include "tables/tablas.h"

// The index: the distinct centroid X of aPlanos (the columns) and Z (the rows), as float keys
// ascending; every triangle's place, row × nColumnas + column; the triangles sorted by place,
// the place in the high 32 bits and the triangle in the low ones, so that the lowest triangle
// of a place comes first. The walk asks each row's places in ascending order: each row keeps
// where its last lookup stopped, and the sorted triangles are read in order. A grid of at most
// MAX_LUGARES places (a lattice has twice as many places as triangles) needs no sort: the
// first triangle of every place is kept in a table of places. The sorted triangles (aOrden),
// the table of places and the places (aLugar) are the surface tables' block's.
static uint32_t aClavesColumna[MAX_POLIGONOS], aClavesFila[MAX_POLIGONOS];
static uint32_t nColumnas, nFilas;
static bool bPorTablaDeLugares;
static uint32_t aInicioFila[MAX_POLIGONOS + 1], aCursorFila[MAX_POLIGONOS];
// The last two ranks found on each axis: the walk asks the next column, and two rows in turn.
static uint32_t aPistaColumna[2], aPistaFila[2];

// A float as an unsigned key in the order of its value; both zeros give the key of +0, since
// they are equal. A centroid that is not a number gets a key that no lookup asks for.
static inline uint32_t ClaveFloat(float valor) {
    valor += 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &valor, 4);
    return (bits & 0x80000000u) != 0 ? ~bits : bits ^ 0x80000000u;
}

static inline uint32_t Clave(uint64_t entrada) {
    return static_cast<uint32_t>(entrada >> 32);
}

static inline int32_t Triangulo(uint64_t entrada) {
    return static_cast<int32_t>(entrada & 0xFFFFFFFFu);
}

// A least-significant-digit radix sort of n entries by their high 32 bits, three digits of 11
// bits counted in one pass; a digit that all entries share costs no move. Stable, so entries of
// one key keep the ascending order of their triangles.
static void OrdenarPorClave(uint64_t* lista, uint32_t n) {
    constexpr int kBits = 11, kDigitos = 3;
    constexpr uint32_t kCubetas = 1u << kBits;
    static uint32_t cuenta[kDigitos][kCubetas];
    if (n == 0) return;
    std::memset(cuenta, 0, sizeof cuenta);
    for (uint32_t i = 0; i < n; ++i)
        for (int d = 0; d < kDigitos; ++d)
            ++cuenta[d][(Clave(lista[i]) >> (kBits * d)) & (kCubetas - 1)];
    uint64_t* origen = lista;
    uint64_t* destino = aOrdenAuxiliar;
    for (int d = 0; d < kDigitos; ++d) {
        const int desplazamiento = kBits * d;
        uint32_t* c = cuenta[d];
        if (c[(Clave(origen[0]) >> desplazamiento) & (kCubetas - 1)] == n) continue;
        uint32_t inicio = 0;
        for (uint32_t k = 0; k < kCubetas; ++k) {
            uint32_t cuantos = c[k];
            c[k] = inicio;
            inicio += cuantos;
        }
        for (uint32_t i = 0; i < n; ++i)
            destino[c[(Clave(origen[i]) >> desplazamiento) & (kCubetas - 1)]++] = origen[i];
        std::swap(origen, destino);
    }
    if (origen != lista) std::memcpy(lista, origen, n * sizeof *lista);
}

// Ranks told by a table indexed by the value, where every centroid of an axis is an integer and
// their span is below this (a lattice's are): no sort is needed for them.
constexpr int64_t kTramoDirecto = 1 << 16;
static uint16_t aRangoDeValor[kTramoDirecto];

// Whether the float holds an integer of the 32-bit range, as every centroid does.
static inline bool EsEnteroDe32(float v) {
    return v >= -2147483648.0f && v < 2147483648.0f &&
           v == static_cast<float>(static_cast<int32_t>(v));
}

// One coordinate of a Plano, the axis that the ranks are taken along.
using EjeDePlano = float Plano::*;

// The ranks of one axis through aRangoDeValor, the same keys and ranks as the sort gives, when
// its centroids are integers of a short span; false, with nothing written, otherwise.
static bool RangosDirectos(EjeDePlano eje, uint32_t* claves, uint32_t escala, uint32_t* porRango,
                           uint32_t* distintas) {
    const uint32_t n = nPoligonos;
    if (n == 0) return false;
    int32_t menor = INT32_MAX, mayor = INT32_MIN;
    for (uint32_t i = 0; i < n; ++i) {
        const float v = aPlanos[i].*eje;
        if (!EsEnteroDe32(v)) return false;
        menor = std::min(menor, static_cast<int32_t>(v));
        mayor = std::max(mayor, static_cast<int32_t>(v));
    }
    if (int64_t{mayor} - menor >= kTramoDirecto) return false;
    const auto tramo = static_cast<uint32_t>(int64_t{mayor} - menor + 1);
    std::memset(aRangoDeValor, 0, tramo * sizeof *aRangoDeValor);
    for (uint32_t i = 0; i < n; ++i)
        aRangoDeValor[static_cast<int32_t>(aPlanos[i].*eje) - menor] = 1;
    // Each value present gets its rank in place of its mark.
    uint32_t d = 0;
    for (uint32_t t = 0; t < tramo; ++t) {
        if (aRangoDeValor[t] == 0) continue;
        claves[d] = ClaveFloat(static_cast<float>(int64_t{menor} + t));
        if (porRango != nullptr) porRango[d] = 0;
        aRangoDeValor[t] = static_cast<uint16_t>(d++);
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t rango = aRangoDeValor[static_cast<int32_t>(aPlanos[i].*eje) - menor];
        aLugar[i] += rango * escala;
        if (porRango != nullptr) ++porRango[rango];
    }
    *distintas = d;
    return true;
}

// The distinct keys of one axis into claves, ascending; adds every triangle's rank among them,
// times escala, to aLugar. Returns how many distinct keys there are.
static uint32_t Rangos(EjeDePlano eje, uint32_t* claves, uint32_t escala, uint32_t* porRango) {
    uint32_t distintas = 0;
    if (RangosDirectos(eje, claves, escala, porRango, &distintas)) return distintas;
    const uint32_t n = nPoligonos;
    for (uint32_t i = 0; i < n; ++i) aOrden[i] = uint64_t{ClaveFloat(aPlanos[i].*eje)} << 32 | i;
    OrdenarPorClave(aOrden, n);
    for (uint32_t j = 0; j < n; ++j) {
        const uint32_t clave = Clave(aOrden[j]);
        if (distintas == 0 || clave != claves[distintas - 1]) {
            if (porRango != nullptr) porRango[distintas] = 0;
            claves[distintas++] = clave;
        }
        aLugar[Triangulo(aOrden[j])] += (distintas - 1) * escala;
        if (porRango != nullptr) ++porRango[distintas - 1];
    }
    return distintas;
}

// Every place's first triangle, -1 for none: the triangles from the last to the first, so
// that the lowest of a place is the one left.
static void IndexarPorTablaDeLugares() {
    std::fill(aTrianguloDeLugar, aTrianguloDeLugar + nFilas * nColumnas, -1);
    for (uint32_t i = nPoligonos; i-- > 0;) aTrianguloDeLugar[aLugar[i]] = static_cast<int32_t>(i);
}

void VaciarIndice() {
    nColumnas = nFilas = 0;
    bPorTablaDeLugares = false;
    aInicioFila[0] = 0;
}

void IndexarPlanos() {
    const uint32_t n = nPoligonos;
    std::memset(aLugar, 0, n * sizeof *aLugar);
    nColumnas = Rangos(&Plano::mediaX, aClavesColumna, 1, nullptr);
    // The rows' sizes are counted in aInicioFila, one entry on, and summed into their starts.
    nFilas = Rangos(&Plano::mediaZ, aClavesFila, nColumnas, aInicioFila + 1);
    aPistaColumna[0] = aPistaColumna[1] = aPistaFila[0] = aPistaFila[1] = 0;
    bPorTablaDeLugares = uint64_t{nFilas} * nColumnas <= MAX_LUGARES;
    if (bPorTablaDeLugares) {
        IndexarPorTablaDeLugares();
        return;
    }
    aInicioFila[0] = 0;
    for (uint32_t r = 0; r < nFilas; ++r) {
        aInicioFila[r + 1] += aInicioFila[r];
        aCursorFila[r] = aInicioFila[r];
    }
    for (uint32_t i = 0; i < n; ++i) aOrden[i] = uint64_t{aLugar[i]} << 32 | i;
    OrdenarPorClave(aOrden, n);
}

// The rank of clave among the n keys, tried first at and behind the last two ranks found.
static bool Rango(const uint32_t* claves, uint32_t n, uint32_t clave, uint32_t* pistas,
                  uint32_t* rango) {
    for (int k = 0; k < 2; ++k) {
        for (uint32_t r = pistas[k]; r < n && r <= pistas[k] + 1; ++r) {
            if (claves[r] != clave) continue;
            if (r != pistas[0]) {
                pistas[1] = pistas[0];
                pistas[0] = r;
            }
            *rango = r;
            return true;
        }
    }
    uint32_t inicio = 0, fin = n;
    while (inicio < fin) {
        uint32_t medio = inicio + (fin - inicio) / 2;
        if (claves[medio] < clave)
            inicio = medio + 1;
        else
            fin = medio;
    }
    if (inicio == n || claves[inicio] != clave) return false;
    pistas[1] = pistas[0];
    pistas[0] = inicio;
    *rango = inicio;
    return true;
}

// The first sorted entry from inicio to fin whose place is not below lugar.
static uint32_t PrimeroDesde(uint32_t inicio, uint32_t fin, uint32_t lugar) {
    while (inicio < fin) {
        uint32_t medio = inicio + (fin - inicio) / 2;
        if (Clave(aOrden[medio]) < lugar)
            inicio = medio + 1;
        else
            fin = medio;
    }
    return inicio;
}

// The centroids are integers stored as floats: only an integer that a float holds exactly
// can equal one, and then only the float of that integer.
static int32_t Encontrar(int32_t x, int32_t z) {
    float fx = static_cast<float>(x), fz = static_cast<float>(z);
    if (static_cast<int64_t>(fx) != x || static_cast<int64_t>(fz) != z) return -1;
    uint32_t columna, fila;
    if (!Rango(aClavesColumna, nColumnas, ClaveFloat(fx), aPistaColumna, &columna) ||
        !Rango(aClavesFila, nFilas, ClaveFloat(fz), aPistaFila, &fila))
        return -1;
    const uint32_t lugar = fila * nColumnas + columna;
    if (bPorTablaDeLugares) {
        // The walk asks every other place of a row: the plane four lookups ahead in this row
        // is fetched meanwhile (nearer ones arrive too late, measured).
        const uint32_t siguiente = lugar + 8;
        if (siguiente < nFilas * nColumnas && aTrianguloDeLugar[siguiente] >= 0)
            RUVEK_ANTICIPAR(&aPlanos[aTrianguloDeLugar[siguiente]]);
        return aTrianguloDeLugar[lugar];
    }
    const uint32_t inicio = aInicioFila[fila], fin = aInicioFila[fila + 1];
    uint32_t p = aCursorFila[fila];
    if (p < fin && Clave(aOrden[p]) < lugar)
        p = p + 1 < fin && Clave(aOrden[p + 1]) < lugar ? PrimeroDesde(p + 1, fin, lugar) : p + 1;
    else if (p > inicio && Clave(aOrden[p - 1]) >= lugar)
        p = PrimeroDesde(inicio, p, lugar);
    aCursorFila[fila] = p;
    if (p == fin || Clave(aOrden[p]) != lugar) return -1;
    // The row's next triangle is most likely the next one asked for: its plane is fetched
    // while this one's is written.
    if (p + 1 < fin) RUVEK_ANTICIPAR(&aPlanos[Triangulo(aOrden[p + 1])]);
    return Triangulo(aOrden[p]);
}

int32_t BuscarMedias(int32_t x, int32_t z) {
    int32_t triangulo = Encontrar(x, z);
    if (triangulo >= 0) return triangulo;
    ++nErrores;
    Imprimir("■ Fallo en función BuscarMedias(), comprobar plano 3D, Nº Errores = %ld \r",
             static_cast<long>(nErrores));
    return 0;
}
