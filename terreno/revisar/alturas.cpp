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
// at zero as C leaves them. False when the file is not valid C: an unclosed array, more rows
// than the declaration holds (a constraint of initialisation, which a compiler must diagnose),
// a coefficient that is no constant.
bool ArrayDelJuego(const std::vector<TrianguloCargado>& triangulos, const FilasEscritas& filas,
                   std::vector<float>& planos) {
    if (!filas.cerrado || filas.triangulos.size() > filas.declaradas) return false;
    planos.assign(std::size_t(filas.declaradas) * 4, 0.0f);
    for (std::size_t i = 0; i < filas.triangulos.size(); ++i) {
        const TrianguloCargado& p = triangulos[std::size_t(filas.triangulos[i])];
        float leidos[4];
        const float coeficientes[4] = {p.A, p.B, p.C, p.D};
        for (int c = 0; c < 4; ++c)
            if (!ComoLoLeeElCompilador(coeficientes[c], &leidos[c])) return false;
        std::copy(leidos, leidos + 4, planos.begin() + 4 * long(i));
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

    // The smallest difference between y and the height of a mesh triangle under (x, z), that
    // height and the up component of the triangle's unit normal; kSinAltura when no triangle
    // lies under the point. A point on the lattice's outer edge may lie off the triangles by
    // the distance between the lattice fitted to the vertices and the vertices themselves: a
    // point that finds no triangle is looked for again that far out.
    double Diferencia(double x, double z, double y, double* altura, double* arriba) const {
        const double holgura =
            1e-6 + 4 * std::ldexp(std::fabs(x) + std::fabs(z), -24) / m_.ladoCelda;
        double d = Diferencia(x, z, y, holgura, altura, arriba);
        if (d == kSinAltura) d = Diferencia(x, z, y, 2 * kToleranciaReticula, altura, arriba);
        return d;
    }

  private:
    double Diferencia(double x, double z, double y, double holgura, double* altura,
                      double* arriba) const {
        double mejor = kSinAltura;
        for (int32_t t : celdas_[Celda(x, z)]) {
            double h, b;
            if (!AlturaEn(t, x, z, holgura, &h, &b)) continue;
            const double d = std::fabs(y - h);
            if (!(d >= mejor)) mejor = d, *altura = h, *arriba = b;
        }
        return mejor;
    }

    std::size_t Celda(double x, double z) const {
        const int i =
            std::clamp(int(std::floor((x - m_.origenX) / m_.ladoCelda)), 0, m_.celdasX - 1);
        const int k =
            std::clamp(int(std::floor((m_.origenZ - z) / m_.ladoCelda)), 0, m_.celdasZ - 1);
        return std::size_t(k) * m_.celdasX + i;
    }

    void Indexar(int32_t t) {
        double x0 = kSinAltura, x1 = -kSinAltura, z0 = kSinAltura, z1 = -kSinAltura;
        for (const auto& v : triangulos_[std::size_t(t)].esquinas) {
            x0 = std::min(x0, double(v[0])), x1 = std::max(x1, double(v[0]));
            z0 = std::min(z0, double(v[2])), z1 = std::max(z1, double(v[2]));
        }
        if (!std::isfinite(x0 + x1 + z0 + z1)) return;
        // A margin beyond the widest outline AlturaEn accepts, so that a point on an edge
        // finds its triangles.
        const double margen = 4 * kToleranciaReticula;
        auto rango = [&](double desde, double hasta, int celdas, int* a, int* b) {
            *a = std::max(0, int(std::floor(desde - margen)));
            *b = std::min(celdas - 1, int(std::floor(hasta + margen)));
            return *a <= *b;
        };
        int i0, i1, k0, k1;
        if (!rango((x0 - m_.origenX) / m_.ladoCelda, (x1 - m_.origenX) / m_.ladoCelda, m_.celdasX,
                   &i0, &i1) ||
            !rango((m_.origenZ - z1) / m_.ladoCelda, (m_.origenZ - z0) / m_.ladoCelda, m_.celdasZ,
                   &k0, &k1))
            return;
        for (int k = k0; k <= k1; ++k)
            for (int i = i0; i <= i1; ++i) celdas_[std::size_t(k) * m_.celdasX + i].push_back(t);
    }

    // The height of triangle t's plane through its three corners at (x, z), and the up
    // component of its unit normal, when the point lies in its ground outline widened by holgura
    // (a share of its legs).
    bool AlturaEn(int32_t t, double x, double z, double holgura, double* h, double* b) const {
        const auto& esquinas = triangulos_[std::size_t(t)].esquinas;
        const double ax = esquinas[0][0], ay = esquinas[0][1], az = esquinas[0][2];
        const double bx = esquinas[1][0] - ax, by = esquinas[1][1] - ay, bz = esquinas[1][2] - az;
        const double cx = esquinas[2][0] - ax, cy = esquinas[2][1] - ay, cz = esquinas[2][2] - az;
        const double det = bx * cz - cx * bz;
        if (!(std::fabs(det) > 0)) return false;
        const double s = ((x - ax) * cz - cx * (z - az)) / det;
        const double w = (bx * (z - az) - (x - ax) * bz) / det;
        if (!(s >= -holgura && w >= -holgura && s + w <= 1 + holgura)) return false;
        *h = ay + s * by + w * cy;
        // The normal (c - a) x (b - a) and its length: det is its up component.
        const double nx = cy * bz - cz * by, nz = cx * by - cy * bx;
        *b = std::fabs(det) / std::sqrt(nx * nx + det * det + nz * nz);
        return true;
    }

    const Marco& m_;
    const std::vector<TrianguloCargado>& triangulos_;
    std::vector<std::vector<int32_t>> celdas_;
};

} // namespace

