// The up axis from --arriba, a raster's heights, the points' rows or the faces, its sense from
// the faces' winding and the file's normals; the turns about X into the tool's frame and about
// Y from the faces' edges.
#include "importar/ejes.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <future>
#include <numbers>

#include "comun/ordenacion.h"

namespace {

// The up axis for which the ground coordinates of the points come nearest a lattice: 'y' or 'z'.
char EjeDeLosPuntos(const std::vector<Punto>& puntosFuente) {
    if (puntosFuente.empty()) return 'y';
    double extension = 0;
    std::vector<double> ejes[3];
    for (const Punto& p : puntosFuente) {
        ejes[0].push_back(p.x);
        ejes[1].push_back(p.y);
        ejes[2].push_back(p.z);
    }
    for (const auto& e : ejes) extension = std::max(extension, Amplitud(e));
    double eps = std::max(1e-6 * extension, 1e-30);
    // The three axes' groups are counted on threads of their own while this one counts the
    // points: on millions of points each is a sort.
    auto grupos = [&](int e) { return double(Agrupar(std::move(ejes[e]), eps).size()); };
    std::future<double> porEje[3];
    for (int e = 0; e < 3; ++e) porEje[e] = std::async(std::launch::async, grupos, e);
    std::vector<std::array<int64_t, 3>> redondeados;
    redondeados.reserve(puntosFuente.size());
    for (const Punto& p : puntosFuente)
        redondeados.push_back(
            {std::llround(p.x / eps), std::llround(p.y / eps), std::llround(p.z / eps)});
    const double unicos = double(Distintos(redondeados));
    double distintos[3];
    for (int e = 0; e < 3; ++e) distintos[e] = porEje[e].get();
    // On a lattice, the two ground axes have as many values between them as there are points.
    auto lejania = [&](int u, int v) {
        if (distintos[u] < 2 || distintos[v] < 2) return 1e300;
        return std::fabs(std::log(distintos[u] * distintos[v] / unicos));
    };
    return lejania(0, 1) < lejania(0, 2) ? 'z' : 'y';
}

// The source axis the faces look along the most, area for area: 'y' or 'z'.
char EjeDeLasCaras(const Nube& fuente) {
    double y = 0, z = 0;
    for (const auto& cara : fuente.caras)
        for (std::size_t e = 2; e < cara.size(); ++e) {
            const Punto &a = fuente.puntos[cara[0]], &b = fuente.puntos[cara[e - 1]],
                        &c = fuente.puntos[cara[e]];
            const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
            const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
            y += std::fabs(uz * vx - ux * vz);
            z += std::fabs(ux * vy - uy * vx);
        }
    return z > y ? 'z' : 'y';
}

// +1 when the faces of points in the tool's frame look up (+Y); -1 when nearly all of them
// look down, as when the source's up axis points the other way; +1 without faces.
int SentidoDeLasCaras(const std::vector<Punto>& puntos, const Caras& caras) {
    double arriba = 0, abajo = 0;
    for (const auto& cara : caras) {
        const Punto &a = puntos[cara[0]], &b = puntos[cara[1]], &c = puntos[cara[2]];
        // The Y of (b - a) x (c - a): twice the face's area seen from above, signed.
        double y = (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
        (y >= 0 ? arriba : abajo) += std::fabs(y);
    }
    return abajo > 9 * arriba ? -1 : 1;
}

// The points turned up along arriba ('y' or 'z'), and on by 180 degrees about X for sentido -1.
std::vector<Punto> Girados(const std::vector<Punto>& puntosFuente, char arriba, int sentido) {
    std::vector<Punto> puntos = puntosFuente;
    if (arriba == 'z')
        for (Punto& p : puntos) p = {p.x, p.z, -p.y};
    if (sentido < 0)
        for (Punto& p : puntos) p = {p.x, -p.y, -p.z};
    return puntos;
}

std::string Signo(int sentido) {
    return sentido > 0 ? "+" : "-";
}

} // namespace

Arriba ArribaDe(const Nube& fuente, const std::optional<std::string>& dado, bool raster) {
    Arriba a;
    a.dado = dado.has_value();
    a.raster = raster;
    a.eje = a.dado ? dado->back() : raster ? 'z' : EjeDeLosPuntos(fuente.puntos);
    a.sentido = a.dado && dado->front() == '-' ? -1 : 1;
    a.como = a.dado ? "(--arriba)" : raster ? "(las alturas del ráster)" : "(hallado en los datos)";
    return a;
}

bool ArribaPorLasCaras(Arriba& arriba, const Nube& fuente) {
    if (arriba.dado || arriba.raster) return false;
    const char porCaras = EjeDeLasCaras(fuente);
    if (porCaras == arriba.eje) return false;
    arriba.eje = porCaras;
    arriba.como = "(hallado en las caras)";
    return true;
}

std::vector<Punto> AlMarcoDeRuvek(const Nube& fuente, Arriba& a) {
    std::vector<Punto> puntos = Girados(fuente.puntos, a.eje, 1);
    a.aviso.clear();
    if (!a.dado && !a.raster) {
        a.sentido = SentidoDeLasCaras(puntos, fuente.caras);
        const double n = a.eje == 'z' ? fuente.sumaDeNormales.z : fuente.sumaDeNormales.y;
        const int porNormales = n > 0 ? 1 : n < 0 ? -1 : 0;
        if (fuente.conNormales && porNormales != 0 && porNormales != a.sentido) {
            const char eje = char(std::toupper(a.eje));
            a.aviso = "; las caras miran hacia " + Signo(a.sentido) + eje +
                      " pero las normales del archivo hacia " + Signo(porNormales) + eje +
                      ": se siguen las normales";
            a.sentido = porNormales;
        }
    }
    return a.sentido < 0 ? Girados(puntos, 'y', -1) : puntos;
}

std::string Ejes(const Arriba& a) {
    // An axis found pointing down by the faces says so; one that --arriba or the file's normals
    // turned, how the axis was told.
    const std::string abajo =
        a.dado || !a.aviso.empty()
            ? a.como
            : "(las caras miran hacia -" + std::string(1, char(std::toupper(a.eje))) + ")";
    std::string ejes;
    if (a.eje == 'z')
        ejes = a.sentido > 0
                   ? "Z arriba " + a.como + ": X queda X, Z pasa a Y, Y pasa a -Z (un giro)"
                   : "-Z arriba " + abajo + ": X queda X, Z pasa a -Y, Y pasa a Z (un giro)";
    else
        ejes = a.sentido > 0 ? "Y arriba " + a.como + ": los ejes quedan como están"
                             : "-Y arriba " + abajo +
                                   ": X queda X, Y pasa a -Y, Z pasa a -Z (un giro de 180 grados "
                                   "sobre X)";
    return ejes + a.aviso;
}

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
