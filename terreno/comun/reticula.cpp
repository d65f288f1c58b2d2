// The lattice under a cloud of points: cell side, origin and counts, heights, and the source's
// own splits of its cells.
#include "comun/reticula.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <set>

#include "comun/error.h"
#include "comun/ordenacion.h"

namespace {

// The spacing of one ground axis: the median gap between its groups of coordinates. Returns
// the first value of the lattice along the axis and its number of cells.
double Espaciado(const std::vector<double>& coordenadas, const char* eje, double* inicio,
                 int* celdas) {
    double extension = Amplitud(coordenadas);
    std::vector<double> grupos = Agrupar(coordenadas, 1e-6 * extension);
    if (grupos.size() < 2 || extension <= 0)
        throw ErrorTerreno(std::string("los puntos no forman una rejilla: todos tienen la misma ") +
                           eje);
    // A lattice has at least two points in each row of coordinates (one row of cells has two):
    // a cloud with fewer, an irregular triangulation, is none, told without the search below,
    // which on a million rows took most of the time of a failed attempt.
    if (2 * grupos.size() > coordenadas.size())
        throw ErrorTerreno(std::string("los puntos no forman una rejilla a lo largo de ") + eje);
    std::vector<double> huecos;
    for (std::size_t i = 1; i < grupos.size(); ++i) huecos.push_back(grupos[i] - grupos[i - 1]);
    std::vector<double> orden = huecos;
    std::nth_element(orden.begin(), orden.begin() + orden.size() / 2, orden.end());
    const double paso = orden[orden.size() / 2];
    // The lattice is anchored at the group that has the most groups a whole number of steps
    // from it; it runs from the first to the last of those. A stray point stays off it.
    auto enPaso = [&](double desde, double valor) {
        double pasos = (valor - desde) / paso;
        return std::fabs(pasos - std::round(pasos)) <= 2 * kToleranciaReticula;
    };
    std::size_t mejor = 0, cuentaMejor = 0;
    for (std::size_t a = 0; a < std::min<std::size_t>(grupos.size(), 64); ++a) {
        std::size_t cuenta = 0;
        for (double g : grupos) cuenta += enPaso(grupos[a], g);
        if (cuenta > cuentaMejor) mejor = a, cuentaMejor = cuenta;
    }
    double primero = grupos[mejor], ultimo = grupos[mejor];
    for (double g : grupos)
        if (enPaso(grupos[mejor], g)) primero = std::min(primero, g), ultimo = std::max(ultimo, g);
    if (ultimo <= primero)
        throw ErrorTerreno(std::string("los puntos no forman una rejilla a lo largo de ") + eje);
    *inicio = primero;
    double pasos = (ultimo - primero) / paso;
    if (!(pasos <= 1e6))
        throw ErrorTerreno(std::string("los puntos no forman una rejilla a lo largo de ") + eje +
                           ": " + Cifra(pasos) + " pasos de " + Cifra(paso));
    *celdas = std::max(1, int(std::lround(pasos)));
    return (ultimo - primero) / *celdas;
}

} // namespace

Nube SinRepetidos(const Nube& nube) {
    // A hash table of the positions' bits: one pass over millions of points, where a sort took
    // most of the import's own time.
    TablaDePosiciones tabla(nube.puntos.size());
    Nube sin;
    std::vector<uint32_t> nuevo(nube.puntos.size());
    for (std::size_t p = 0; p < nube.puntos.size(); ++p) {
        const std::size_t antes = sin.puntos.size();
        nuevo[p] = tabla.Indice(nube.puntos[p], sin.puntos);
        if (sin.puntos.size() > antes) sin.origen.push_back(nube.origen[p]);
    }
    sin.caras = nube.caras;
    for (uint32_t& v : sin.caras.Esquinas()) v = nuevo.at(v);
    sin.piezas = nube.piezas;
    sin.piezaDeCara = nube.piezaDeCara;
    sin.unidades = nube.unidades;
    sin.conNormales = nube.conNormales;
    sin.sumaDeNormales = nube.sumaDeNormales;
    return sin;
}

Reticula ReticulaLlana(const Marco& marco) {
    Reticula r;
    static_cast<Marco&>(r) = marco;
    r.alturas.assign(std::size_t(marco.celdasX + 1) * (marco.celdasZ + 1), 0.0);
    return r;
}

bool Marco::PuntoDe(double x, double z, int* i, int* k) const {
    const double tolerancia = kToleranciaReticula * ladoCelda;
    double fi = std::round((x - origenX) / ladoCelda), fk = std::round((origenZ - z) / ladoCelda);
    if (fi < 0 || fk < 0 || fi > celdasX || fk > celdasZ) return false;
    *i = int(fi);
    *k = int(fk);
    return std::fabs(x - X(*i)) <= tolerancia && std::fabs(z - Z(*k)) <= tolerancia;
}

