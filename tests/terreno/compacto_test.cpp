// ruvek-terreno fijo --compacto, black box: the compact table built with its consumer by gcc as
// C89 and C++, its heights held against the mesh's own triangles at every lattice point and
// inside every cell within the bound it states; its size at capacity; the same heights on MIPS I
// under qemu, with no routine called; the table as a block of bytes read from a file; the
// refusals, each with its limit and what fits.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "comun/consola_mips.h"
#include "comun/ejecutar.h"
#include "fijo/compacto.h"
#include "malla_rejilla.h"

namespace {

const std::string kTerreno = RUVEK_TERRENO_BIN;
const std::string kConsumidor = RUVEK_CONSUMIDOR;
const std::string kMuestreo = RUVEK_MUESTREO_COMPACTO;
const std::string kLector = RUVEK_LECTOR_COMPACTO;

// The surface of a mesh read from its own text: its vertices as the tool reads them (32-bit
// floats) and its own triangles, whichever diagonal each cell takes. The oracle, independent of
// the companion and of the consumer: the plane through the three vertices of the triangle that
// holds the point.
class Triangulos {
  public:
    explicit Triangulos(const std::string& texto) {
        std::istringstream lineas(texto.substr(texto.find('\n', texto.find("# Vertices")) + 1));
        std::string linea;
        while (std::getline(lineas, linea) && linea[0] != '#') {
            std::istringstream numeros(linea);
            std::string x, y, z;
            numeros >> x >> y >> z;
            vertices_.push_back({std::strtof(x.c_str(), nullptr), std::strtof(y.c_str(), nullptr),
                                 std::strtof(z.c_str(), nullptr)});
        }
        std::istringstream caras(texto.substr(texto.find('\n', texto.find("# Polygons")) + 1));
        for (int n, a, b, c; caras >> n >> a >> b >> c && std::getline(caras, linea);)
            triangulos_.push_back({a, b, c});
        std::vector<double> xs, zs;
        for (const auto& v : vertices_) xs.push_back(v[0]), zs.push_back(v[2]);
        origenX = *std::min_element(xs.begin(), xs.end());
        origenZ = *std::max_element(zs.begin(), zs.end());
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        lado = xs[1] - xs[0];
        celdasX = int(std::lround((xs.back() - origenX) / lado));
        celdasZ = int(std::lround((origenZ - *std::min_element(zs.begin(), zs.end())) / lado));
        for (std::size_t t = 0; t < triangulos_.size(); ++t) {
            double x = 0, z = 0;
            for (int v : triangulos_[t])
                x += vertices_[std::size_t(v)][0] / 3, z += vertices_[std::size_t(v)][2] / 3;
            enCelda_[Celda(x, z)].push_back(t);
        }
    }

