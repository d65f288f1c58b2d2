// Sampling a triangulated height field at the points of a lattice: the faces indexed by the
// lattice points their ground bounds hold, each point given the height of the face above it.
#include "importar/rasterizado.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "comun/capacidad.h"
#include "comun/error.h"
#include "comun/ordenacion.h"
#include "ruvek/puerta.h"

namespace {

struct Extension {
    double x0 = std::numeric_limits<double>::infinity(), x1 = -x0;
    double z0 = x0, z1 = -x0;
    double y0 = x0, y1 = -x0;
    void Anadir(const Punto& p) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
};

// The other side's whole cells for n along the longer one.
long Otro(int n, double mayor, double menor) {
    return std::max(1L, long(std::floor(menor / (mayor / n) + 1e-9)));
}

// The most cells along the longer side, from n down, whose lattice fits the tables.
int QueCaben(int n, double mayor, double menor) {
    auto celdas = [&](int m) { return std::pair<int64_t, int64_t>{m, Otro(m, mayor, menor)}; };
    return MayorQueCabe(n, celdas);
}

// The faces as triangles, fanned from each face's first corner.
std::vector<std::array<uint32_t, 3>> Triangulos(const Nube& nube) {
    std::vector<std::array<uint32_t, 3>> t;
    for (const auto& cara : nube.caras)
        for (std::size_t c = 2; c < cara.size(); ++c) t.push_back({cara[0], cara[c - 1], cara[c]});
    return t;
}

// The points the faces use, each position once, in the order of the cloud.
std::vector<Punto> PuntosDistintos(const Nube& nube, const std::vector<bool>& usado) {
    TablaDePosiciones tabla(nube.puntos.size());
    std::vector<Punto> puntos;
    for (std::size_t p = 0; p < nube.puntos.size(); ++p)
        if (usado[p]) tabla.Indice(nube.puntos[p], puntos);
    return puntos;
}

void Diferencias(const std::vector<Punto>& distintos, const Reticula& r, Muestreo& m) {
    const double margen = 1e-9 * r.ladoCelda * (r.celdasX + r.celdasZ);
    double suma = 0;
    std::size_t dentro = 0;
    for (const Punto& q : distintos) {
        if (q.x < r.X(0) - margen || q.x > r.X(r.celdasX) + margen || q.z > r.Z(0) + margen ||
            q.z < r.Z(r.celdasZ) - margen) {
            ++m.verticesFuera;
            continue;
        }
        const double d = std::fabs(AlturaEnLaReticula(r, q.x, q.z) - q.y);
        m.mayorDiferencia = std::max(m.mayorDiferencia, d);
        suma += d;
        ++dentro;
    }
    m.diferenciaMedia = dentro > 0 ? suma / double(dentro) : 0;
}

} // namespace

int CeldasParaFuente(std::size_t vertices, double anchoX, double anchoZ, bool sinLimite) {
    const double mayor = std::max(anchoX, anchoZ), menor = std::min(anchoX, anchoZ);
    // Points about as far apart as the source's vertices.
    const double puntos = std::ceil(std::sqrt(double(vertices) * mayor / menor));
    if (sinLimite) return int(std::max(puntos, 1.0));
    return QueCaben(int(std::clamp(puntos, 1.0, double(CapacidadesDelNucleo().vertices))), mayor,
                    menor);
}