double AlturaEnLaReticula(const Reticula& r, double x, double z) {
    const double u = std::clamp((x - r.origenX) / r.ladoCelda, 0.0, double(r.celdasX));
    const double v = std::clamp((r.origenZ - z) / r.ladoCelda, 0.0, double(r.celdasZ));
    const int i = std::min(int(u), r.celdasX - 1), k = std::min(int(v), r.celdasZ - 1);
    const double fu = u - i, fv = v - k;
    if (fu + fv <= 1)
        return r.Altura(i, k) + fu * (r.Altura(i + 1, k) - r.Altura(i, k)) +
               fv * (r.Altura(i, k + 1) - r.Altura(i, k));
    return r.Altura(i + 1, k + 1) + (1 - fu) * (r.Altura(i, k + 1) - r.Altura(i + 1, k + 1)) +
           (1 - fv) * (r.Altura(i + 1, k) - r.Altura(i + 1, k + 1));
}

int RellenarDesdeLosCubiertos(std::vector<double>& alturas, std::vector<bool>& cubierto,
                              int columnas, int filas) {
    std::vector<std::size_t> frente;
    for (std::size_t p = 0; p < cubierto.size(); ++p)
        if (cubierto[p]) frente.push_back(p);
    const std::size_t cubiertos = frente.size();
    for (std::size_t n = 0; n < frente.size(); ++n) {
        const std::size_t p = frente[n];
        const int i = int(p % std::size_t(columnas)), k = int(p / std::size_t(columnas));
        const int vecinos[4][2] = {{i - 1, k}, {i + 1, k}, {i, k - 1}, {i, k + 1}};
        for (const auto& v : vecinos) {
            if (v[0] < 0 || v[1] < 0 || v[0] >= columnas || v[1] >= filas) continue;
            const std::size_t q = std::size_t(v[1]) * columnas + v[0];
            if (cubierto[q]) continue;
            cubierto[q] = true;
            alturas[q] = alturas[p];
            frente.push_back(q);
        }
    }
    return int(frente.size() - cubiertos);
}

Marco HallarMarco(const std::vector<double>& xs, const std::vector<double>& zs) {
    Marco m;
    double inicioX, inicioZ;
    // Z on a thread of its own while this one does X: on millions of points each is a sort.
    // An error of X is still the one given when both axes have one.
    std::future<double> enZ =
        std::async(std::launch::async, [&] { return Espaciado(zs, "Z", &inicioZ, &m.celdasZ); });
    double ladoX = Espaciado(xs, "X", &inicioX, &m.celdasX);
    double ladoZ = enZ.get();
    if (std::fabs(ladoX - ladoZ) > kToleranciaReticula * std::max(ladoX, ladoZ))
        throw ErrorTerreno("las celdas no son cuadradas: " + Cifra(ladoX) + " en X por " +
                           Cifra(ladoZ) + " en Z");
    // A lattice far larger than the points cannot be a surface of them; it is refused before
    // anything is allocated for it.
    const double puntos = double(m.celdasX + 1) * (m.celdasZ + 1);
    if (puntos > 16.0 * double(xs.size()) + 16)
        throw ErrorTerreno("faltan puntos: " + std::to_string(xs.size()) +
                           " no cubren una rejilla de " + std::to_string(m.celdasX) + " x " +
                           std::to_string(m.celdasZ) + " celdas");
    m.ladoCelda = (ladoX * m.celdasX + ladoZ * m.celdasZ) / (m.celdasX + m.celdasZ);
    m.origenX = inicioX;
    m.origenZ = inicioZ + m.celdasZ * ladoZ; // the largest Z of the run
    return m;
}

Mitad MitadDe(const Esquina (&e)[3], Esquina* celda) {
    int i0 = std::min({e[0].i, e[1].i, e[2].i}), i1 = std::max({e[0].i, e[1].i, e[2].i});
    int k0 = std::min({e[0].k, e[1].k, e[2].k}), k1 = std::max({e[0].k, e[1].k, e[2].k});
    if (i1 - i0 != 1 || k1 - k0 != 1) return Mitad::ninguna;
    auto tiene = [&](int i, int k) { return std::find(e, e + 3, Esquina{i, k}) != e + 3; };
    if (tiene(i0, k0) + tiene(i1, k0) + tiene(i0, k1) + tiene(i1, k1) != 3) return Mitad::ninguna;
    *celda = {i0, k0};
    if (!tiene(i1, k1)) return Mitad::primera;
    if (!tiene(i0, k0)) return Mitad::segunda;
    return Mitad::otraDiagonal;
}

