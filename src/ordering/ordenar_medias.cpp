// Sorting of the centroid lists and their reduction to distinct values.
#include <algorithm>

#include "console/texto/salida.h"
#include "ordering/ordenacion.h"
#include "tables/tablas.h"

int CompararAscendente(const void* a, const void* b) {
    int32_t x = *static_cast<const int32_t*>(a), y = *static_cast<const int32_t*>(b);
    return (x > y) - (x < y);
}

int CompararDescendente(const void* a, const void* b) {
    return CompararAscendente(b, a);
}

// The orders those comparisons define, as unsigned keys: the sign bit flipped puts the
// negative values first, and the complement reverses the order.
static inline uint32_t ClaveAscendente(int32_t valor) {
    return static_cast<uint32_t>(valor) ^ 0x80000000u;
}
static inline uint32_t ClaveDescendente(int32_t valor) {
    return ~ClaveAscendente(valor);
}

// A least-significant-digit radix sort on the key, three digits of 11 bits: no comparison is
// called, and a digit that all values share (the high digit of small centroids) costs one
// counting pass and no move. Equal values cannot be told apart, so any sort gives this order.
template <uint32_t (*Clave)(int32_t)> static void Ordenar(int32_t* lista, int32_t n) {
    static int32_t auxiliar[MAX_POLIGONOS];
    constexpr int kBits = 11;
    constexpr uint32_t kCubetas = 1u << kBits;
    int32_t* origen = lista;
    int32_t* destino = auxiliar;
    for (int desplazamiento = 0; desplazamiento < 32; desplazamiento += kBits) {
        static uint32_t cuenta[kCubetas];
        std::fill(cuenta, cuenta + kCubetas, 0u);
        for (int32_t i = 0; i < n; ++i)
            ++cuenta[(Clave(origen[i]) >> desplazamiento) & (kCubetas - 1)];
        if (n == 0 || cuenta[(Clave(origen[0]) >> desplazamiento) & (kCubetas - 1)] == uint32_t(n))
            continue;
        uint32_t inicio = 0;
        for (uint32_t c = 0; c < kCubetas; ++c) {
            uint32_t k = cuenta[c];
            cuenta[c] = inicio;
            inicio += k;
        }
        for (int32_t i = 0; i < n; ++i)
            destino[cuenta[(Clave(origen[i]) >> desplazamiento) & (kCubetas - 1)]++] = origen[i];
        std::swap(origen, destino);
    }
    if (origen != lista) std::copy(origen, origen + n, lista);
}

// Lists whose values span less than this (a lattice's centroids) are sorted by counting each
// value in a table indexed by it: one pass to count and one to write, no radix passes.
constexpr int64_t kTramoContado = 1 << 16;

// The counting sort of lista when its values span less than kTramoContado: ascending, or
// descending; false, with the list untouched, otherwise.
static bool OrdenarContando(int32_t* lista, int32_t n, bool descendente) {
    static uint32_t cuenta[kTramoContado];
    if (n == 0) return false;
    int32_t menor = lista[0], mayor = lista[0];
    for (int32_t i = 1; i < n; ++i) {
        menor = std::min(menor, lista[i]);
        mayor = std::max(mayor, lista[i]);
    }
    if (int64_t{mayor} - menor >= kTramoContado) return false;
    const auto tramo = static_cast<uint32_t>(int64_t{mayor} - menor + 1);
    std::fill(cuenta, cuenta + tramo, 0u);
    for (int32_t i = 0; i < n; ++i) ++cuenta[static_cast<uint32_t>(int64_t{lista[i]} - menor)];
    int32_t j = 0;
    for (uint32_t t = 0; t < tramo; ++t) {
        const uint32_t k = descendente ? tramo - 1 - t : t;
        const auto valor = static_cast<int32_t>(int64_t{menor} + k);
        for (uint32_t c = cuenta[k]; c > 0; --c) lista[j++] = valor;
    }
    return true;
}

// Keeps the first of every run of equal values at the front of the sorted list, closes the
// distinct values with a 0 and leaves the positions behind it as the sort left them. One
// progress line per entry, repeats included. Returns the number of distinct values.
static int32_t Distinguir(int32_t* lista, int32_t n, const char* progreso) {
    int32_t distintos = 0;
    ProgresoPorTramos lineas{progreso};
    Porcentaje hechos{n};
    for (int32_t j = 0; j < n; ++j) {
        int32_t valor = lista[j];
        if (distintos == 0 || valor != lista[distintos - 1]) lista[distintos++] = valor;
        lineas.Anotar(hechos.De(j));
    }
    lineas.Terminar();
    lista[distintos] = 0;
    return distintos;
}

void OrdenarMedias() {
    // The lookups of the walk find triangles through this index.
    IndexarPlanos();
    const int32_t n = static_cast<int32_t>(nPoligonos);
    if (!OrdenarContando(aMediasX, n, false)) Ordenar<ClaveAscendente>(aMediasX, n);
    if (!OrdenarContando(aMediasZ, n, true)) Ordenar<ClaveDescendente>(aMediasZ, n);
    nMediasX = Distinguir(aMediasX, n, "■ Ordenando %ld%%...     \r");
    Distinguir(aMediasZ, n, "■ Reorganizando %ld%%... \r");
}