Reticula Rasterizar(const Nube& nube, std::optional<int> celdas, bool rellenar, Muestreo& m,
                    bool superior, bool sinLimite) {
    std::vector<bool> usado(nube.puntos.size(), false);
    for (const auto& cara : nube.caras)
        for (uint32_t v : cara) usado.at(v) = true;
    // The vertices as the user's file holds them: the model library repeats a vertex for every
    // face that uses it in some formats.
    Extension e;
    const std::vector<Punto> distintos = PuntosDistintos(nube, usado);
    for (const Punto& q : distintos) e.Anadir(q);
    m.verticesFuente = distintos.size();
    const auto triangulos = Triangulos(nube);
    m.triangulosFuente = triangulos.size();
    const double anchoX = e.x1 - e.x0, anchoZ = e.z1 - e.z0;
    if (triangulos.empty() || !(anchoX > 0) || !(anchoZ > 0))
        throw ErrorTerreno("no hay superficie: las caras no cubren ningún suelo");

    // The lattice: n cells along the longer side, the other side's whole cells centred.
    const int n = celdas.value_or(CeldasParaFuente(m.verticesFuente, anchoX, anchoZ, sinLimite));
    const bool xMayor = anchoX >= anchoZ;
    const double mayor = xMayor ? anchoX : anchoZ, menor = xMayor ? anchoZ : anchoX;
    const long otro = Otro(n, mayor, menor);
    // The frame of n cells along the longer side, centred on the faces' ground.
    auto marcoDe = [&](int celdasMayor) {
        Marco marco;
        marco.ladoCelda = mayor / celdasMayor;
        const long celdasMenor = Otro(celdasMayor, mayor, menor);
        marco.celdasX = int(xMayor ? celdasMayor : celdasMenor);
        marco.celdasZ = int(xMayor ? celdasMenor : celdasMayor);
        marco.origenX = e.x0 + (anchoX - marco.celdasX * marco.ladoCelda) / 2;
        marco.origenZ = e.z1 - (anchoZ - marco.celdasZ * marco.ladoCelda) / 2;
        return marco;
    };
    // Refused before anything is allocated for it: the lattice is for the tables.
    if (!sinLimite && !Cabe(n, otro)) {
        const int cabe = QueCaben(n, mayor, menor);
        throw DemasiadasCeldas({"--celdas " + std::to_string(n) + " da una rejilla de " +
                                    std::to_string(xMayor ? n : otro) + " x " +
                                    std::to_string(xMayor ? otro : n) +
                                    " celdas, más de las que caben en las tablas de ruvek (" +
                                    LoQueCabe() + "); --celdas " + std::to_string(cabe) + " cabe",
                                {{"--celdas", std::to_string(cabe), {}}}},
                               marcoDe(cabe));
    }
    Reticula r;
    r.ladoCelda = mayor / n;
    r.celdasX = int(xMayor ? n : otro);
    r.celdasZ = int(xMayor ? otro : n);
    m.recorteX = anchoX - r.celdasX * r.ladoCelda;
    m.recorteZ = anchoZ - r.celdasZ * r.ladoCelda;
    r.origenX = e.x0 + m.recorteX / 2;
    r.origenZ = e.z1 - m.recorteZ / 2;
    m.celdasX = r.celdasX;
    m.celdasZ = r.celdasZ;
    const std::size_t puntos = std::size_t(r.celdasX + 1) * std::size_t(r.celdasZ + 1);
    r.alturas.assign(puntos, 0.0);
    std::vector<bool> cubierto(puntos, false);
    std::vector<double> solapeEn(puntos, std::nan(""));
    struct {
        double x, z, bajo, alto;
    } primerSolape{};

    // Two heights closer than this at one point are the same surface: the shared edge of two
    // faces, reached from both.
    const double tolerancia =
        1e-6 * std::max({anchoX, anchoZ, e.y1 - e.y0, std::fabs(e.y0), std::fabs(e.y1)});
    for (const auto& t : triangulos) {
        const Punto &a = nube.puntos[t[0]], &b = nube.puntos[t[1]], &c = nube.puntos[t[2]];
        const double area = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
        if (std::fabs(area) <= 1e-12 * mayor * mayor) { // a wall: no ground under it
            ++m.paredes;
            continue;
        }
        // The lattice points within the face's ground bounds.
        const double fx0 = std::min({a.x, b.x, c.x}), fx1 = std::max({a.x, b.x, c.x});
        const double fz0 = std::min({a.z, b.z, c.z}), fz1 = std::max({a.z, b.z, c.z});
        // Clamped while still a double: a face far beyond the lattice has indices no int holds.
        auto indice = [](double v, int celdas) { return int(std::clamp(v, -1.0, celdas + 1.0)); };
        const int i0 =
            std::max(0, indice(std::ceil((fx0 - r.origenX) / r.ladoCelda - 1e-9), r.celdasX));
        const int i1 = std::min(
            r.celdasX, indice(std::floor((fx1 - r.origenX) / r.ladoCelda + 1e-9), r.celdasX));
        const int k0 =
            std::max(0, indice(std::ceil((r.origenZ - fz1) / r.ladoCelda - 1e-9), r.celdasZ));
        const int k1 = std::min(
            r.celdasZ, indice(std::floor((r.origenZ - fz0) / r.ladoCelda + 1e-9), r.celdasZ));
        const double borde = -1e-9;
        for (int k = k0; k <= k1; ++k)
            for (int i = i0; i <= i1; ++i) {
                const double x = r.X(i), z = r.Z(k);
                const double wa = ((b.x - x) * (c.z - z) - (c.x - x) * (b.z - z)) / area;
                const double wb = ((c.x - x) * (a.z - z) - (a.x - x) * (c.z - z)) / area;
                const double wc = 1 - wa - wb;
                if (wa < borde || wb < borde || wc < borde) continue;
                const double h = wa * a.y + wb * b.y + wc * c.y;
                const std::size_t p = std::size_t(k) * r.Columnas() + i;
                if (!cubierto[p]) {
                    cubierto[p] = true;
                    r.alturas[p] = h;
                } else if (std::fabs(r.alturas[p] - h) > tolerancia) {
                    // The game stands on the top of the pile; what lies under it is stated.
                    // Without superior the top is kept all the same, so that the sampling goes
                    // on to find its other problems, and the first place is named.
                    if (std::isnan(solapeEn[p])) {
                        if (m.puntosSolapados == 0) {
                            primerSolape = {x, z, std::min(h, r.alturas[p]),
                                            std::max(h, r.alturas[p])};
                        }
                        ++m.puntosSolapados, solapeEn[p] = 0;
                    }
                    const double bajo = std::min(h, r.alturas[p]);
                    r.alturas[p] = std::max(h, r.alturas[p]);
                    solapeEn[p] = std::max(solapeEn[p], r.alturas[p] - bajo);
                    m.mayorSolape = std::max(m.mayorSolape, solapeEn[p]);
                }
            }
    }
    // Faces that all stand on edge cover no ground at all: there is nothing to fill from.
    if (std::find(cubierto.begin(), cubierto.end(), true) == cubierto.end())
        throw ErrorTerreno("no hay superficie: ninguna cara cubre un punto del suelo");
    if (m.puntosSolapados > 0 && !superior) {
        const std::size_t n = m.puntosSolapados;
        const auto& s = primerSolape;
        m.rechazo.push_back(
            {std::string(n == 1 ? "dos alturas en un punto del suelo"
                                : "dos alturas en " + std::to_string(n) + " puntos del suelo") +
                 " (piezas que se solapan, un acantilado, un voladizo o un pliegue)" +
                 (n == 1 ? ": " : ", el primero: ") + Cifra(s.bajo) + " y " + Cifra(s.alto) +
                 " en X = " + Cifra(s.x) + ", Z = " + Cifra(s.z) +
                 " (ejes de ruvek); --capa-superior toma la más alta",
             {{"--capa-superior", std::nullopt, {}}},
             std::make_pair(s.x, s.z)});
        m.puntosSolapados = 0, m.mayorSolape = 0;
    }
    const std::size_t p =
        std::size_t(std::find(cubierto.begin(), cubierto.end(), false) - cubierto.begin());
    // Filled either way: without rellenar only so that the lattice can be checked further.
    const int huecos = RellenarDesdeLosCubiertos(r.alturas, cubierto, r.Columnas(), r.celdasZ + 1);
    if (rellenar) {
        m.puntosRellenos = huecos;
    } else if (huecos > 0) {
        const int i = int(p % r.Columnas()), k = int(p / r.Columnas());
        m.rechazo.push_back(
            {std::string(huecos == 1 ? "ninguna cara cubre el punto de la rejilla en"
                                     : "ninguna cara cubre " + std::to_string(huecos) +
                                           " puntos de la rejilla, el primero en") +
                 " X = " + Cifra(r.X(i)) + ", Z = " + Cifra(r.Z(k)) +
                 " (ejes de ruvek): un hueco, o un contorno que no es un rectángulo; --rellenar " +
                 (huecos == 1 ? "le" : "les") + " da la altura del borde más cercano",
             {{"--rellenar", std::nullopt, {}}},
             std::make_pair(r.X(i), r.Z(k))});
    }
    Diferencias(distintos, r, m);
    return r;
}
