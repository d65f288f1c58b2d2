// The game's heights from the written rows against the mesh's own surface, cell by cell.
#include "revisar/alturas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "altura_suelo.h"

namespace {

constexpr double kSinAltura = std::numeric_limits<double>::infinity();

// Where each cell is asked, in cell units: u along +X, v along -Z from the corner (x0, z0), a
// six by six lattice of points that takes in the edges, the corners and the diagonal.
constexpr int kPuntosPorLado = 6;

// One coefficient as the file prints it and a C compiler reads it back: the printed decimal
// text is a double constant, converted to float by the initialisation. False for the texts
// that are no C constant at all (Inf, NaN), which stop the build.
bool ComoLoLeeElCompilador(float valor, float* leido) {
    const std::string impreso = TextoDeCoeficiente(valor);
    const char* texto = impreso.c_str();
    const char* cifras = texto[0] == '-' ? texto + 1 : texto;
    if (!(*cifras >= '0' && *cifras <= '9')) return false; // Inf, NaN: identifiers to C
    char* fin = nullptr;
    const double d = std::strtod(texto, &fin);
    if (*fin != '\0') return false;
    *leido = float(d);
    return true;
}

// The array the game links: the rows the declaration holds, those the walk did not write left
// at zero as C leaves them. False when the file does not build.
bool ArrayDelJuego(const std::vector<TrianguloCargado>& triangulos, const FilasEscritas& filas,
                   std::vector<float>& planos) {
    if (!filas.cerrado) return false;
    planos.assign(std::size_t(filas.declaradas) * 4, 0.0f);
    for (std::size_t i = 0; i < filas.triangulos.size(); ++i) {
        const TrianguloCargado& p = triangulos[std::size_t(filas.triangulos[i])];
        float leidos[4];
        const float coeficientes[4] = {p.A, p.B, p.C, p.D};
        for (int c = 0; c < 4; ++c)
            if (!ComoLoLeeElCompilador(coeficientes[c], &leidos[c])) return false;
        // Rows beyond the declaration are dropped (gcc and clang only warn about them).
        if (i < filas.declaradas) std::copy(leidos, leidos + 4, planos.begin() + 4 * long(i));
    }
    return true;
}

// The mesh's triangles listed under every cell their ground outline touches.
class SuperficieDeLaMalla {
  public:
    SuperficieDeLaMalla(const Marco& m, const std::vector<TrianguloCargado>& triangulos)
        : m_(m), triangulos_(triangulos), celdas_(std::size_t(m.celdasX) * m.celdasZ) {
        for (std::size_t t = 0; t < triangulos.size(); ++t) Indexar(int32_t(t));
    }

    // The smallest difference between y and the height of a mesh triangle under (x, z), and
    // that height; kSinAltura when no triangle lies under the point.
    double Diferencia(double x, double z, double y, double* altura) const {
        double mejor = kSinAltura;
        for (int32_t t : celdas_[Celda(x, z)]) {
            double h;
            if (!AlturaEn(t, x, z, &h)) continue;
            const double d = std::fabs(y - h);
            if (!(d >= mejor)) mejor = d, *altura = h;
        }
        return mejor;
    }

  private:
    std::size_t Celda(double x, double z) const {
        const int i = std::clamp(int(std::floor((x - m_.origenX) / m_.lado)), 0, m_.celdasX - 1);
        const int k = std::clamp(int(std::floor((m_.origenZ - z) / m_.lado)), 0, m_.celdasZ - 1);
        return std::size_t(k) * m_.celdasX + i;
    }

    void Indexar(int32_t t) {
        double x0 = kSinAltura, x1 = -kSinAltura, z0 = kSinAltura, z1 = -kSinAltura;
        for (const auto& v : triangulos_[std::size_t(t)].esquinas) {
            x0 = std::min(x0, double(v[0])), x1 = std::max(x1, double(v[0]));
            z0 = std::min(z0, double(v[2])), z1 = std::max(z1, double(v[2]));
        }
        if (!std::isfinite(x0 + x1 + z0 + z1)) return;
        // A margin of a thousandth of a cell, so that a point on an edge finds its triangles.
        const double margen = 1e-3;
        auto rango = [&](double desde, double hasta, int celdas, int* a, int* b) {
            *a = std::max(0, int(std::floor(desde - margen)));
            *b = std::min(celdas - 1, int(std::floor(hasta + margen)));
            return *a <= *b;
        };
        int i0, i1, k0, k1;
        if (!rango((x0 - m_.origenX) / m_.lado, (x1 - m_.origenX) / m_.lado, m_.celdasX, &i0,
                   &i1) ||
            !rango((m_.origenZ - z1) / m_.lado, (m_.origenZ - z0) / m_.lado, m_.celdasZ, &k0, &k1))
            return;
        for (int k = k0; k <= k1; ++k)
            for (int i = i0; i <= i1; ++i) celdas_[std::size_t(k) * m_.celdasX + i].push_back(t);
    }

