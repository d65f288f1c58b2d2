// A raster's lattice straight from its samples: read in place where its cells are square, else
// its triangles sampled at the lattice's points by where each point falls among the cells.
#include "importar/rejilla_del_raster.h"

#include <algorithm>
#include <cmath>

namespace {

// The height of the raster's surface at column cf and row rf (fractional, from the centre of
// the north-west cell): two triangles a cell, (no, so, se) and (no, se, ne), as the raster's
// faces are made when it is read as a cloud.
double Superficie(const std::vector<double>& h, int ancho, int alto, double cf, double rf) {
    cf = std::clamp(cf, 0.0, double(ancho - 1));
    rf = std::clamp(rf, 0.0, double(alto - 1));
    const int c = std::min(int(cf), ancho - 2), r = std::min(int(rf), alto - 2);
    const double a = cf - c, b = rf - r; // toward the east, toward the south
    auto altura = [&](int fila, int columna) { return h[std::size_t(fila) * ancho + columna]; };
    const double no = altura(r, c), ne = altura(r, c + 1), so = altura(r + 1, c),
                 se = altura(r + 1, c + 1);
    if (a <= b) return no + b * (so - no) + a * (se - so);
    return no + a * (ne - no) + b * (se - ne);
}

Reticula DeMuestras(const std::vector<double>& h, int ancho, int alto, double dx, double dz) {
    Reticula r;
    r.celdasX = ancho - 1;
    r.celdasZ = alto - 1;
    // The mean of both steps, as a lattice found in a cloud takes it.
    r.ladoCelda = (dx * r.celdasX + dz * r.celdasZ) / (r.celdasX + r.celdasZ);
    r.origenX = dx / 2;
    r.origenZ = dz / 2 + r.celdasZ * dz;
    r.alturas.resize(h.size());
    // The lattice's rows from the south.
    for (int k = 0; k < alto; ++k)
        std::copy_n(h.begin() + long(std::size_t(alto - 1 - k) * ancho), ancho,
                    r.alturas.begin() + long(std::size_t(k) * ancho));
    return r;
}

} // namespace

Reticula ReticulaDelRaster(const std::vector<double>& h, int ancho, int alto, double dx, double dz,
                           std::optional<int> celdas) {
    if (std::fabs(dx - dz) <= kToleranciaReticula * std::max(dx, dz))
        return DeMuestras(h, ancho, alto, dx, dz);
    const double anchoX = (ancho - 1) * dx, anchoZ = (alto - 1) * dz;
    const bool xMayor = anchoX >= anchoZ;
    const double mayor = std::max(anchoX, anchoZ), menor = std::min(anchoX, anchoZ);
    // Points about as far apart as the samples, as a sampled surface gets by default.
    const int n = celdas.value_or(
        int(std::max(1.0, std::ceil(std::sqrt(double(ancho) * alto * mayor / menor)))));
    Reticula r;
    r.ladoCelda = mayor / n;
    const int otro = std::max(1, int(std::floor(menor / r.ladoCelda + 1e-9)));
    r.celdasX = xMayor ? n : otro;
    r.celdasZ = xMayor ? otro : n;
    // Centred on the samples' extent, from the first cell's centre to the last's.
    r.origenX = dx / 2 + (anchoX - r.celdasX * r.ladoCelda) / 2;
    r.origenZ = dz / 2 + anchoZ - (anchoZ - r.celdasZ * r.ladoCelda) / 2;
    r.alturas.resize(std::size_t(r.Columnas()) * (r.celdasZ + 1));
    for (int k = 0; k <= r.celdasZ; ++k) {
        const double rf = r.Z(k) / dz - 0.5;
        for (int i = 0; i <= r.celdasX; ++i)
            r.Altura(i, k) = Superficie(h, ancho, alto, r.X(i) / dx - 0.5, rf);
    }
    return r;
}
