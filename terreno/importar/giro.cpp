// The turn of a lattice about the up axis, from the directions of its faces' edges.
#include "importar/giro.h"

#include <cmath>
#include <numbers>

std::vector<double> GirosPosibles(const Nube& nube) {
    // The mean of eight times each edge's direction: a cell's sides (at the turn, and 90
    // degrees on) and its diagonal (45 degrees on) all land on eight times the turn.
    double c = 0, s = 0, total = 0;
    for (const auto& cara : nube.caras)
        for (std::size_t e = 0; e < cara.size(); ++e) {
            const Punto& a = nube.puntos[cara[e]];
            const Punto& b = nube.puntos[cara[(e + 1) % cara.size()]];
            const double dx = b.x - a.x, dz = b.z - a.z;
            // A square root where no square can overflow (hypot costs more than the rest).
            double largo = std::sqrt(dx * dx + dz * dz);
            if (!std::isfinite(largo)) largo = std::hypot(dx, dz);
            if (largo == 0) continue;
            // The direction as a unit complex number to the 8th power: three squarings, where
            // a sine and a cosine of each of millions of edges took longer than the rest.
            double re = dx / largo, im = dz / largo;
            for (int vez = 0; vez < 3; ++vez) {
                const double r = re * re - im * im;
                im = 2 * re * im, re = r;
            }
            c += re, s += im, total += 1;
        }
    if (total == 0 || std::hypot(c, s) < 0.98 * total) return {};
    const double giro = std::atan2(s, c) / 8; // within 22.5 degrees of the axes
    if (std::fabs(giro) < 1e-9) return {};
    return {giro, giro > 0 ? giro - std::numbers::pi / 4 : giro + std::numbers::pi / 4};
}

std::vector<Punto> GirarSobreY(const std::vector<Punto>& puntos, double angulo) {
    const double c = std::cos(angulo), s = std::sin(angulo);
    std::vector<Punto> girados;
    girados.reserve(puntos.size());
    for (const Punto& p : puntos) girados.push_back({p.x * c - p.z * s, p.y, p.x * s + p.z * c});
    return girados;
}