// How far the game's height may lie from a right mesh's own at (x, y, z), on a triangle whose
// unit normal (a, b, c) has up component b, in cells of side l. With u = 2^-24, the rounding
// of a float, and S = |x| + |y| + |z|, a right file's height y = -(A x + C z + D) / B moves by:
// - the normal read as floats: a tilt of u per component about the corner the plane passes
//   through, at most l away along X and Z: u (|a| + |c|) l / b twice over, below 3 u l / b;
// - D, rounded to float by ruvek (u |D|) and again by the compiler (u |D|), with
//   |D| <= S + 4 l / b (the corner lies within l, and its height within 1.5 l / b, of the
//   point): 2 u (S + 4 l / b) / b;
// - A, B, C and D printed with six decimals, each off by at most 5e-7: 5e-7 (S + 1) / b;
// - A, B, C read back as floats: u (|A x| + |B y| + |C z|) / b <= u S / b;
// - the consumer's float arithmetic, two products and two sums rounded (2 u (|A x| + |C z|)
//   + u |B y| <= 2 u S) and the quotient (u |y|).
// That is [5e-7 (S + 1) + 5 u S + 8 u l / b] / b + 3 u l / b + u |y|; the tolerance is twice it.
// A normal of another length than 1 carries its six decimals with a share of its digits, and
// is held to what a unit one gives. (At 27000 units from the origin on level ground the
// tolerance is 0.043.)
double ToleranciaDeAltura(double x, double y, double z, double b, double ladoCelda) {
    const double u = std::ldexp(1.0, -24), decimal = 5e-7;
    const double s = std::fabs(x) + std::fabs(y) + std::fabs(z);
    const double cota = (decimal * (s + 1) + 5 * u * s + 8 * u * ladoCelda / b) / b +
                        3 * u * ladoCelda / b + u * std::fabs(y);
    return 2 * cota;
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
    const RejillaSuelo rejilla{float(marco.origenX), float(marco.origenZ), float(marco.ladoCelda),
                               marco.celdasX, marco.celdasZ};
    const SuperficieDeLaMalla superficie(marco, triangulos);

    auto anotar = [&](std::size_t celda, double diferencia, double tolerancia) {
        juicio.diferencia[celda] = std::max(juicio.diferencia[celda], diferencia);
        juicio.cota = std::max(juicio.cota, tolerancia);
        if (!(diferencia <= tolerancia)) juicio.mala[celda] = 1;
    };
    // Every point of the closed lattice is asked, its outer edges and corners included: a
    // game walks up to the terrain's border.
    for (int r = 0; r < marco.celdasZ; ++r)
        for (int q = 0; q < marco.celdasX; ++q)
            for (int punto = 0; punto < kPuntosPorLado * kPuntosPorLado; ++punto) {
                const double u = double(punto % kPuntosPorLado) / (kPuntosPorLado - 1);
                const double v = double(punto / kPuntosPorLado) / (kPuntosPorLado - 1);
                const float x = float(marco.origenX + (q + u) * marco.ladoCelda);
                const float z = float(marco.origenZ - (r + v) * marco.ladoCelda);
                const std::size_t propia = std::size_t(r) * marco.celdasX + q;
                float filaLeida = 0;
                if (!AlturaSuelo(reinterpret_cast<float(*)[4]>(sonda.data()), &rejilla, x, z,
                                 &filaLeida)) {
                    anotar(propia, kSinAltura, 0);
                    continue;
                }
                const std::size_t fila = std::size_t(filaLeida), celda = fila / 2;
                float y = 0;
                // A row beyond the declaration is read outside the array.
                if (!juicio.compila || fila >= filas.declaradas ||
                    !AlturaSuelo(reinterpret_cast<float(*)[4]>(planos.data()), &rejilla, x, z,
                                 &y)) {
                    anotar(celda, kSinAltura, 0);
                    continue;
                }
                double h = y, b = 1;
                const double d = superficie.Diferencia(x, z, y, &h, &b);
                anotar(celda, d, ToleranciaDeAltura(x, h, z, b, marco.ladoCelda));
            }
    return juicio;
}
