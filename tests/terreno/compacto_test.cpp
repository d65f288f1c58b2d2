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

#include "comun/c_estricto.h"
#include "comun/consola_mips.h"
#include "comun/ejecutar.h"
#include "malla_rejilla.h"
#include "rechazos_fijo.h"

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
    // Where the terrain was made for one layout, the heights' layout the summary must state
    // ("16 bits", "32 bits" or "16 bits en N bloques de B x B celdas,"); empty: any.
    std::string disposicion = "";
};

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

// A DEM's relief over the largest grid, in cells of 26 at 12 bits, whose coarsest step within the
// bound is 2^4 units of 2^-12: 65535 of them are 256 units, which the whole relief passes, from
// about 60 to 700. Hills of 180 over a wavelength of 3800 with 25 of bumps rise less than that
// across a block of 16 cells (416 units); hills of 200 over 1600 with 30 of bumps pass it there but
// not across a block of 8.
Rejilla Colinas(double alto, double onda, double bache, unsigned barajar) {
    Rejilla r = Generada("plano", 158, 158, 26, -2054, 2054, barajar);
    r.altura = [alto, onda, bache](double x, double z) {
        return 380 + alto * std::sin(x / onda) * std::cos(z / (1.2 * onda)) +
               90 * std::sin((x - 2 * z) / 900) + bache * std::sin(x / 61) * std::sin(z / 53);
    };
    return r;
}

// A slope of 1.6 across X over the largest grid: 333 units across a block of 8 cells, more than
// the 256 of 65535 coarsest steps, so 32-bit heights however the grid is cut.
Rejilla Escarpa() {
    Rejilla r = Generada("plano", 158, 158, 26, 0, 0, 0);
    r.altura = [](double x, double z) { return 1.6 * x + 40 * std::sin(z / 50); };
    return r;
}

// 21 x 13 cells of 26 rising 0.8 across X and 0.2 along Z, cells of the other diagonal among them:
// 208 units across a block of 8, 416 across one of 16, so blocks of 8, the last ones partial (5
// of their 8 cells in the grid), fewer bytes than 32-bit heights.
Rejilla Ladera() {
    Rejilla r = Generada("plano", 21, 13, 26, 52, -26, 5, Salteadas(21, 13));
    r.altura = [](double x, double z) { return 0.8 * x - 0.2 * z + 10 * std::sin(z / 40) - 60; };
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
    {"colinas 158x158 lado 26 en bloques de 16", DeRejilla(Colinas(180, 610, 25, 0)), 12, 1,
     "16 bits en 100 bloques de 16 x 16 celdas,"},
    {"colinas 158x158 lado 26 en bloques de 8, barajada", DeRejilla(Colinas(200, 260, 30, 31)), 12,
     1, "16 bits en 400 bloques de 8 x 8 celdas,"},
    {"escarpa 158x158 lado 26 de 32 bits", DeRejilla(Escarpa()), 12, 1, "32 bits"},
    {"ladera 21x13 en bloques de 8 con celdas de la otra diagonal", DeRejilla(Ladera()), 12, 1,
     "16 bits en 6 bloques de 8 x 8 celdas,"},
};

// The terrains of the block layout.
const TerrenoDePrueba& kColinas16 = kTerrenos[11];
const TerrenoDePrueba& kColinas8 = kTerrenos[12];
const TerrenoDePrueba& kLadera = kTerrenos[14];

// What the summary line says of the table: its step in world units as a power of two, its
// bytes and its bound.
struct Resumen {
    int pasoEnPotencia = 0;
    long bytes = 0;
    double cota = 0;
    std::string disposicion; // "16 bits", "16 bits en N bloques de B x B celdas,", "32 bits"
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
    const std::size_t alturas = salida.find(" alturas de ");
    if (alturas < paso) r.disposicion = salida.substr(alturas + 12, paso - alturas - 13);
    return r;
}

