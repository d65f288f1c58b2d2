// A lattice beyond the tables, and its resampling to fewer cells.
#include "importar/remuestreo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "comun/capacidad.h"
#include "comun/error.h"
#include "ruvek/puerta.h"

namespace {

// The cells of each side after resampling to at most n across the longer.
void CeldasRemuestreadas(const Reticula& r, int n, int* cx, int* cz) {
    int mayor = std::max(r.celdasX, r.celdasZ);
    // A longer side already within n keeps both counts, and Remuestrear takes unchanged counts as
    // its sign to return the source.
    if (mayor <= n) {
        *cx = r.celdasX, *cz = r.celdasZ;
        return;
    }
    // One factor for both sides keeps the cells square. With 300 x 100 cells and n = 128 it is
    // 2.34375, giving 128 and 43 (42.67 rounded). A thin side could round to 0, as 2 cells do at
    // factor 10, so it is held at 1.
    double factor = double(mayor) / n;
    *cx = std::max(1, int(std::lround(r.celdasX / factor)));
    *cz = std::max(1, int(std::lround(r.celdasZ / factor)));
}

} // namespace

std::string ExcesoDeCapacidad(const Reticula& r) {
    if (Cabe(r)) return "";
    const int64_t vertices = VerticesDe(r.celdasX, r.celdasZ);
    const int64_t triangulos = TriangulosDe(r.celdasX, r.celdasZ);
    // Either table may run out first, so the larger of the two ratios is the one reported.
    double veces = std::max(double(vertices) / CapacidadesDelNucleo().vertices,
                            double(triangulos) / CapacidadesDelNucleo().poligonos);
    char factor[32];
    std::snprintf(factor, sizeof factor, "%.2f", veces);
    return "la rejilla de " + std::to_string(r.celdasX) + " x " + std::to_string(r.celdasZ) +
           " celdas tiene " + std::to_string(vertices) + " vértices y " +
           std::to_string(triangulos) + " triángulos, " + factor + " veces lo que caben (" +
           LoQueCabe() + "); --celdas " + std::to_string(CeldasQueCaben(r)) + " la remuestrea";
}

int CeldasQueCaben(const Reticula& r) {
    // Counting with the helper Remuestrear also uses makes the --celdas value in the refusal match
    // the lattice that a rerun would build.
    return MayorQueCabe(std::max(r.celdasX, r.celdasZ), [&](int n) {
        int cx, cz;
        CeldasRemuestreadas(r, n, &cx, &cz);
        return std::pair<int64_t, int64_t>{cx, cz};
    });
}

Reticula Remuestrear(const Reticula& r, int n) {
    if (n < 1) throw ErrorTerreno("--celdas debe ser al menos 1", 2);
    int cx, cz;
    CeldasRemuestreadas(r, n, &cx, &cz);
    // Without this return, 50 cells with n = 100 would get a paso of 0.5 and cover half their
    // ground.
    if (cx == r.celdasX && cz == r.celdasZ) return r;
    const double paso = double(std::max(r.celdasX, r.celdasZ)) / n;
    Reticula s;
    s.celdasX = cx;
    s.celdasZ = cz;
    s.ladoCelda = r.ladoCelda * paso;
    s.origenX = r.origenX;
    s.origenZ = r.origenZ;
    s.alturas.resize(std::size_t(cx + 1) * (cz + 1));
    for (int k = 0; k <= cz; ++k)
        for (int i = 0; i <= cx; ++i) {
            // Rounding can carry the shorter side past the source: 43 steps of 2.34375 reach
            // 100.78 of 100 cells, so that row reads the edge.
            double u = std::min(i * paso, double(r.celdasX));
            double v = std::min(k * paso, double(r.celdasZ));
            // On the far edge int(u) equals celdasX and has no right neighbour, so the last cell
            // is used with fu = 1.
            int i0 = std::min(int(u), r.celdasX - 1), k0 = std::min(int(v), r.celdasZ - 1);
            double fu = u - i0, fv = v - k0;
            s.Altura(i, k) = (1 - fv) * ((1 - fu) * r.Altura(i0, k0) + fu * r.Altura(i0 + 1, k0)) +
                             fv * ((1 - fu) * r.Altura(i0, k0 + 1) + fu * r.Altura(i0 + 1, k0 + 1));
        }
    return s;
}

DiferenciaDeRemuestreo DiferenciaConLaFuente(const Reticula& fuente, const Reticula& r) {
    DiferenciaDeRemuestreo d;
    const double margen = 1e-9 * r.ladoCelda;
    // Z falls as k grows, so the margin is subtracted there and the test below is reversed.
    const double x1 = r.X(r.celdasX) + margen, z1 = r.Z(r.celdasZ) - margen;
    double suma = 0;
    for (int k = 0; k <= fuente.celdasZ; ++k)
        for (int i = 0; i <= fuente.celdasX; ++i) {
            const double x = fuente.X(i), z = fuente.Z(k);
            if (x > x1 || z < z1) continue; // in the strip the resampling leaves out
            const double diferencia = std::fabs(AlturaEnLaReticula(r, x, z) - fuente.Altura(i, k));
            d.mayor = std::max(d.mayor, diferencia);
            suma += diferencia;
            ++d.puntos;
        }
    if (d.puntos > 0) d.media = suma / double(d.puntos);
    return d;
}