    // The height of triangle t's plane through its three corners at (x, z), when the point lies
    // in its ground outline (its edges included, to a millionth of their size).
    bool AlturaEn(int32_t t, double x, double z, double* h) const {
        const auto& esquinas = triangulos_[std::size_t(t)].esquinas;
        const double ax = esquinas[0][0], ay = esquinas[0][1], az = esquinas[0][2];
        const double bx = esquinas[1][0] - ax, by = esquinas[1][1] - ay, bz = esquinas[1][2] - az;
        const double cx = esquinas[2][0] - ax, cy = esquinas[2][1] - ay, cz = esquinas[2][2] - az;
        const double det = bx * cz - cx * bz;
        if (!(std::fabs(det) > 0)) return false;
        const double s = ((x - ax) * cz - cx * (z - az)) / det;
        const double w = (bx * (z - az) - (x - ax) * bz) / det;
        const double e = 1e-6;
        if (!(s >= -e && w >= -e && s + w <= 1 + e)) return false;
        *h = ay + s * by + w * cy;
        return true;
    }

    const Marco& m_;
    const std::vector<TrianguloCargado>& triangulos_;
    std::vector<std::vector<int32_t>> celdas_;
};

} // namespace

// Each coefficient of the file is off by up to half a unit of its sixth decimal (5e-7) on top
// of its float rounding (2^-24 of a value of at most 1 for A, B, C of a unit normal; D is of
// the size of the coordinates), and the consumer's float arithmetic adds a few roundings of
// 2^-24 of the terms it sums. The height y = -(A·x + C·z + D) / B therefore moves by at most
// (5e-7 + 4·2^-24)·(|x| + |z| + |y| + 1) / |B|; a terrain's upward unit normal has B above 0.5
// for slopes below 60 degrees. The tolerance is eight times that bound for B = 0.5: wide enough
// for every right file, narrow enough that planes of normals far from unit length, whose six
// decimals hold too few digits, come out wrong.
double ToleranciaDeAltura(double x, double y, double z) {
    const double decimal = 5e-7, flotante = std::ldexp(1.0, -24), bMinimo = 0.5;
    return 8.0 * (decimal + 4 * flotante) * (std::fabs(x) + std::fabs(z) + std::fabs(y) + 1.0) /
           bMinimo;
}

// A point's place along a cell, moved off the lattice's first or last edge.
double Adentro(double t, bool primera, bool ultima) {
    constexpr double kMargen = 1e-4;
    if (primera) t = std::max(t, kMargen);
    if (ultima) t = std::min(t, 1 - kMargen);
    return t;
}

JuicioDeAlturas JuzgarAlturas(const Marco& marco, const std::vector<TrianguloCargado>& triangulos,
                              const FilasEscritas& filas) {
    JuicioDeAlturas juicio;
    const std::size_t celdas = std::size_t(marco.celdasX) * marco.celdasZ;
    juicio.mala.assign(celdas, 0);
    juicio.diferencia.assign(celdas, 0.0);
    std::vector<float> planos;
    juicio.compila = ArrayDelJuego(triangulos, filas, planos);

    // A probe array whose row n gives the height n, so that the consumer itself says which row
    // it reads for a point.
    std::vector<float> sonda(celdas * 2 * 4);
    for (std::size_t n = 0; n < celdas * 2; ++n)
        sonda[4 * n + 1] = -1.0f, sonda[4 * n + 3] = float(n);
    const RejillaSuelo rejilla{float(marco.origenX), float(marco.origenZ), float(marco.lado),
                               marco.celdasX, marco.celdasZ};
    const SuperficieDeLaMalla superficie(marco, triangulos);

    auto anotar = [&](std::size_t celda, double diferencia, double tolerancia) {
        juicio.diferencia[celda] = std::max(juicio.diferencia[celda], diferencia);
        if (!(diferencia <= tolerancia)) juicio.mala[celda] = 1;
    };
    for (int r = 0; r < marco.celdasZ; ++r)
        for (int q = 0; q < marco.celdasX; ++q)
            for (int punto = 0; punto < kPuntosPorLado * kPuntosPorLado; ++punto) {
                // On the lattice's outer edges the points are taken a ten-thousandth of a cell
                // inside: there the lattice fitted to the mesh's float corners can pass the last
                // corners by their rounding (0.004 units at 40000), and a point on the edge would
                // fall off the mesh that the game, extending the plane, still finds.
                const double u = Adentro(double(punto % kPuntosPorLado) / (kPuntosPorLado - 1),
                                         q == 0, q == marco.celdasX - 1);
                const double v = Adentro(double(punto / kPuntosPorLado) / (kPuntosPorLado - 1),
                                         r == 0, r == marco.celdasZ - 1);
                const float x = float(marco.origenX + (q + u) * marco.lado);
                const float z = float(marco.origenZ - (r + v) * marco.lado);
                const std::size_t propia = std::size_t(r) * marco.celdasX + q;
                float filaLeida = 0;
                if (!AlturaSuelo(reinterpret_cast<float(*)[4]>(sonda.data()), &rejilla, x, z,
                                 &filaLeida)) {
                    anotar(propia, kSinAltura, 0);
                    continue;
                }
                const std::size_t fila = std::size_t(filaLeida), celda = fila / 2;
                float y = 0;
                if (!juicio.compila || fila >= filas.declaradas ||
                    !AlturaSuelo(reinterpret_cast<float(*)[4]>(planos.data()), &rejilla, x, z,
                                 &y)) {
                    anotar(celda, kSinAltura, 0);
                    continue;
                }
                double h = y;
                const double d = superficie.Diferencia(x, z, y, &h);
                anotar(celda, d, ToleranciaDeAltura(x, h, z));
            }
    return juicio;
}