// ruvek-terreno fijo --compacto on the terrain into alturas.c and alturas.h, and its block into
// tabla.bin; none where it fails.
std::optional<Resumen> GenerarTabla(const Carpeta& carpeta, const TerrenoDePrueba& t) {
    t.malla(carpeta);
    const Resultado r = EjecutarDelProyecto(
        carpeta, kTerreno,
        {"fijo", "--compacto", "m.ply", "-o", "alturas.c", "--bloque", "tabla.bin", "--fraccion",
         std::to_string(t.fraccion), "--unidad", Numero(t.unidad)});
    if (r.estado != 0 || r.salida.rfind("escrito: alturas.c, alturas.h y tabla.bin: ", 0) != 0) {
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
    const std::string& estricto = kC89Estricto;
    const std::string& conversiones = kConversiones;
    ComprobarEstricto(Carpeta(), {kConsumidor + "/altura_suelo_compacta.c"});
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
        if (!t.disposicion.empty()) {
            EXPECT_EQ(resumen.disposicion, t.disposicion);
        }
        if (s.celdasX == 158 && s.celdasZ == 158 && resumen.disposicion != "32 bits") {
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

// The table and the compact consumer built for the console's CPU and run under qemu find the
// host's heights bit for bit, from the linked table and from its block read from a file; their
// objects, at every optimisation and with or without an FPU, call no routine at all (the
// reader's, which calls the C library, shows the check sees calls).
TEST(Compacto, EnLaCpuDeLaConsola) {
    if (const std::string falta = FaltaParaLaConsola(); !falta.empty()) GTEST_SKIP() << falta;
    const std::string opciones = "-Wall -Wextra -Werror -I. -I'" + kConsumidor + "'";
    const std::string consumidor = kConsumidor + "/altura_suelo_compacta.c";
    std::mt19937 azar(7);
    for (const TerrenoDePrueba& t :
         {kTerrenos[0], kTerrenos[4], kTerrenos[6], kTerrenos[7], kColinas16, kLadera}) {
        SCOPED_TRACE(t.nombre);
        Carpeta carpeta;
        if (!GenerarTabla(carpeta, t)) continue;
        const Triangulos s(carpeta.Leer("m.ply").value_or(""));
        carpeta.Escribir("puntos.txt",
                         TextoDePuntos(PuntosDeMuestra(s, std::ldexp(t.unidad, t.fraccion), azar)));
        ASSERT_EQ(EnCarpeta(carpeta, "gcc -O2 -I. -I'" + kConsumidor + "' alturas.c '" +
                                         consumidor + "' '" + kMuestreo +
                                         "' -o anfitrion && ./anfitrion < puntos.txt > "
                                         "anfitrion.txt"),
                  0);
        const std::string enAnfitrion = carpeta.Leer("anfitrion.txt").value_or("");
        EXPECT_GT(enAnfitrion.size(), 0u);
        for (const char* optimizacion : {"-O0", "-O2"}) {
            SCOPED_TRACE(optimizacion);
            const Resultado obra = CompilarParaLaConsola(carpeta,
                                                         {{"alturas.c", consumidor, kMuestreo},
                                                          ComaFlotante::conFpu,
                                                          optimizacion,
                                                          opciones},
                                                         "consola");
            ASSERT_EQ(obra.estado, 0) << obra.errores;
            const Resultado corrida = EjecutarEnLaConsola(carpeta, "consola", "puntos.txt");
            ASSERT_EQ(corrida.estado, 0) << corrida.errores;
            EXPECT_TRUE(enAnfitrion == corrida.salida)
                << "the console's heights differ from the host's";
        }
        const Resultado lector = CompilarParaLaConsola(
            carpeta, {{consumidor, kLector}, ComaFlotante::conFpu, "-O2", opciones}, "lector");
        ASSERT_EQ(lector.estado, 0) << lector.errores;
        const Resultado leido = EjecutarEnLaConsola(carpeta, "lector", "puntos.txt");
        ASSERT_EQ(leido.estado, 0) << leido.errores;
        EXPECT_TRUE(enAnfitrion == leido.salida)
            << "the console's heights from the block differ from the host's";
    }

    Carpeta carpeta;
    if (!GenerarTabla(carpeta, kTerrenos[6])) return;
    for (const ComaFlotante coma : {ComaFlotante::conFpu, ComaFlotante::sinFpu})
        for (const std::string optimizacion : {"-O0", "-O1", "-O2", "-Os", "-O3"}) {
            SCOPED_TRACE(std::string(coma == ComaFlotante::conFpu ? "-mfp32" : "-msoft-float") +
                         " " + optimizacion);
            const Resultado indefinidos = IndefinidosEnLaConsola(
                carpeta, {{"alturas.c", consumidor}, coma, optimizacion, opciones});
            ASSERT_EQ(indefinidos.estado, 0) << indefinidos.errores;
            EXPECT_EQ(indefinidos.salida, "\nalturas.o:\n\naltura_suelo_compacta.o:\n");
        }
    const Resultado lector =
        IndefinidosEnLaConsola(carpeta, {{kLector}, ComaFlotante::conFpu, "-O2", opciones});
    ASSERT_EQ(lector.estado, 0) << lector.errores;
    EXPECT_NE(lector.salida.find("fopen"), std::string::npos);
}

// A field of 4 bytes of a block, little-endian: the header's field n, or a 32-bit height.
uint32_t Campo(const std::string& bloque, std::size_t n) {
    uint32_t valor = 0;
    for (int b = 3; b >= 0; --b) valor = valor << 8 | uint8_t(bloque[4 * n + std::size_t(b)]);
    return valor;
}

void Poner(std::string& bloque, std::size_t n, uint32_t valor) {
    for (int b = 0; b < 4; ++b) bloque[4 * n + std::size_t(b)] = char((valor >> (8 * b)) & 0xff);
}

void Sumar(std::string& bloque, std::size_t n, int32_t cuanto) {
    Poner(bloque, n, Campo(bloque, n) + uint32_t(cuanto));
}

// The block fijo --bloque writes is the C table's bytes as the host lays them out, and read from
// a file it finds the same heights; TablaCompactaValida takes it as it was, 16 and 32 bits, and
// refuses it cut short, of another layout, or with a field or a height the query could not read
// safely, a block altered for each kind of its checks.
TEST(Compacto, LaTablaEnUnBloque) {
    if (!Hay("gcc")) GTEST_SKIP() << "gcc is needed to build the table";
    const std::string conConsumidor =
        "gcc -I. -I'" + kConsumidor + "' '" + kConsumidor + "/altura_suelo_compacta.c' ";
    std::mt19937 azar(11);
    std::map<std::string, std::string> bloques;
    for (const TerrenoDePrueba& t : {kTerrenos[0], kTerrenos[6], kTerrenos[7], kLadera}) {
        SCOPED_TRACE(t.nombre);
        Carpeta carpeta;
        if (!GenerarTabla(carpeta, t)) continue;
        carpeta.Escribir("volcado.c", "#include <stdio.h>\n#include \"alturas.h\"\n"
                                      "int main(void) {\n    fwrite(&alturasCompactas, 1, "
                                      "sizeof alturasCompactas, stdout);\n    return 0;\n}\n");
        ASSERT_EQ(EnCarpeta(carpeta, conConsumidor + "alturas.c volcado.c -o volcado && "
                                                     "./volcado > volcado.bin"),
                  0);
        const std::string bloque = carpeta.Leer("tabla.bin").value_or("");
        EXPECT_EQ(carpeta.Leer("volcado.bin").value_or("-"), bloque);
        const Triangulos s(carpeta.Leer("m.ply").value_or(""));
        carpeta.Escribir("puntos.txt",
                         TextoDePuntos(PuntosDeMuestra(s, std::ldexp(t.unidad, t.fraccion), azar)));
        ASSERT_EQ(EnCarpeta(carpeta, conConsumidor + "alturas.c '" + kMuestreo +
                                         "' -o muestreo && ./muestreo < puntos.txt > enlazada.txt"),
                  0);
        ASSERT_EQ(EnCarpeta(carpeta, conConsumidor + "'" + kLector +
                                         "' -o lector && ./lector < puntos.txt > leida.txt"),
                  0);
        EXPECT_EQ(carpeta.Leer("leida.txt").value_or(""),
                  carpeta.Leer("enlazada.txt").value_or("-"));
        bloques[t.nombre] = bloque;
    }
    // The header's fields by number: 1 version, 2 bytes, 3 alturas, 4 diagonales, 5
    // bitsDeAltura, 6 celdasX, 8 origenX, 12 base, 13 escalon, 14 to 22 the reciprocals, 23
    // potenciaDeBloque, 24 bloquesX, 25 bytesDeBloque; a 32-bit height n is field 26 + n, and in
    // blocks of 8 cells (168 bytes, 42 fields) the base of block n is field 26 + 42 n.
    const std::string& de16 = bloques[kTerrenos[6].nombre];
    const std::string& de32 = bloques[kTerrenos[7].nombre];
    const std::string& enBloques = bloques[kLadera.nombre];
    ASSERT_FALSE(de16.empty() || de32.empty() || enBloques.empty());
    const uint32_t bytes = uint32_t(de16.size());
    ASSERT_EQ(Campo(enBloques, 23), 3u);
    ASSERT_EQ(Campo(enBloques, 25), 168u);
    // The last of the 3 x 2 blocks, and its values by number: 0 that of the grid's point
    // (16, 8), 80 that of (24, 16), beyond the grid.
    const uint32_t ultimo = 26 + 42 * 5;
    const std::size_t valorDentro = 2 * ultimo + 2, valorFuera = 2 * ultimo + 2 + 80;
    const auto ponerValor = [](std::string& b, std::size_t n, uint16_t v) {
        b[2 * n] = char(v & 0xff), b[2 * n + 1] = char(v >> 8);
    };
    // The highest base with which a value of 65535 keeps its height and a step within 32 bits.
    const auto baseMasAlta = [](const std::string& b) {
        const uint32_t paso = 1u << Campo(b, 13);
        return uint32_t(2147483647u - paso - 65535 * paso);
    };
    struct Cambio {
        std::string nombre;
        const std::string& bloque;
        std::function<void(std::string&)> cambiar;
    };
    const std::vector<Cambio> cambios = {
        {"tal cual", de16, [](std::string&) {}},
        {"tal cual, de 32 bits", de32, [](std::string&) {}},
        {"tal cual, en bloques", enBloques, [](std::string&) {}},
        {"tal cual, en bloques con un valor de 65535", enBloques,
         [ponerValor, valorDentro](std::string& b) { ponerValor(b, valorDentro, 65535); }},
        {"tal cual, en bloques con la base más alta que admite un valor de 65535", enBloques,
         [ultimo, baseMasAlta](std::string& b) { Poner(b, ultimo, baseMasAlta(b)); }},
        {"la magia en el otro orden de bytes", de16,
         [](std::string& b) { std::reverse(b.begin(), b.begin() + 4); }},
        {"la versión anterior", de16, [](std::string& b) { Poner(b, 1, 1); }},
        {"un byte de menos", de16, [](std::string& b) { b.pop_back(); }},
        {"alturas fuera de su alineación", de16, [](std::string& b) { Poner(b, 3, 94); }},
        {"alturas más allá del bloque", de16, [bytes](std::string& b) { Poner(b, 3, bytes - 4); }},
        {"diagonales encima de las alturas", de16, [](std::string& b) { Poner(b, 4, 92); }},
        {"diagonales más allá del bloque", de16,
         [bytes](std::string& b) { Poner(b, 4, bytes - 1); }},
        {"alturas de 8 bits", de16, [](std::string& b) { Poner(b, 5, 8); }},
        {"ninguna celda", de16, [](std::string& b) { Poner(b, 6, 0); }},
        {"borde X más allá de 32 bits", de16, [](std::string& b) { Poner(b, 8, 0x7fffff00); }},
        {"escalón de 15", de16, [](std::string& b) { Poner(b, 13, 15); }},
        {"inverso de la celda uno de más", de16, [](std::string& b) { Sumar(b, 15, 1); }},
        {"inverso de la celda uno de menos", de16, [](std::string& b) { Sumar(b, 15, -1); }},
        {"parte con un recorte de más", de16,
         [](std::string& b) { Sumar(b, 17, 1), Sumar(b, 19, -1); }},
        {"resto con una potencia de menos y su inverso", de16,
         [](std::string& b) { Sumar(b, 22, -1), Poner(b, 21, Campo(b, 21) / 2); }},
        {"una base que saca de 32 bits la altura mayor", de16,
         [](std::string& b) { Poner(b, 12, 0x7fff0000); }},
        {"un valor de 32 bits negativo", de32,
         [](std::string& b) { Poner(b, 26 + 5, 0x80000000); }},
        {"dos vecinos de 32 bits a 65536 pasos", de32,
         [](std::string& b) { Poner(b, 26 + 1, Campo(b, 26 + 2) + 65536); }},
        {"bloques en una tabla sola", de16, [](std::string& b) { Poner(b, 24, 1); }},
        {"bytes de bloque en una tabla sola", de16, [](std::string& b) { Poner(b, 25, 584); }},
        {"bloques sin potencia", enBloques, [](std::string& b) { Poner(b, 23, 0); }},
        {"bloques de 512 celdas", enBloques, [](std::string& b) { Poner(b, 23, 9); }},
        {"bloques de 16 celdas con las cuentas de 8", enBloques,
         [](std::string& b) { Poner(b, 23, 4); }},
        {"un bloque de más en X", enBloques, [](std::string& b) { Sumar(b, 24, 1); }},
        {"un bloque de menos en X", enBloques, [](std::string& b) { Sumar(b, 24, -1); }},
        {"bloques de 4 bytes más", enBloques, [](std::string& b) { Sumar(b, 25, 4); }},
        {"bloques de 4 bytes menos", enBloques, [](std::string& b) { Sumar(b, 25, -4); }},
        {"bloques de 32 bits", enBloques, [](std::string& b) { Poner(b, 5, 32); }},
        {"bloques con base de la tabla", enBloques, [](std::string& b) { Poner(b, 12, 4096); }},
        {"el último bloque más allá del bloque", enBloques,
         [](std::string& b) { b.resize(b.size() - 168), Poner(b, 2, uint32_t(b.size())); }},
        {"diagonales encima del último bloque", enBloques,
         [](std::string& b) { Poner(b, 4, 26 * 4 + 5 * 168); }},
        {"un bloque cuya base saca de 32 bits su altura mayor", enBloques,
         [ultimo](std::string& b) { Poner(b, ultimo, 0x7fff0000); }},
        {"un bloque de base bajo -2^31 + 2^escalon", enBloques,
         [ultimo](std::string& b) { Poner(b, ultimo, 0x80000000); }},
        {"un valor más allá de la rejilla que saca de 32 bits su altura", enBloques,
         [ultimo, valorFuera, ponerValor, baseMasAlta](std::string& b) {
             Poner(b, ultimo, baseMasAlta(b) + 1), ponerValor(b, valorFuera, 65535);
         }},
    };
    Carpeta carpeta;
    ASSERT_EQ(EnCarpeta(carpeta, conConsumidor + "'" + kLector + "' -o lector"), 0);
    for (const Cambio& c : cambios) {
        const std::string& nombre = c.nombre;
        SCOPED_TRACE(nombre);
        std::string bloque = c.bloque;
        c.cambiar(bloque);
        carpeta.Escribir("tabla.bin", bloque);
        const Resultado r = EjecutarPrograma(carpeta, "./lector", {}, "5 -5\n");
        if (nombre.rfind("tal cual", 0) == 0) {
            EXPECT_EQ(r.estado, 0);
            EXPECT_NE(r.salida, "invalid\n");
            EXPECT_FALSE(r.salida.empty());
        } else {
            EXPECT_EQ(r.estado, 1);
            EXPECT_EQ(r.salida, "invalid\n");
        }
    }
}

// In the block layout, read from the block fijo --bloque writes as the consumer's header says it
// is laid out: a lattice point on a border between blocks has the same height, bit for bit, in
// every block that holds it, and every point's height is the mesh's rounded to the table's step.
TEST(Compacto, LosBordesDeLosBloques) {
    for (const TerrenoDePrueba& t : {kColinas16, kColinas8, kLadera}) {
        SCOPED_TRACE(t.nombre);
        Carpeta carpeta;
        if (!GenerarTabla(carpeta, t)) continue;
        const std::string bloque = carpeta.Leer("tabla.bin").value_or("");
        ASSERT_GE(bloque.size(), 104u);
        const Triangulos s(carpeta.Leer("m.ply").value_or(""));
        const int celdasX = int(Campo(bloque, 6)), celdasZ = int(Campo(bloque, 7));
        const int escalon = int(Campo(bloque, 13)), potencia = int(Campo(bloque, 23));
        const std::size_t alturas = Campo(bloque, 3), bloquesX = Campo(bloque, 24);
        const std::size_t bytesDeBloque = Campo(bloque, 25);
        ASSERT_EQ(celdasX, s.celdasX);
        ASSERT_EQ(celdasZ, s.celdasZ);
        ASSERT_GT(potencia, 0);
        const int lado = 1 << potencia;
        const std::size_t bloquesZ = std::size_t((celdasZ + lado - 1) / lado);
        ASSERT_EQ(bloquesX, std::size_t((celdasX + lado - 1) / lado));
        ASSERT_GE(bloque.size(), alturas + bloquesX * bloquesZ * bytesDeBloque);
        const double escala = std::ldexp(t.unidad, t.fraccion), paso = std::ldexp(1, escalon);
        std::map<std::pair<int, int>, int64_t> vistas;
        int compartidas = 0, lejos = 0;
        for (std::size_t m = 0; m < bloquesZ; ++m)
            for (std::size_t j = 0; j < bloquesX; ++j) {
                const std::size_t inicio = alturas + (m * bloquesX + j) * bytesDeBloque;
                const int64_t base = int32_t(Campo(bloque, inicio / 4));
                for (int k = 0; k <= lado; ++k)
                    for (int i = 0; i <= lado; ++i) {
                        const int columna = int(j) * lado + i, fila = int(m) * lado + k;
                        if (columna > celdasX || fila > celdasZ) continue;
                        const std::size_t n = inicio + 4 + 2 * std::size_t(k * (lado + 1) + i);
                        const int64_t valor = uint8_t(bloque[n]) | uint8_t(bloque[n + 1]) << 8;
                        const int64_t altura = base + (valor << escalon);
                        const auto [donde, nueva] = vistas.insert({{columna, fila}, altura});
                        if (!nueva) {
                            ++compartidas;
                            EXPECT_EQ(donde->second, altura) << columna << ", " << fila;
                        }
                        const double malla =
                            s.Altura(s.origenX + columna * s.lado, s.origenZ - fila * s.lado) *
                            escala;
                        if (!(std::fabs(double(altura) - malla) <= paso / 2) && ++lejos <= 5)
                            ADD_FAILURE() << "(" << columna << ", " << fila << "): " << altura
                                          << " against " << malla;
                    }
            }
        EXPECT_EQ(vistas.size(), std::size_t(celdasX + 1) * std::size_t(celdasZ + 1));
        // Each border line between blocks holds its points twice, the points where four blocks
        // meet four times.
        const std::size_t cortesX = bloquesX - 1, cortesZ = bloquesZ - 1;
        EXPECT_EQ(std::size_t(compartidas), cortesX * std::size_t(celdasZ + 1) +
                                                cortesZ * std::size_t(celdasX + 1) +
                                                cortesX * cortesZ);
        EXPECT_EQ(lejos, 0);
    }
}

// The layout, byte for byte, on a plane whose heights are its lattice's: y = x / 2 - z / 4 on
// 2 x 1 cells of 10, the second split along the other diagonal; and where a point falls, the
// height of the triangle the mesh has there.
TEST(Compacto, LaTablaDeUnPlano) {
    Rejilla plano;
    plano.celdasX = 2;
    plano.celdasZ = 1;
    plano.lado = 10;
    plano.altura = [](double x, double z) { return x / 2 - z / 4; };
    plano.otraDiagonal = {{0, 1}};
    Carpeta carpeta;
    carpeta.Escribir("m.ply", MallaRejilla(plano));
    const Resultado r =
        EjecutarDelProyecto(carpeta, kTerreno, {"fijo", "m.ply", "-o", "alturas.c", "--compacto"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_EQ(r.salida, "escrito: alturas.c y alturas.h: 2 x 1 celdas de lado 10, 6 alturas de 16 "
                        "bits en pasos de 2^-12 unidades del juego, 120 bytes (30 por triángulo; "
                        "la tabla por triángulos: 32), error de altura hasta 0.000244617462 "
                        "unidades del juego\n");
    const std::string tabla = carpeta.Leer("alturas.c").value_or("");
    const std::string cuerpo =
        "#include \"alturas.h\"\n\n"
        "/* Un compilador que dispusiera la tabla de otro modo se detiene aqui. */\n"
        "typedef char TamanoDeAlturasCompactas\n"
        "    [sizeof(struct AlturasCompactas) == ALTURAS_COMPACTAS_BYTES ? 1 : -1];\n\n"
        "/* magia, version, bytes, alturas, diagonales, bitsDeAltura, celdasX, celdasZ, origenX, "
        "origenZ,\n * lado, fraccion, base, escalon, los inversos de la celda, la parte y el "
        "resto, y de los bloques\n * de alturas la potencia de dos de su lado, los que van en X "
        "y los bytes de cada uno. */\n"
        "const struct AlturasCompactas alturasCompactas = {\n"
        "    {MAGIA_COMPACTA, VERSION_COMPACTA, 120, 104, 116, 16, 2, 1, 0, 0, 40960, 12,\n"
        "     0, 0, 1, 52428, 30, 0, 52428, 16, 1, 52428, 18, 0,\n"
        "     0, 0},\n"
        "    {0, 20480, 40960, 10240, 30720, 51200},\n"
        "    {2}\n"
        "};\n";
    ASSERT_GE(tabla.size(), cuerpo.size());
    EXPECT_EQ(tabla.substr(tabla.size() - cuerpo.size()), cuerpo);
    EXPECT_EQ(tabla.rfind("/* Alturas del suelo en enteros, una por punto de la rejilla", 0), 0u);
    EXPECT_NE(tabla.find(" * Alturas: base + valor * 2^0, valores de 16 bits; bits de las celdas "
                         "de la otra diagonal.\n"),
              std::string::npos);
    EXPECT_EQ(carpeta.Leer("alturas.h").value_or(""),
              "/* La tabla compacta de alturas que escribe ruvek-terreno fijo --compacto, en un "
              "bloque: su\n * cabecera, sus alturas y, si alguna celda va por la otra diagonal, "
              "sus bits. */\n"
              "#ifndef ALTURAS_COMPACTAS_ALTURAS_H\n#define ALTURAS_COMPACTAS_ALTURAS_H\n\n"
              "#include \"altura_suelo_compacta.h\"\n\n"
              "#define ALTURAS_COMPACTAS_PUNTOS 6\n#define ALTURAS_COMPACTAS_CELDAS_X 2\n"
              "#define ALTURAS_COMPACTAS_CELDAS_Z 1\n#define ALTURAS_COMPACTAS_LADO 40960\n"
              "#define ALTURAS_COMPACTAS_ORIGEN_X 0\n#define ALTURAS_COMPACTAS_ORIGEN_Z 0\n"
              "#define ALTURAS_COMPACTAS_FRACCION 12\n#define ALTURAS_COMPACTAS_BYTES 120\n\n"
              "#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
              "struct AlturasCompactas {\n    CabeceraCompacta cabecera;\n"
              "    unsigned short alturas[ALTURAS_COMPACTAS_PUNTOS];\n"
              "    unsigned char diagonales[1];\n};\n"
              "extern const struct AlturasCompactas alturasCompactas;\n"
              "#ifdef __cplusplus\n}\n#endif\n\n#endif\n");
    if (!Hay("gcc")) return;
    ASSERT_EQ(EnCarpeta(carpeta, "gcc -I. -I'" + kConsumidor + "' alturas.c '" + kConsumidor +
                                     "/altura_suelo_compacta.c' '" + kMuestreo + "' -o muestreo"),
              0);
    // In the second cell, split from (10, 0) to (20, -10): toward (20, 0) its triangle is
    // (10, 0), (20, 0), (20, -10), whose plane is the plane's; and at its corners, the lattice.
    carpeta.Escribir("puntos.txt", "61440 -20480\n81920 -40960\n40960 0\n40960 -40960\n"
                                   "49152 -32768\n");
    ASSERT_EQ(EnCarpeta(carpeta, "./muestreo < puntos.txt > alturas.txt"), 0);
    EXPECT_EQ(carpeta.Leer("alturas.txt").value_or(""), "35840\n51200\n20480\n30720\n32768\n");
}

std::function<void(const Carpeta&)> Texto(const std::string& malla) {
    return [malla](const Carpeta& c) { c.Escribir("m.ply", malla); };
}

Rejilla Plano(int celdas, double lado, double ox, std::function<double(double, double)> altura) {
    Rejilla r;
    r.celdasX = r.celdasZ = celdas;
    r.lado = lado;
    r.origenX = ox;
    r.altura = std::move(altura);
    return r;
}

// A mesh text of 2 x 1 cells of 10, flat at 0, with extra vertices and the polygons given.
std::string DosCeldas(const std::string& masVertices, const std::vector<std::string>& poligonos) {
    const int extra = int(std::count(masVertices.begin(), masVertices.end(), '\n'));
    std::string texto = "ply surface\n# Numbers of vertices, normals, polygons\n" +
                        std::to_string(6 + extra) + " 1 " + std::to_string(poligonos.size()) +
                        "\n# Vertices\n0 0 0\n10 0 0\n20 0 0\n0 0 -10\n10 0 -10\n20 0 -10\n" +
                        masVertices + "# Normals\n0 1 0\n# Polygons\n";
    for (const std::string& p : poligonos) texto += "3 " + p + " 0 0\n";
    return texto;
}

// Every refusal is one line with the program's prefix, writes nothing and leaves an existing
// table as it was; what a refusal proposes works.
TEST(Compacto, Rechazos) {
    const auto llano = [](double, double) { return 0.0; };
    const std::vector<std::string> propias = {"0 1 3", "1 4 3", "1 2 4", "2 5 4"};
    // The second cell on a vertex of its own at (10, 0), one unit higher: a cliff.
    const std::string acantilado = DosCeldas("10 1 0\n", {"0 1 3", "1 4 3", "6 2 4", "2 5 4"});
    // A fifth triangle across both cells.
    std::vector<std::string> conUnaDeMas = propias;
    conUnaDeMas.push_back("0 2 3");
    // The first cell's half toward (x0, z0) and, over it, a half of the other diagonal.
    const std::string cruzada = DosCeldas("", {"0 1 3", "0 4 1", "1 2 4", "2 5 4"});
    std::vector<std::string> repetida = propias;
    repetida.push_back("3 1 0");
    Rejilla conHueco = Plano(3, 10, 0, llano);
    conHueco.huecos = {{1, 1}};
    // Rises of 400 units between neighbours: 65535 steps of 2^3 units of 2^-12, the coarsest
    // step that keeps the bound of cells of 10 within the per-triangle table's, reach 128.
    const Rejilla empinada = Plano(3, 10, 0, [](double x, double) { return 40 * x; });
    const Rejilla pared = Plano(3, 10, 0, [](double x, double) { return 100000 * x; });
    const Rejilla alta = Plano(3, 10, 0, [](double, double) { return 600000.0; });
    const Rejilla lejana = Plano(3, 10, 600000, llano);
    // A side of 300000 units: its width fits 32 bits, the side itself not 30.
    const Rejilla ancha = Plano(1, 300000, 0, llano);
    // From -400000 to 400000: each height within 32 bits, the relief not.
    Rejilla honda = Plano(4, 100000, 0, [](double x, double) { return 2 * x - 400000; });
    honda.celdasZ = 1;
    const Rejilla fina = Plano(3, 10.1, 0, [](double x, double) { return x; });
    const std::string porTriangulos =
        ": la tabla compacta guarda una altura por punto de una rejilla y esta malla no lo es; la "
        "tabla por triángulos (ruvek-terreno fijo sin --compacto) guarda mallas así donde ruvek "
        "las ordena bien (ruvek-terreno revisar lo dice)\n";
    const std::vector<Rechazo> casos = {
        {"dos alturas en un punto",
         Texto(acantilado),
         {},
         "ruvek-terreno: dos alturas, 0 y 1, en el punto (columna 1, fila 0) en X = 10, Z = 0" +
             porTriangulos,
         1,
         {"sin --compacto"}},
        {"un triángulo que no es media celda",
         Texto(DosCeldas("", conUnaDeMas)),
         {},
         "ruvek-terreno: el triángulo de los vértices 0, 2 y 3 no es media celda de la rejilla" +
             porTriangulos,
         1,
         {"sin --compacto"}},
        {"una celda de las dos diagonales",
         Texto(cruzada),
         {},
         "ruvek-terreno: la celda de la fila 0, columna 0 tiene triángulos de sus dos diagonales" +
             porTriangulos,
         1,
         {}},
        {"dos triángulos en una mitad",
         Texto(DosCeldas("", repetida)),
         {},
         "ruvek-terreno: la celda de la fila 0, columna 0 tiene dos triángulos en la misma mitad" +
             porTriangulos,
         1,
         {"sin --compacto"}},
        {"un hueco",
         Malla(conHueco),
         {},
         "ruvek-terreno: hay un hueco: la celda de la fila 1, columna 1, de (10, -10) a (20, "
         "-20), no tiene sus dos triángulos\n",
         1,
         {}},
        {"subida entre vecinos fuera de la tabla",
         Malla(empinada),
         {},
         "ruvek-terreno: la subida entre los puntos (columna 0, fila 0) y (columna 1, fila 0) es "
         "400 unidades del juego y con --fraccion 12 ha de quedar por debajo de 127.998047 en "
         "valor absoluto (65535 pasos de 2^3 unidades de la tabla, el mayor paso que deja el "
         "error dentro del de la tabla por triángulos): --unidad 0.03125 o --fraccion 10 la "
         "admiten\n",
         1,
         {"--fraccion", "10"}},
        {"subida que nada admite",
         Malla(pared),
         {},
         "ni --unidad ni --fraccion la admiten\n",
         1,
         {}},
        {"altura fuera de 32 bits",
         Malla(alta),
         {},
         "ruvek-terreno: la altura del punto (columna 0, fila 0) es 600000 unidades del juego y "
         "con --fraccion 12 ha de quedar por debajo de 524288 en valor absoluto: --unidad 0.5 o "
         "--fraccion 11 la admiten\n",
         1,
         {"--unidad", "0.5"}},
        {"coordenada fuera de 32 bits",
         Malla(lejana),
         {},
         "ruvek-terreno: la rejilla llega a 600030 unidades del juego en su borde X lejano y con "
         "--fraccion 12 ha de quedar por debajo de 524288 en valor absoluto: --unidad 0.5 o "
         "--fraccion 11 la admiten\n",
         1,
         {"--fraccion", "11"}},
        {"lado de 30 bits o más",
         Malla(ancha),
         {},
         "ruvek-terreno: el lado de celda es 300000 unidades del juego y con --fraccion 12 ha de "
         "quedar por debajo de 262144: --unidad 0.5 o --fraccion 11 la admiten\n",
         1,
         {"--unidad", "0.5"}},
        {"relieve fuera de 32 bits",
         Malla(honda),
         {},
         "ruvek-terreno: el relieve, de la altura menor a la mayor, es 800000 unidades del juego "
         "y con --fraccion 12 ha de quedar por debajo de 524284: --unidad 0.5 o --fraccion 11 la "
         "admiten\n",
         1,
         {"--fraccion", "11"}},
        {"rejilla fuera de la de la tabla",
         Malla(fina),
         {},
         "ruvek-terreno: el punto (columna 1, fila 0), (10.1000004, 10.1000004, 0), no cae en la "
         "rejilla de la tabla (origen y lado múltiplos de 2^-12 unidades del juego): una malla de "
         "lado de celda entero (ruvek-terreno importar --lado) cae en ella\n",
         1,
         {}},
        {"con -x",
         Malla(alta),
         {"-x6"},
         "ruvek-terreno: -x no va con --compacto: la tabla compacta no sigue el recorrido de "
         "ruvek\n",
         2,
         {}},
        {"salida que es la entrada",
         Malla(alta),
         {"#salida", "m.ply.c", "#entrada", "m.ply.c"},
         "ruvek-terreno: la salida m.ply.c es el propio archivo de entrada\n",
         1,
         {}},
        {"bloque que es la entrada",
         Malla(alta),
         {"--bloque", "m.ply"},
         "ruvek-terreno: la salida m.ply es el propio archivo de entrada\n",
         1,
         {}},
        {"bloque que es la tabla",
         Malla(alta),
         {"--bloque", "./alturas.c"},
         "ruvek-terreno: --bloque ./alturas.c es también alturas.c\n",
         2,
         {}},
        {"bloque que es su cabecera",
         Malla(alta),
         {"--bloque", "alturas.h"},
         "ruvek-terreno: --bloque alturas.h es también alturas.h\n",
         2,
         {}},
        {"entrada que no existe",
         [](const Carpeta&) {},
         {},
         "ruvek-terreno: no se puede abrir m.ply como lo abre ruvek\n",
         1,
         {}},
    };
    for (const Rechazo& c : casos) ComprobarRechazo(c, {"--compacto"});
}

// The limits the refusals state are the ones checked: a rise between neighbours, a height and a
// cell side just below the one said are kept, the first one at it refused.
TEST(Compacto, LosLimitesDichosSonLosQueSeMiran) {
    struct Caso {
        double subida, altura, lado;
        bool cabe;
        std::string limite;
    };
    // 65535 steps of 2^3 units of 2^-12 are 127.998046875 units; 2^31 - 2 units of 2^-12 are
    // 524287.99951171875, where a float's steps are of 1/32; 2^30 units are 262144.
    const Caso casos[] = {
        {127.99804, 0, 10, true, ""},
        {127.998046875, 0, 10, false, "por debajo de 127.998046875 "},
        {0, 524287.96875, 10, true, ""},
        {0, 524288, 10, false, "por debajo de 524287.9995 "},
        {0, -524287.96875, 10, true, ""},
        {0, -524288, 10, false, "por debajo de 524287.9995 "},
        {0, 0, 262143.984375, true, ""},
        {0, 0, 262144, false, "por debajo de 262144:"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.subida) + " " + std::to_string(c.altura) + " " +
                     std::to_string(c.lado));
        Carpeta carpeta;
        Rejilla r =
            Plano(1, c.lado, 0, [c](double x, double) { return c.altura + c.subida * x / c.lado; });
        carpeta.Escribir("m.ply", MallaRejilla(r));
        const Resultado compacto = EjecutarDelProyecto(
            carpeta, kTerreno, {"fijo", "--compacto", "m.ply", "-o", "alturas.c"});
        EXPECT_EQ(compacto.estado, c.cabe ? 0 : 1) << compacto.errores;
        if (!c.cabe) {
            EXPECT_NE(compacto.errores.find(c.limite), std::string::npos) << compacto.errores;
        }
    }
}

} // namespace