    double Altura(double x, double z) const {
        double mejor = -1e300, altura = 0;
        for (std::size_t t : enCelda_.at(Celda(x, z))) {
            const auto& a = vertices_[std::size_t(triangulos_[t][0])];
            const auto& b = vertices_[std::size_t(triangulos_[t][1])];
            const auto& c = vertices_[std::size_t(triangulos_[t][2])];
            const double area = (b[0] - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (b[2] - a[2]);
            const double wb = ((x - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (z - a[2])) / area;
            const double wc = ((b[0] - a[0]) * (z - a[2]) - (x - a[0]) * (b[2] - a[2])) / area;
            const double dentro = std::min({1 - wb - wc, wb, wc}); // negative outside
            if (dentro > mejor)
                mejor = dentro, altura = a[1] + wb * (b[1] - a[1]) + wc * (c[1] - a[1]);
        }
        return altura;
    }

    double origenX, origenZ, lado;
    int celdasX, celdasZ;

  private:
    std::pair<int, int> Celda(double x, double z) const {
        return {std::clamp(int(std::floor((x - origenX) / lado)), 0, celdasX - 1),
                std::clamp(int(std::floor((origenZ - z) / lado)), 0, celdasZ - 1)};
    }

    std::vector<std::array<double, 3>> vertices_;
    std::vector<std::array<int, 3>> triangulos_;
    std::map<std::pair<int, int>, std::vector<std::size_t>> enCelda_;
};

struct TerrenoDePrueba {
    std::string nombre;
    std::function<void(const Carpeta&)> malla; // writes m.ply
    int fraccion;
    double unidad;
};

Rejilla Generada(const std::string& terreno, int cx, int cz, double lado, double ox, double oz,
                 unsigned barajar, std::set<std::pair<int, int>> otraDiagonal = {}) {
    Rejilla r;
    r.celdasX = cx;
    r.celdasZ = cz;
    r.lado = lado;
    r.origenX = ox;
    r.origenZ = oz;
    r.altura = Terreno(terreno);
    r.barajar = barajar;
    r.otraDiagonal = std::move(otraDiagonal);
    return r;
}

std::function<void(const Carpeta&)> DeRejilla(Rejilla r) {
    return [r](const Carpeta& c) { c.Escribir("m.ply", MallaRejilla(r)); };
}

std::function<void(const Carpeta&)> DeArchivo(const std::string& ruta) {
    return [ruta](const Carpeta& c) { c.Escribir("m.ply", Carpeta::LeerDe(ruta)); };
}

// A real terrain through importar first.
std::function<void(const Carpeta&)> Importado(const std::string& ruta,
                                              const std::vector<std::string>& opciones) {
    return [ruta, opciones](const Carpeta& c) {
        const std::string nombre = ruta.substr(ruta.find_last_of('/') + 1);
        c.Escribir(nombre, Carpeta::LeerDe(ruta));
        std::vector<std::string> argumentos = {"importar", nombre, "-o", "m.ply"};
        argumentos.insert(argumentos.end(), opciones.begin(), opciones.end());
        const Resultado r = EjecutarDelProyecto(c, kTerreno, argumentos);
        EXPECT_EQ(r.estado, 0) << r.errores;
    };
}

// Cells of every fourth column split along the other diagonal, and of a chequer in a corner.
std::set<std::pair<int, int>> Salteadas(int cx, int cz) {
    std::set<std::pair<int, int>> celdas;
    for (int k = 0; k < cz; ++k)
        for (int q = 0; q < cx; ++q)
            if (q % 4 == 1 || (q < 4 && k < 4 && (q + k) % 2 == 0)) celdas.insert({k, q});
    return celdas;
}

// A ramp of 3000 units over 30 cells of 100 with a swell across it: a relief that 16 bits hold
// only in steps coarser than the bound allows, so 32-bit heights.
Rejilla Rampa() {
    Rejilla r = Generada("plano", 30, 3, 100, -1500, 100, 0, Salteadas(30, 3));
    r.altura = [](double x, double z) { return x + 40 * std::sin(z / 30) - 250; };
    return r;
}

const std::vector<TerrenoDePrueba> kTerrenos = {
    {"examples/terreno.ply", DeArchivo(RUVEK_FUENTES "/examples/terreno.ply"), 12, 1},
    {"examples/rejilla_2x2.ply", DeArchivo(RUVEK_FUENTES "/examples/rejilla_2x2.ply"), 12, 1},
    {"relieve 7x5 lado 12.5 por 4", DeRejilla(Generada("relieve", 7, 5, 12.5, -40, 30, 0)), 12, 4},
    {"relieve 40x40 barajada, 8 bits", DeRejilla(Generada("relieve", 40, 40, 25, 0, 0, 12345)), 8,
     1},
    {"pendiente 60x20 lado 3 barajada, 14 bits por 0.5",
     DeRejilla(Generada("pendiente", 60, 20, 3, 100, -50, 7)), 14, 0.5},
    {"pendiente 9x4 lado 7.3 en (-73, 36.5) por 10/73",
     DeRejilla(Generada("pendiente", 9, 4, 7.3, -73, 36.5, 0)), 12, 10.0 / 73},
    {"relieve 21x13 con celdas de la otra diagonal, barajada",
     DeRejilla(Generada("relieve", 21, 13, 10, 5, -5, 99, Salteadas(21, 13))), 12, 1},
    {"rampa de 32 bits con celdas de la otra diagonal", DeRejilla(Rampa()), 12, 1},
    {"relieve 158x158 (la capacidad)",
     DeRejilla(Generada("relieve", 158, 158, 25, -1975, 1975, 99)), 12, 1},
    {"bullet3 terrain.obj importado",
     Importado(RUVEK_DATOS_TERRENO "/bullet3/terrain.obj", {"--lado", "3"}), 12, 1},
    {"examples/mapa.png importado",
     Importado(RUVEK_FUENTES "/examples/mapa.png", {"--lado", "25", "--altura", "300"}), 12, 1},
};

// What the summary line says of the table: its step in world units as a power of two, its
// bytes and its bound.
struct Resumen {
    int pasoEnPotencia = 0;
    long bytes = 0;
    double cota = 0;
};

Resumen LeerResumen(const std::string& salida) {
    Resumen r;
    const std::size_t paso = salida.find("en pasos de 2^"), bytes = salida.find(" bytes (");
    const std::size_t cota = salida.find("error de altura hasta ");
    if (paso == std::string::npos || bytes == std::string::npos || cota == std::string::npos)
        return r;
    r.pasoEnPotencia = std::atoi(salida.c_str() + paso + 14);
    r.bytes = std::atol(salida.c_str() + salida.rfind(' ', bytes - 1) + 1);
    r.cota = std::atof(salida.c_str() + cota + 22);
    return r;
}

// ruvek-terreno fijo --compacto on the terrain into alturas.c and alturas.h; none where it
// fails.
std::optional<Resumen> GenerarTabla(const Carpeta& carpeta, const TerrenoDePrueba& t) {
    t.malla(carpeta);
    const Resultado r =
        EjecutarDelProyecto(carpeta, kTerreno,
                            {"fijo", "--compacto", "m.ply", "-o", "alturas.c", "--fraccion",
                             std::to_string(t.fraccion), "--unidad", Numero(t.unidad)});
    if (r.estado != 0 || r.salida.rfind("escrito: alturas.c y alturas.h: ", 0) != 0) {
        ADD_FAILURE() << r.salida << r.errores;
        return std::nullopt;
    }
    return LeerResumen(r.salida);
}

// A bound as the summary prints it.
std::string Cifras(double v) {
    char texto[40];
    std::snprintf(texto, sizeof texto, "%.9g", v);
    return texto;
}

struct PuntoDeMuestra {
    long x, z;
    bool enLaRejilla;
};

// Every lattice point; in every cell the centroids of the four triangles it could hold, points
// one unit of 2^-fraccion from its corners, on both diagonals, and random ones; points just
// outside each side.
std::vector<PuntoDeMuestra> PuntosDeMuestra(const Triangulos& s, double escala,
                                            std::mt19937& azar) {
    std::vector<PuntoDeMuestra> lista;
    const long lado = std::lround(s.lado * escala), ox = std::lround(s.origenX * escala),
               oz = std::lround(s.origenZ * escala);
    std::uniform_int_distribution<long> dentro(0, lado);
    for (int k = 0; k <= s.celdasZ; ++k)
        for (int q = 0; q <= s.celdasX; ++q) lista.push_back({ox + q * lado, oz - k * lado, true});
    for (int k = 0; k < s.celdasZ; ++k)
        for (int q = 0; q < s.celdasX; ++q) {
            const long x0 = ox + q * lado, z0 = oz - k * lado;
            auto poner = [&](long u, long v) { lista.push_back({x0 + u, z0 - v, true}); };
            for (const auto& [u, v] : {std::pair{1, 1}, {2, 2}, {2, 1}, {1, 2}})
                poner(u * lado / 3, v * lado / 3);
            for (const auto& [u, v] :
                 {std::pair{1L, 1L}, {lado - 1, lado - 1}, {lado - 1, 1L}, {1L, lado - 1}})
                poner(u, v);
            const long u = dentro(azar), w = dentro(azar);
            poner(u, lado - u);
            poner(w, w);
            for (int m = 0; m < 3; ++m) poner(dentro(azar), dentro(azar));
        }
    const long xFin = ox + s.celdasX * lado, zFin = oz - s.celdasZ * lado;
    lista.push_back({ox - 1, (oz + zFin) / 2, false});
    lista.push_back({xFin + 1, (oz + zFin) / 2, false});
    lista.push_back({(ox + xFin) / 2, oz + 1, false});
    lista.push_back({(ox + xFin) / 2, zFin - 1, false});
    return lista;
}

std::string TextoDePuntos(const std::vector<PuntoDeMuestra>& lista) {
    std::string texto;
    for (const PuntoDeMuestra& p : lista)
        texto += std::to_string(p.x) + " " + std::to_string(p.z) + "\n";
    return texto;
}

// The heights found against the mesh's triangles: the largest error, every one within cota.
double PeorError(const std::vector<PuntoDeMuestra>& lista, const std::string& alturas,
                 const Triangulos& s, const TerrenoDePrueba& t, double cota) {
    const double escala = std::ldexp(t.unidad, t.fraccion);
    std::istringstream leidas(alturas);
    int fallos = 0;
    double peor = 0;
    for (const PuntoDeMuestra& p : lista) {
        std::string texto;
        if (!(leidas >> texto)) {
            ADD_FAILURE() << "fewer heights than points";
            return peor;
        }
        if (!p.enLaRejilla) {
            EXPECT_EQ(texto, "none") << p.x << " " << p.z;
            continue;
        }
        if (texto == "none") {
            ADD_FAILURE() << "no height at " << p.x << " " << p.z;
            continue;
        }
        const double hallada = std::ldexp(std::stod(texto), -t.fraccion);
        const double esperada = s.Altura(p.x / escala, p.z / escala) * t.unidad;
        const double error = std::fabs(hallada - esperada);
        peor = std::max(peor, error);
        if (!(error <= cota + 1e-9) && ++fallos <= 5)
            ADD_FAILURE() << "(" << p.x << ", " << p.z << "): " << hallada << " against "
                          << esperada << ", bound " << cota;
    }
    EXPECT_EQ(fallos, 0);
    return peor;
}

// The bound: every height of the table within the bound its summary states, which is
// (1 + 2^s + 2^(s - 8)) / 2^(F + 1) for its step of 2^s units and never above the per-triangle
// table's (1 + L / 2) / 2^F; the table at capacity at most 1.5 bytes a triangle.
TEST(Compacto, AlturasDentroDeLaCota) {
    if (!Hay("gcc") || !Hay("g++")) GTEST_SKIP() << "gcc and g++ are needed to build the table";
    const std::string estricto = "-std=c89 -pedantic -Wall -Wextra -Werror";
    const std::string conversiones = "-Wconversion -Wsign-conversion -Wbad-function-cast";
    if (Hay("clang")) {
        Carpeta carpeta;
        EXPECT_EQ(EnCarpeta(carpeta, "clang " + estricto +
                                         " -Weverything -Wno-unknown-warning-option "
                                         "-Wno-unsafe-buffer-usage -c '" +
                                         kConsumidor + "/altura_suelo_compacta.c'"),
                  0);
    }
    std::mt19937 azar(29);
    for (const TerrenoDePrueba& t : kTerrenos) {
        SCOPED_TRACE(t.nombre);
        Carpeta carpeta;
        const std::optional<Resumen> leido = GenerarTabla(carpeta, t);
        if (!leido) continue;
        const Resumen& resumen = *leido;
        const Triangulos s(carpeta.Leer("m.ply").value_or(""));
        const int escalon = resumen.pasoEnPotencia + t.fraccion;
        EXPECT_EQ(Cifras(resumen.cota),
                  Cifras(std::ldexp(1 + std::ldexp(1, escalon) + std::ldexp(1, escalon - 8),
                                    -t.fraccion - 1)));
        const double lado = s.lado * t.unidad;
        EXPECT_LE(resumen.cota, (1 + lado / 2) / std::ldexp(1, t.fraccion));
        if (s.celdasX == 158 && s.celdasZ == 158) {
            EXPECT_LE(double(resumen.bytes), 1.5 * 2 * 158 * 158);
        }

        ASSERT_EQ(EnCarpeta(carpeta, "gcc " + estricto + " -c alturas.c -I'" + kConsumidor + "'"),
                  0);
        ASSERT_EQ(EnCarpeta(carpeta, "gcc " + estricto + " " + conversiones + " -c '" +
                                         kConsumidor + "/altura_suelo_compacta.c'"),
                  0);
        ASSERT_EQ(EnCarpeta(carpeta, "gcc " + estricto + " -I. -I'" + kConsumidor +
                                         "' alturas.o altura_suelo_compacta.o '" + kMuestreo +
                                         "' -o muestreo"),
                  0);
        // From C++ game code: the table and the consumer built as C++ too.
        ASSERT_EQ(EnCarpeta(carpeta, "g++ -std=c++17 -pedantic -Wall -Wextra -Werror " +
                                         conversiones.substr(0, conversiones.rfind(' ')) +
                                         " -I. -I'" + kConsumidor + "' -x c++ alturas.c -x c++ '" +
                                         kConsumidor + "/altura_suelo_compacta.c' -x c++ '" +
                                         kMuestreo + "' -o muestreo_cpp"),
                  0);
        const std::vector<PuntoDeMuestra> lista =
            PuntosDeMuestra(s, std::ldexp(t.unidad, t.fraccion), azar);
        carpeta.Escribir("puntos.txt", TextoDePuntos(lista));
        ASSERT_EQ(EnCarpeta(carpeta, "./muestreo < puntos.txt > alturas.txt"), 0);
        ASSERT_EQ(EnCarpeta(carpeta, "./muestreo_cpp < puntos.txt > alturas_cpp.txt"), 0);
        const std::string alturas = carpeta.Leer("alturas.txt").value_or("");
        EXPECT_EQ(alturas, carpeta.Leer("alturas_cpp.txt").value_or("-"));
        const double peor = PeorError(lista, alturas, s, t, resumen.cota);
        std::printf("%s: %zu points, largest error %.6g, bound %.6g, %ld bytes (%.3f a "
                    "triangle)\n",
                    t.nombre.c_str(), lista.size(), peor, resumen.cota, resumen.bytes,
                    double(resumen.bytes) / (2.0 * s.celdasX * s.celdasZ));
    }
}

} // namespace
