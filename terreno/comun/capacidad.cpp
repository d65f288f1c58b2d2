// The tables' capacity, asked of the core, held against a lattice's vertices and triangles.
#include "comun/capacidad.h"

#include <cmath>

#include "ruvek/puerta.h"

int64_t VerticesDe(int64_t celdasX, int64_t celdasZ) {
    return (celdasX + 1) * (celdasZ + 1);
}

int64_t TriangulosDe(int64_t celdasX, int64_t celdasZ) {
    return 2 * celdasX * celdasZ;
}

bool Cabe(int64_t celdasX, int64_t celdasZ) {
    return VerticesDe(celdasX, celdasZ) <= CapacidadesDelNucleo().vertices &&
           TriangulosDe(celdasX, celdasZ) <= CapacidadesDelNucleo().poligonos;
}

bool Cabe(const Marco& m) {
    return Cabe(m.celdasX, m.celdasZ);
}

std::string LoQueCabe() {
    return std::to_string(CapacidadesDelNucleo().vertices) + " vértices, " +
           std::to_string(CapacidadesDelNucleo().poligonos) + " triángulos";
}

int LadoDeLaMayorCuadrada() {
    // No square of more cells a side than the vertices' square root fits.
    const int desde = int(std::sqrt(double(CapacidadesDelNucleo().vertices)));
    return MayorQueCabe(desde, [](int n) { return std::pair<int64_t, int64_t>{n, n}; });
}