Reticula AjustarReticula(const Nube& nube, Ajuste& ajuste) {
    // Only the points that faces use make the surface; a cloud without faces is all points.
    std::vector<bool> usado(nube.puntos.size(), nube.caras.empty());
    for (const auto& cara : nube.caras)
        for (uint32_t v : cara) usado.at(v) = true;
    std::vector<double> xs, zs;
    for (std::size_t p = 0; p < nube.puntos.size(); ++p)
        if (usado[p]) {
            xs.push_back(nube.puntos[p].x);
            zs.push_back(nube.puntos[p].z);
        }
    if (xs.size() < 4) throw ErrorTerreno("no hay superficie: menos de cuatro vértices");

    Reticula r;
    static_cast<Marco&>(r) = HallarMarco(xs, zs);

    // Every point to its lattice point; one height per lattice point.
    const std::size_t nPuntos = std::size_t(r.celdasX + 1) * (r.celdasZ + 1);
    r.alturas.assign(nPuntos, 0.0);
    std::vector<int64_t> duenio(nPuntos, -1);
    std::vector<Esquina> esquina(nube.puntos.size(), Esquina{-1, -1});
    for (std::size_t p = 0; p < nube.puntos.size(); ++p) {
        if (!usado[p]) continue;
        const Punto& q = nube.puntos[p];
        int i, k;
        if (!r.PuntoDe(q.x, q.z, &i, &k)) {
            const Punto& o = nube.origen[p];
            throw ErrorTerreno("el vértice " + std::to_string(p) + " " +
                               Coordenadas(o.x, o.y, o.z) +
                               " está fuera de la rejilla de celdas de " + Cifra(r.ladoCelda));
        }
        esquina[p] = {i, k};
        std::size_t celda = std::size_t(k) * r.Columnas() + i;
        if (duenio[celda] < 0) {
            duenio[celda] = int64_t(p);
            r.alturas[celda] = q.y;
        } else if (std::fabs(r.alturas[celda] - q.y) <= 1e-4 * r.ladoCelda) {
            ++ajuste.puntosFundidos;
        } else {
            const Punto& a = nube.origen[std::size_t(duenio[celda])];
            const Punto& o = nube.origen[p];
            throw ErrorTerreno(
                "dos alturas en un punto de la rejilla (un acantilado o un voladizo): "
                "vértice " +
                std::to_string(duenio[celda]) + " " + Coordenadas(a.x, a.y, a.z) + " y vértice " +
                std::to_string(p) + " " + Coordenadas(o.x, o.y, o.z));
        }
    }
    for (int k = 0; k <= r.celdasZ; ++k)
        for (int i = 0; i <= r.celdasX; ++i)
            if (duenio[std::size_t(k) * r.Columnas() + i] < 0)
                throw ErrorTerreno("falta el punto de la rejilla de la columna " +
                                   std::to_string(i) + ", fila " + std::to_string(k) + " en X = " +
                                   Cifra(r.X(i)) + ", Z = " + Cifra(r.Z(k)) + " (ejes de ruvek)");
    if (nube.caras.empty()) return r;

    // Which share of every cell the faces cover, and along which diagonal the source split it.
    std::vector<double> cubierto(std::size_t(r.celdasX) * r.celdasZ, 0.0);
    std::vector<bool> cambiada(cubierto.size(), false);
    for (const auto& cara : nube.caras) {
        std::vector<Esquina> e;
        for (uint32_t v : cara)
            if (std::find(e.begin(), e.end(), esquina[v]) == e.end()) e.push_back(esquina[v]);
        int i0 = r.celdasX, i1 = 0, k0 = r.celdasZ, k1 = 0;
        for (const Esquina& c : e) {
            i0 = std::min(i0, c.i), i1 = std::max(i1, c.i);
            k0 = std::min(k0, c.k), k1 = std::max(k1, c.k);
        }
        if (e.size() < 3 || i0 == i1 || k0 == k1) {
            ++ajuste.triangulosDegenerados;
            continue;
        }
        if (i1 - i0 == 1 && k1 - k0 == 1) {
            std::size_t celda = std::size_t(k0) * r.celdasX + i0;
            if (e.size() >= 4) {
                cubierto[celda] += 1.0;
                continue;
            }
            cubierto[celda] += 0.5;
            Esquina esquinaCelda;
            if (MitadDe({e[0], e[1], e[2]}, &esquinaCelda) == Mitad::otraDiagonal)
                cambiada[celda] = true;
            continue;
        }
        for (int k = k0; k < k1; ++k)
            for (int i = i0; i < i1; ++i) cubierto[std::size_t(k) * r.celdasX + i] += 1.0;
    }
    for (int k = 0; k < r.celdasZ; ++k)
        for (int i = 0; i < r.celdasX; ++i) {
            std::size_t celda = std::size_t(k) * r.celdasX + i;
            if (cubierto[celda] < 1.0)
                throw ErrorTerreno("hay un hueco: ninguna cara cubre la celda de la columna " +
                                   std::to_string(i) + ", fila " + std::to_string(k) + ", de (" +
                                   Cifra(r.X(i)) + ", " + Cifra(r.Z(k)) + ") a (" +
                                   Cifra(r.X(i + 1)) + ", " + Cifra(r.Z(k + 1)) +
                                   ") (ejes de ruvek)");
            if (!cambiada[celda]) continue;
            ++ajuste.celdasCambiadas;
            double diferencia = std::fabs(r.Altura(i, k) + r.Altura(i + 1, k + 1) -
                                          r.Altura(i + 1, k) - r.Altura(i, k + 1)) /
                                2;
            ajuste.mayorDiferencia = std::max(ajuste.mayorDiferencia, diferencia);
        }
    return r;
}
