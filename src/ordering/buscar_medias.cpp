// Lookup of a triangle by its integer centroid, through a hash index of aPlanos.
#include <cstring>

#include "console/texto/salida.h"
#include "ordering/ordenacion.h"
#include "tables/tablas.h"

// The centroid lookup's hash index has 2^kBitsIndice slots: at least twice the triangle
// capacity, so that a probe seldom goes past its first slot.
constexpr int kBitsIndice = 17;

// Open addressing over the bit patterns of (mediaX, mediaZ); at most MAX_POLIGONOS keys, so
// the table is never more than 40% full.
constexpr uint32_t kTamIndice = 1u << kBitsIndice;
static_assert(kTamIndice >= 2 * MAX_POLIGONOS);

static int32_t aIndice[kTamIndice]; // triangle + 1; 0 marks an empty slot

static uint64_t Clave(float x, float z) {
    uint32_t bitsX, bitsZ;
    std::memcpy(&bitsX, &x, 4);
    std::memcpy(&bitsZ, &z, 4);
    return (uint64_t{bitsX} << 32) | bitsZ;
}

static uint32_t Ranura(uint64_t clave) {
    return static_cast<uint32_t>((clave * UINT64_C(0x9E3779B97F4A7C15)) >> (64 - kBitsIndice));
}

static uint64_t ClaveDe(int32_t triangulo) {
    return Clave(aPlanos[triangulo].mediaX, aPlanos[triangulo].mediaZ);
}

void VaciarIndice() {
    std::memset(aIndice, 0, sizeof aIndice);
}

void IndexarPlanos() {
    VaciarIndice();
    const int32_t n = static_cast<int32_t>(nPoligonos);
    // In ascending order, keeping the first triangle of every centroid: the lowest index wins.
    for (int32_t i = 0; i < n; ++i) {
        uint64_t clave = ClaveDe(i);
        uint32_t r = Ranura(clave);
        while (aIndice[r] != 0 && ClaveDe(aIndice[r] - 1) != clave) r = (r + 1) & (kTamIndice - 1);
        if (aIndice[r] == 0) aIndice[r] = i + 1;
    }
}

// The centroids are integers stored as floats: only an integer that a float holds exactly
// can equal one, and then only the float of that integer.
static int32_t Encontrar(int32_t x, int32_t z) {
    float fx = static_cast<float>(x), fz = static_cast<float>(z);
    if (static_cast<int64_t>(fx) != x || static_cast<int64_t>(fz) != z) return -1;
    uint64_t clave = Clave(fx, fz);
    for (uint32_t r = Ranura(clave); aIndice[r] != 0; r = (r + 1) & (kTamIndice - 1))
        if (ClaveDe(aIndice[r] - 1) == clave) return aIndice[r] - 1;
    return -1;
}

int32_t BuscarMedias(int32_t x, int32_t z) {
    int32_t triangulo = Encontrar(x, z);
    if (triangulo >= 0) return triangulo;
    ++nErrores;
    Imprimir("■ Fallo en función BuscarMedias(), comprobar plano 3D, Nº Errores = %ld \r",
             static_cast<long>(nErrores));
    return 0;
}
