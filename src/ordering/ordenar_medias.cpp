// Sorting of the centroid lists and their reduction to distinct values.
#include <algorithm>

#include "console/salida.h"
#include "ordering/ordenacion.h"
#include "tables/tablas.h"

int CompararAscendente(const void* a, const void* b) {
    int32_t x = *static_cast<const int32_t*>(a), y = *static_cast<const int32_t*>(b);
    return (x > y) - (x < y);
}

int CompararDescendente(const void* a, const void* b) {
    return CompararAscendente(b, a);
}

// The comparison is a template argument so that the sort calls it inline.
template <int (*Comparar)(const void*, const void*)>
static void Ordenar(int32_t* lista, int32_t n) {
    std::sort(lista, lista + n,
              [](const int32_t& a, const int32_t& b) { return Comparar(&a, &b) < 0; });
}

// Keeps the first of every run of equal values at the front of the sorted list, closes the
// distinct values with a 0 and leaves the positions behind it as the sort left them. One
// progress line per entry, repeats included. Returns the number of distinct values.
static int32_t Distinguir(int32_t* lista, int32_t n, const char* progreso) {
    int32_t distintos = 0;
    for (int32_t j = 0; j < n; ++j) {
        int32_t valor = lista[j];
        if (distintos == 0 || valor != lista[distintos - 1]) lista[distintos++] = valor;
        ImprimirProgreso(progreso, (100 * j) / n);
    }
    lista[distintos] = 0;
    return distintos;
}

void OrdenarMedias() {
    // The lookups of the walk find triangles through this index.
    IndexarPlanos();
    const int32_t n = static_cast<int32_t>(nPoligonos);
    Ordenar<CompararAscendente>(aMediasX, n);
    Ordenar<CompararDescendente>(aMediasZ, n);
    nMediasX = Distinguir(aMediasX, n, "■ Ordenando %ld%%...     \r");
    Distinguir(aMediasZ, n, "■ Reorganizando %ld%%... \r");
}
