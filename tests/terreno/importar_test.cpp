// ruvek-terreno importar, black box: what every reader's lattice goes through (sampling, the
// axes, a turn, the options, the summary in JSON), and every refused input says why, exits 1 and
// leaves no file. Each reader's own formats have their own file beside this one.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <stb_image.h>
#include <string>
#include <utility>
#include <vector>

#include "comun/ejecutar.h"
#include "fuentes.h"
#include "lector_json.h"
#include "malla_rejilla.h"
#include "resumen_json.h"

namespace {

const std::string kTerreno = RUVEK_TERRENO_BIN;
const std::string kDatos = RUVEK_DATOS_TERRENO;

// A height field that is not a lattice: a grid of celdasX x celdasZ cells of pasoX by pasoZ
// whose interior vertices are moved at random by up to a third of the step, each cell split
// along a random diagonal or left a quad, in piezas objects side by side along X.
struct Irregular {
    int celdasX = 30, celdasZ = 20;
    double pasoX = 10, pasoZ = 10;
    double movimiento = 1.0 / 3; // of the step, at most
    bool cuadros = false;
    int piezas = 1;
    unsigned semilla = 1;
};

std::string ObjIrregular(const Irregular& f, const std::function<double(double, double)>& altura) {
    std::mt19937 azar(f.semilla);
    std::uniform_real_distribution<double> mover(-f.movimiento, f.movimiento);
    std::string texto;
    char linea[160];
    for (int k = 0; k <= f.celdasZ; ++k)
        for (int i = 0; i <= f.celdasX; ++i) {
            const bool borde = i == 0 || k == 0 || i == f.celdasX || k == f.celdasZ;
            const double x = (i + (borde ? 0 : mover(azar))) * f.pasoX;
            const double z = -(k + (borde ? 0 : mover(azar))) * f.pasoZ;
            std::snprintf(linea, sizeof linea, "v %.17g %.17g %.17g\n", x, altura(x, z), z);
            texto += linea;
        }
    auto v = [&](int i, int k) { return std::to_string(k * (f.celdasX + 1) + i + 1); };
    for (int pieza = 0; pieza < f.piezas; ++pieza) {
        texto += "o pieza" + std::to_string(pieza) + "\n";
        for (int k = 0; k < f.celdasZ; ++k)
            for (int i = pieza * f.celdasX / f.piezas; i < (pieza + 1) * f.celdasX / f.piezas;
                 ++i) {
                const std::string a = v(i, k), b = v(i + 1, k), c = v(i, k + 1),
                                  d = v(i + 1, k + 1);
                if (f.cuadros)
                    texto += "f " + a + " " + b + " " + d + " " + c + "\n";
                else if (azar() % 2)
                    texto += "f " + a + " " + b + " " + c + "\nf " + b + " " + d + " " + c + "\n";
                else
                    texto += "f " + a + " " + b + " " + d + "\nf " + a + " " + d + " " + c + "\n";
            }
    }
    return texto;
}

// A number as the summary prints it: nine significant digits.
std::string Cifra9(double v) {
    char texto[40];
    std::snprintf(texto, sizeof texto, "%.9g", v);
    return texto;
}

// A number the summary gives after texto.
double NumeroTras(const std::string& salida, const std::string& texto) {
    const std::size_t p = salida.find(texto);
    return p == std::string::npos ? NAN : std::atof(salida.c_str() + p + texto.size());
}

// The lattice the summary says was written, with the heights of altura.
Rejilla MarcoDelResumen(const std::string& salida, std::function<double(double, double)> altura) {
    Rejilla r;
    std::sscanf(salida.c_str() + salida.find("\nrejilla: "),
                "\nrejilla: %d x %d celdas de lado %lf", &r.celdasX, &r.celdasZ, &r.lado);
    r.origenX = NumeroTras(salida, "\norigen: X = ");
    r.origenZ = NumeroTras(salida.substr(salida.find("\norigen: X = ")), ", Z = ");
    r.altura = std::move(altura);
    return r;
}

// Sources that are not lattices are sampled onto one; a plane comes out exact, whatever the
// triangulation, and the game finds its heights.
TEST(Importar, RemuestreaLoQueNoEsRejilla) {
    const auto plano = [](double x, double z) { return 0.3 * x - 0.2 * z + 5; };
    Irregular cuadros, piezas, rectangulares;
    cuadros.cuadros = true, cuadros.semilla = 2;
    piezas.piezas = 3, piezas.semilla = 3;
    rectangulares.pasoZ = 12, rectangulares.movimiento = 0;
    const struct {
        std::string nombre;
        Irregular forma;
    } casos[] = {{"triángulos al azar", {}},
                 {"cuadros", cuadros},
                 {"tres piezas", piezas},
                 {"celdas no cuadradas", rectangulares}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Carpeta carpeta;
        carpeta.Escribir("t.obj", ObjIrregular(c.forma, plano));
        Resultado r = EjecutarDelProyecto(carpeta, kTerreno, {"importar", "t.obj", "-o", "m.ply"});
        ASSERT_EQ(r.estado, 0) << r.errores;
        EXPECT_NE(r.salida.find("\nla fuente no es una rejilla: sus "), std::string::npos)
            << r.salida;
        // The model library reads the vertices as floats: the plane through them is a
        // float's rounding off the one written.
        EXPECT_LE(NumeroTras(r.salida, "diferencia con la fuente en sus vértices: mayor "), 1e-4)
            << r.salida;
        IdaYVuelta(carpeta, "t.obj", MarcoDelResumen(r.salida, plano));
    }
}

// On a curved surface the stated difference is within what two linear interpolations of it
// can miss (the source's faces and the lattice's cells), and not zero.
TEST(Importar, LaDiferenciaDelRemuestreoTieneSuCota) {
    const double a = 20, b = 60, c = 45;
    const auto curva = [=](double x, double z) { return a * std::sin(x / b) * std::cos(z / c); };
    Irregular forma;
    forma.celdasX = 60, forma.celdasZ = 50;
    Carpeta carpeta;
    carpeta.Escribir("t.obj", ObjIrregular(forma, curva));
    Resultado r = EjecutarDelProyecto(carpeta, kTerreno,
                                      {"importar", "t.obj", "-o", "m.ply", "--celdas", "40"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    const double lado = MarcoDelResumen(r.salida, curva).lado;
    // The surface's Hessian has |f_xx| <= a/b^2, |f_zz| <= a/c^2, |f_xz| <= a/(bc), so its
    // norm is at most M below. A linear interpolation over a triangle misses by at most
    // M/2 times the largest squared distance from a point inside to its corners: the
    // circumradius squared, lado^2 / 2, for the lattice's half cells, and at most the
    // longest edge squared for the source's faces, whose heights the lattice points take.
    const double fxx = a / (b * b), fzz = a / (c * c), fxz = a / (b * c);
    const double curvatura = (fxx + fzz) / 2 + std::sqrt((fxx - fzz) * (fxx - fzz) / 4 + fxz * fxz);
    const double arista = (1 + 2 * forma.movimiento) * forma.pasoX * std::sqrt(2.0);
    const double cota = curvatura / 2 * (lado * lado / 2 + arista * arista);
    const double mayor = NumeroTras(r.salida, "diferencia con la fuente en sus vértices: mayor ");
    EXPECT_GT(mayor, 0);
    EXPECT_LE(mayor, cota) << r.salida;
    EXPECT_LE(NumeroTras(r.salida, ", media "), mayor);
}

// Too many cells asked of a source that is not a lattice, whose cells at the number that fits
// are also too small: the refusal gives both options at once, and one rerun with them works.
TEST(Importar, UnaNegativaDaTodosLosConsejos) {
    Irregular forma;
    forma.celdasX = forma.celdasZ = 200;
    forma.pasoX = forma.pasoZ = 0.5;
    Carpeta carpeta;
    carpeta.Escribir("t.obj", ObjIrregular(forma, [](double x, double) { return std::sin(x); }));
    Resultado r = EjecutarDelProyecto(carpeta, kTerreno,
                                      {"importar", "t.obj", "-o", "m.ply", "--celdas", "300"});
    EXPECT_EQ(r.estado, 1);
    std::smatch consejo;
    ASSERT_TRUE(std::regex_search(r.errores, consejo,
                                  std::regex("--celdas ([0-9]+) cabe, y con ella --lado ([0-9]+) "
                                             "\\(--escala [0-9.]+\\) funciona\n$")))
        << r.errores;
    r = EjecutarDelProyecto(carpeta, kTerreno,
                            {"importar", "t.obj", "-o", "m.ply", "--celdas", consejo[1].str(),
                             "--lado", consejo[2].str()});
    EXPECT_EQ(r.estado, 0) << r.errores;
}

// A source whose outline is not the lattice's: refused, or filled from its edge.
TEST(Importar, ElContornoSeRellenaSiSePide) {
    Carpeta carpeta;
    carpeta.Escribir("t.obj", "v 0 0 0\nv 10 0 0\nv 0 0 -10\nv 10 0 -10\nv 20 0 0\nv 20 0 -10\n"
                              "v 0 0 -20\nv 10 0 -20\nf 1 2 3\nf 2 4 3\nf 2 5 4\nf 5 6 4\n"
                              "f 3 4 7\nf 4 8 7\n");
    Resultado r =
        EjecutarDelProyecto(carpeta, kTerreno, {"importar", "t.obj", "-o", "m.ply", "--rellenar"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_NE(r.salida.find("rellenos con la altura del borde más cercano: 4 puntos fuera de la "
                            "fuente\n"),
              std::string::npos)
        << r.salida;
}

// The file's own normals say which way is up when its faces' winding says otherwise (a
// loader's face order, an exporter's); --arriba with a sign overrides both.
TEST(Importar, ArribaPorLasNormales) {
    const Rejilla r = Relieve(5, 5, 10);
    // Every face wound the other way, every vertex's normal straight up.
    std::istringstream lineas(ObjDe(r, {}));
    std::string obj = "vn 0 1 0\n";
    for (std::string linea; std::getline(lineas, linea);) {
        if (linea.rfind("f ", 0) != 0) {
            obj += linea + "\n";
            continue;
        }
        std::istringstream v(linea.substr(2));
        std::vector<std::string> esquinas;
        for (std::string e; v >> e;) esquinas.insert(esquinas.begin(), e + "//1");
        obj += "f";
        for (const std::string& e : esquinas) obj += " " + e;
        obj += "\n";
    }
    Carpeta carpeta;
    carpeta.Escribir("t.obj", obj);
    Resultado resumen =
        EjecutarDelProyecto(carpeta, kTerreno, {"importar", "t.obj", "-o", "m.ply"});
    EXPECT_NE(resumen.salida.find("ejes: Y arriba (hallado en los datos): los ejes quedan como "
                                  "están; las caras miran hacia -Y pero las normales del archivo "
                                  "hacia +Y: se siguen las normales\n"),
              std::string::npos)
        << resumen.salida;
    IdaYVuelta(carpeta, "t.obj", r);
    resumen = EjecutarDelProyecto(carpeta, kTerreno,
                                  {"importar", "t.obj", "-o", "m.ply", "--arriba", "-y"});
    EXPECT_NE(resumen.salida.find("ejes: -Y arriba (--arriba): X queda X, Y pasa a -Y"),
              std::string::npos)
        << resumen.salida;
}

// r as an OBJ turned by grados about the up axis, from +X toward +Z.
std::string ObjGirado(const Rejilla& r, double grados) {
    const double a = grados * 3.14159265358979323846 / 180;
    std::istringstream lineas(ObjDe(r, {}));
    std::string obj;
    for (std::string linea; std::getline(lineas, linea);) {
        double x, y, z;
        if (std::sscanf(linea.c_str(), "v %lf %lf %lf", &x, &y, &z) == 3) {
            char texto[120];
            std::snprintf(texto, sizeof texto, "v %.17g %.17g %.17g",
                          x * std::cos(a) - z * std::sin(a), y, x * std::sin(a) + z * std::cos(a));
            linea = texto;
        }
        obj += linea + "\n";
    }
    return obj;
}

// With --deshacer-giro a lattice turned about the up axis is recognised, turned back and
// imported exactly.
TEST(Importar, UnaRejillaGiradaSeDeshace) {
    const Rejilla r = Relieve(8, 6, 10);
    for (double grados : {30.0, -12.5, 44.0}) {
        SCOPED_TRACE(grados);
        Carpeta carpeta;
        carpeta.Escribir("t.obj", ObjGirado(r, grados));
        Resultado resumen = EjecutarDelProyecto(
            carpeta, kTerreno, {"importar", "t.obj", "-o", "m.ply", "--deshacer-giro"});
        ASSERT_EQ(resumen.estado, 0) << resumen.errores;
        EXPECT_NE(resumen.salida.find("giro: la rejilla estaba girada " + Cifra9(grados) +
                                      " grados sobre el eje vertical (de +X hacia +Z); se ha "
                                      "girado de vuelta\n"),
                  std::string::npos)
            << resumen.salida;
        IdaYVuelta(carpeta, "t.obj", r, {"--deshacer-giro"});
    }
}

// The height of the OBJ's surface at (x, z): of the first face (triangles) whose ground
// covers the point, within a hair of its edges; none where no face covers it.
std::optional<double> AlturaDelObj(const std::string& obj, double x, double z) {
    std::vector<std::array<double, 3>> v;
    std::istringstream lineas(obj);
    for (std::string linea; std::getline(lineas, linea);) {
        double a, b, c;
        int i, j, k;
        if (std::sscanf(linea.c_str(), "v %lf %lf %lf", &a, &b, &c) == 3) v.push_back({a, b, c});
        if (std::sscanf(linea.c_str(), "f %d %d %d", &i, &j, &k) != 3) continue;
        const auto &p = v[std::size_t(i - 1)], &q = v[std::size_t(j - 1)],
                   &s = v[std::size_t(k - 1)];
        const double d = (q[0] - p[0]) * (s[2] - p[2]) - (s[0] - p[0]) * (q[2] - p[2]);
        const double u = ((x - p[0]) * (s[2] - p[2]) - (s[0] - p[0]) * (z - p[2])) / d;
        const double w = ((q[0] - p[0]) * (z - p[2]) - (x - p[0]) * (q[2] - p[2])) / d;
        const double pelo = 1e-9;
        if (u >= -pelo && w >= -pelo && u + w <= 1 + pelo)
            return p[1] + u * (q[1] - p[1]) + w * (s[1] - p[1]);
    }
    return std::nullopt;
}

// By default a lattice turned in the scene stays where it stands: it is sampled onto the
// lattice of the axes like any surface, its heights at the lattice points those of the
// turned source there. Its ground's corners are not covered: the refusal offers --rellenar
// and --deshacer-giro, and with --rellenar each corner takes the height of a covered point,
// the covered ones about the turned rectangle's share of its bounds.
TEST(Importar, UnaRejillaGiradaSeRemuestreaDondeEsta) {
    const std::string obj = ObjGirado(Relieve(8, 6, 100), 30);
    Carpeta carpeta;
    carpeta.Escribir("t.obj", obj);
    std::vector<std::string> argumentos = {"importar", "t.obj", "-o", "m.ply"};
    const Resultado prosa = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
    argumentos.push_back("--json");
    const Resultado json = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
    ComprobarRechazo(prosa, json, 1);
    EXPECT_EQ(OpcionesDe(JsonDe(json)),
              (std::vector<std::vector<std::string>>{{"--rellenar", "--deshacer-giro"}}));
    EXPECT_NE(prosa.errores.find("; es una rejilla girada 30 grados sobre el eje vertical: "
                                 "--deshacer-giro la gira de vuelta\n"),
              std::string::npos)
        << prosa.errores;

    // A lattice of 40 cells along the longer side, for many points under the source.
    argumentos.back() = "--rellenar";
    argumentos.insert(argumentos.end(), {"--celdas", "40"});
    const Resultado r = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_NE(r.salida.find("\ngiro: la fuente es una rejilla girada 30 grados sobre el eje "
                            "vertical (de +X hacia +Z); se remuestrea donde está "
                            "(--deshacer-giro la gira de vuelta)\nla fuente no es una "
                            "rejilla: sus 96 triángulos remuestreados"),
              std::string::npos)
        << r.salida;
    argumentos.push_back("--json");
    const Resultado conJson = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
    ComprobarResumen(r, conJson);
    EXPECT_FALSE(JsonDe(conJson)["giro"]["deshecho"].logico);

    // The mesh's vertices: on the source's surface where it covers them, else a covered
    // vertex's height.
    std::vector<double> cubiertas, rellenas;
    for (const auto& [x, y, z] : VerticesDeLaMalla(carpeta.Leer("m.ply").value_or(""))) {
        if (const std::optional<double> h = AlturaDelObj(obj, x, z)) {
            EXPECT_NEAR(y, *h, 1e-5 * (1 + std::fabs(*h))) << x << ", " << z;
            cubiertas.push_back(y);
        } else {
            rellenas.push_back(y);
        }
    }
    // The share covered is about the rectangle's against its bounds' (cos 30 = 0.866).
    const double ancho = 800 * 0.8660254 + 600 * 0.5, alto = 800 * 0.5 + 600 * 0.8660254;
    EXPECT_NEAR(double(cubiertas.size()) / double(cubiertas.size() + rellenas.size()),
                800.0 * 600 / (ancho * alto), 0.05);
    EXPECT_NE(r.salida.find("\nrellenos con la altura del borde más cercano: " +
                            std::to_string(rellenas.size()) + " puntos fuera de la fuente\n"),
              std::string::npos)
        << r.salida;
    for (double y : rellenas)
        EXPECT_NE(std::find(cubiertas.begin(), cubiertas.end(), y), cubiertas.end()) << y;
}

// A source of quads is told which diagonal the game's surface takes, and how to split the
// model that is seen the same way.
TEST(Importar, LosCuadrosDicenSuDiagonal) {
    Carpeta carpeta;
    carpeta.Escribir("q.obj", ObjDe(Relieve(5, 4, 10), {false, false, true, 0}));
    carpeta.Escribir("t.obj", ObjDe(Relieve(5, 4, 10), {}));
    Resultado r = EjecutarDelProyecto(carpeta, kTerreno, {"importar", "q.obj", "-o", "m.ply"});
    EXPECT_NE(r.salida.find("\ncuadros: 20 caras de cuatro esquinas; el juego parte cada celda "
                            "por la diagonal de (x0 + lado, z0) a (x0, z0 - lado): triangule "
                            "el modelo que se ve igual (en Blender, el modificador Triangulate "
                            "con Fixed Alternate sobre la rejilla sin girar)"),
              std::string::npos)
        << r.salida;
    r = EjecutarDelProyecto(carpeta, kTerreno, {"importar", "t.obj", "-o", "m.ply"});
    EXPECT_EQ(r.salida.find("cuadros:"), std::string::npos) << r.salida;
}

TEST(Importar, LosCambiosDeDiagonalSeCuentan) {
    Carpeta carpeta;
    carpeta.Escribir("t.obj", ObjDe(Relieve(5, 4, 10), {false, true, false, 0}));
    Resultado r = EjecutarDelProyecto(carpeta, kTerreno, {"importar", "t.obj", "-o", "m.ply"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_NE(
        r.salida.find("celdas partidas por la otra diagonal y rehechas: 20 (mayor diferencia"),
        std::string::npos)
        << r.salida;
    EXPECT_NE(r.salida.find("siguiente: ruvek -im.ply -om.c -x8\n"), std::string::npos);
}

// --celdas keeps the terrain's extent, for an image as for a mesh: its cells grow.
TEST(Importar, LasCeldasGuardanLaExtension) {
    Carpeta carpeta;
    std::vector<int> muestras;
    for (int p = 0; p < 33 * 33; ++p) muestras.push_back((p * 37) % 256);
    EscribirImagen(carpeta, "h.png", 33, 33, muestras);
    carpeta.Escribir("t.obj", ObjDe(Relieve(32, 32, 10), {}));
    for (const char* fuente : {"h.png", "t.obj"}) {
        SCOPED_TRACE(fuente);
        auto extension = [&](std::vector<std::string> opciones) {
            std::vector<std::string> argumentos = {"importar", fuente, "-o", "m.ply"};
            argumentos.insert(argumentos.end(), opciones.begin(), opciones.end());
            const Resultado r = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
            EXPECT_EQ(r.estado, 0) << r.errores;
            const std::size_t p = r.salida.find("extensión: X de ");
            return p == std::string::npos ? "" : r.salida.substr(p, r.salida.find(", Y", p) - p);
        };
        EXPECT_EQ(extension({"--celdas", "8"}), "extensión: X de 0 a 320, Z de 0 a -320");
        EXPECT_EQ(extension({}), "extensión: X de 0 a 320, Z de 0 a -320");
    }
    // A side that is no whole number of the new cells: what is left out is said.
    std::vector<int> rectangulo(280 * 240, 90);
    EscribirImagen(carpeta, "r.png", 280, 240, rectangulo);
    const Resultado r = EjecutarDelProyecto(
        carpeta, kTerreno, {"importar", "r.png", "-o", "m.ply", "--celdas", "158"});
    // Level ground resamples exactly: no difference at any of the source's points the lattice
    // keeps (280 x 239 of the 280 x 240: its rows within 2383.86 of the first).
    EXPECT_NE(r.salida.find("\nremuestreo: en Z la rejilla cubre 2383.86076 de los 2390 de la "
                            "fuente: se deja fuera una franja de 6.13924051 en su final\ndif"
                            "erencia con la fuente en sus 66920 puntos: mayor 0, media 0\ncel"
                            "das de la fuente partidas por la otra diagonal: 0\n"),
              std::string::npos)
        << r.salida;
    // Noise loses most of its pixels' heights: the largest difference is of the relief's size.
    const Resultado ruido = EjecutarDelProyecto(
        carpeta, kTerreno, {"importar", "h.png", "-o", "m.ply", "--celdas", "8"});
    const std::size_t mayor =
        ruido.salida.find("diferencia con la fuente en sus 1089 puntos: mayor ");
    ASSERT_NE(mayor, std::string::npos) << ruido.salida;
    const double diferencia = std::stod(ruido.salida.substr(mayor + 51));
    EXPECT_GT(diferencia, 30);
    EXPECT_LE(diferencia, 100);
}

// What the import writes but warns of, on standard error with the prefix, one line each.
TEST(Importar, Avisos) {
    const Rejilla relieve = Relieve(4, 4, 10);
    Rejilla llana = relieve;
    llana.altura = [](double, double) { return 7.0; };
    const struct {
        Rejilla rejilla;
        std::string salida, aviso;
    } casos[] = {
        {relieve, "m.ply", ""},
        {llana, "m.ply",
         "ruvek-terreno: aviso: todas las alturas son 7: un terreno llano, o exportado sin "
         "aplicar sus modificadores (el Displace de Blender, por ejemplo)\n"},
        {relieve, "M.ply",
         "ruvek-terreno: aviso: ruvek pasa sus argumentos a minúsculas; dé a M.ply un nombre en "
         "minúsculas antes de usarlo\n"},
        {relieve, "a-x.ply",
         "ruvek-terreno: aviso: ruvek toma el nombre a-x.ply por su opción -x; cámbielo antes de "
         "usarlo\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.salida);
        Carpeta carpeta;
        carpeta.Escribir("t.obj", ObjDe(c.rejilla, {}));
        Resultado r = EjecutarDelProyecto(carpeta, kTerreno, {"importar", "t.obj", "-o", c.salida});
        EXPECT_EQ(r.estado, 0);
        EXPECT_EQ(r.errores, c.aviso);
    }
}

TEST(Importar, EscalaYLado) {
    Carpeta carpeta;
    Rejilla fuente = Relieve(6, 6, 10);
    carpeta.Escribir("t.obj", ObjDe(fuente, {}));
    Rejilla doble = Escalada(fuente, 2);
    IdaYVuelta(carpeta, "t.obj", doble, {"--escala", "2"});
    IdaYVuelta(carpeta, "t.obj", doble, {"--lado", "20"});
}

struct Rechazo {
    std::string nombre;
    std::function<void(const Carpeta&)> preparar; // writes t.obj (or another input)
    std::vector<std::string> argumentos;
    std::string mensaje; // a part of the one stderr line
    int estado;
};

std::string ObjCon(const Rejilla& r, const std::function<void(std::string&)>& cambiar) {
    std::string texto = ObjDe(r, {});
    cambiar(texto);
    return texto;
}

// An input that cannot be opened says why in the program's words, whatever its format: a
// loop of symbolic links, and where the test does not run as root (who reads anything), a file
// without read permission.
TEST(Importar, UnaEntradaQueNoSeAbreDiceElPorque) {
    for (const char* nombre : {"m.png", "m.obj", "m.tif", "m.raw"}) {
        SCOPED_TRACE(nombre);
        Carpeta carpeta;
        std::filesystem::create_symlink("b", carpeta.Ruta() + "/" + nombre);
        std::filesystem::create_symlink(nombre, carpeta.Ruta() + "/b");
        Resultado r = EjecutarDelProyecto(carpeta, kTerreno, {"importar", nombre, "-o", "s.ply"});
        EXPECT_EQ(r.estado, 1);
        EXPECT_EQ(r.errores, std::string("ruvek-terreno: no se puede abrir ") + nombre +
                                 ": sus enlaces simbólicos dan vueltas\n");
        if (geteuid() == 0) continue;
        Carpeta otra;
        otra.Escribir(nombre, "contenido");
        chmod((otra.Ruta() + "/" + nombre).c_str(), 0);
        r = EjecutarDelProyecto(otra, kTerreno, {"importar", nombre, "-o", "s.ply"});
        EXPECT_EQ(r.estado, 1);
        EXPECT_EQ(r.errores, std::string("ruvek-terreno: no se puede abrir ") + nombre +
                                 ": no hay permiso para leerlo\n");
    }
}

TEST(Importar, EntradasRechazadas) {
    const Rejilla base = Relieve(4, 4, 10);
    auto obj = [](std::string texto) {
        return [texto](const Carpeta& c) { c.Escribir("t.obj", texto); };
    };
    Rejilla rectangular = base;
    const Rechazo casos[] = {
        {"falta un punto",
         obj("v 0 0 0\nv 10 0 0\nv 0 0 -10\nv 10 0 -10\nv 20 0 0\nv 20 0 -10\nv 0 0 -20\n"
             "v 10 0 -20\nf 1 2 3\nf 2 4 3\nf 2 5 4\nf 5 6 4\nf 3 4 7\nf 4 8 7\n"),
         {"importar", "t.obj", "-o", "m.ply"},
         "ninguna cara cubre 4 puntos de la rejilla, el primero en X = 13.3333333, Z = "
         "-13.3333333 (ejes de ruvek): un hueco, o un contorno que no es un rectángulo; "
         "--rellenar les da la altura del borde más cercano",
         1},
        {"celda sin caras",
         obj(ObjCon(base,
                    [](std::string& t) {
                        std::size_t f = t.find("\nf ");
                        for (int cara = 0; cara < 10; ++cara) f = t.find("\nf ", f + 1);
                        t.erase(f, t.find('\n', t.find('\n', f + 1) + 1) -
                                       f); // faces 10 and 11: cell (1, 1)
                    })),
         {"importar", "t.obj", "-o", "m.ply"},
         "ninguna cara cubre el punto de la rejilla en X = 16, Z = -16",
         1},
        {"dos alturas en un punto",
         obj("v 0 0 0\nv 10 0 0\nv 0 0 -10\nv 10 0 -10\nv 10 5 -10\nf 1 3 2\nf 2 3 5\nf 2 3 4\n"),
         {"importar", "t.obj", "-o", "m.ply"},
         "dos alturas en 6 puntos del suelo (piezas que se solapan, un acantilado, un voladizo "
         "o un pliegue), el primero: ",
         1},
        {"--altura sobre un terreno llano",
         obj("v 0 0 0\nv 10 0 0\nv 0 0 -10\nv 10 0 -10\nf 1 2 4 3\n"),
         {"importar", "t.obj", "-o", "m.ply", "--altura", "5"},
         "--altura da al relieve 5, pero todas las alturas del terreno son iguales",
         1},
        {"una fuente que no es rejilla, remuestreada a más celdas de las que caben",
         obj("v 0 0 0\nv 10 0 0\nv 0 0 -12\nv 10 0 -12\nf 1 3 2\nf 2 3 4\n"),
         {"importar", "t.obj", "-o", "m.ply", "--celdas", "1000"},
         "--celdas 1000 da una rejilla de 833 x 1000 celdas, más de las que caben en las tablas "
         "de ruvek (30000 vértices, 50000 triángulos); --celdas 173 cabe",
         1},
        {"demasiadas celdas",
         obj(ObjDe(Relieve(200, 170, 10), {})),
         {"importar", "t.obj", "-o", "m.ply"},
         "--celdas 171 la remuestrea",
         1},
        {"celdas demasiado pequeñas",
         obj(ObjDe(Relieve(8, 8, 0.0625), {false, true, false, 0})),
         {"importar", "t.obj", "-o", "m.ply"},
         "son demasiado pequeñas para los centroides enteros de ruvek: --lado 2 (--escala 32) "
         "funciona",
         1},
        {"archivo ilegible",
         [](const Carpeta& c) { c.Escribir("t.obj", std::string("\x7f\x01zz\x00\xff", 6)); },
         {"importar", "t.obj", "-o", "m.ply"},
         "no",
         1},
        {"formato desconocido",
         [](const Carpeta& c) { c.Escribir("t.qqq", "hola\n"); },
         {"importar", "t.qqq", "-o", "m.ply"},
         "no se puede leer t.qqq",
         1},
        {"imagen rota",
         [](const Carpeta& c) { c.Escribir("t.png", "\x89PNG\r\n\x1a\nroto"); },
         {"importar", "t.png", "-o", "m.ply"},
         "no se puede leer la imagen t.png: el archivo está dañado, cortado",
         1},
        // A header's numbers are read whole, and the data is checked before anything is
        // allocated for it.
        {"Netpbm de diez millones de píxeles de ancho y sin datos",
         [](const Carpeta& c) { c.Escribir("t.pgm", "P5\n10000000 3\n255\n"); },
         {"importar", "t.pgm", "-o", "m.ply"},
         "datos incompletos: la cabecera dice 10000000 x 3 píxeles y faltan bytes",
         1},
        {"Netpbm con un número sin fin",
         [](const Carpeta& c) { c.Escribir("t.pgm", "P5 " + std::string(40, '9') + " 3 255\n"); },
         {"importar", "t.pgm", "-o", "m.ply"},
         "el ancho de la cabecera pasa de 67108864",
         1},
        {"Netpbm con un máximo sin fin",
         [](const Carpeta& c) { c.Escribir("t.pgm", "P5 3 3 " + std::string(40, '9') + "\n"); },
         {"importar", "t.pgm", "-o", "m.ply"},
         "el valor máximo de la cabecera pasa de 67108864",
         1},
        {"Netpbm de texto cortado",
         [](const Carpeta& c) { c.Escribir("t.pgm", "P2 3 3 9\n1 2 3\n"); },
         {"importar", "t.pgm", "-o", "m.ply"},
         "datos incompletos: la cabecera dice 3 x 3 píxeles",
         1},
        {"una altura de 1e38",
         obj("v 0 0 0\nv 10 1e38 0\nv 0 0 -10\nv 10 0 -10\nf 1 2 4 3\n"),
         {"importar", "t.obj", "-o", "m.ply"},
         "la altura 9.99999968e+37 en X = 10, Z = 0 pasa de ±16777216",
         1},
        {"un suelo más allá de 2^24",
         obj("v 2e7 0 0\nv 20000010 0 0\nv 2e7 0 -10\nv 20000010 0 -10\nf 1 2 4 3\n"),
         {"importar", "t.obj", "-o", "m.ply"},
         "el suelo va de X = 20000000 a 20000010 y de Z = 0 a -10: pasa de ±16777216",
         1},
        // A model reads other files only from its own folder and below.
        {"glTF cuyo búfer está fuera de su carpeta",
         [](const Carpeta& c) {
             std::filesystem::create_directory(c.Ruta() + "/sub");
             c.Escribir("x.bin", std::string(60, '\0'));
             c.Escribir("sub/t.gltf",
                        R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
                        "nodes": [{"mesh": 0}], "meshes": [{"primitives": [{"attributes":
                        {"POSITION": 0}}]}], "buffers": [{"uri": "../x.bin", "byteLength": 60}],
                        "bufferViews": [{"buffer": 0, "byteLength": 48}], "accessors":
                        [{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3",
                        "min": [0, 0, 0], "max": [0, 0, 0]}]})");
         },
         {"importar", "sub/t.gltf", "-o", "m.ply"},
         "no se puede leer sub/t.gltf: pide el archivo sub/../x.bin, que está fuera de la "
         "carpeta del modelo, y no se lee",
         1},
        {"OBJ cuyos materiales están fuera de su carpeta",
         [](const Carpeta& c) {
             std::filesystem::create_directory(c.Ruta() + "/sub");
             c.Escribir("secreto.mtl", "newmtl x\n");
             c.Escribir("sub/t.obj", "mtllib ../secreto.mtl\nv 0 0 0\nv 10 0 0\nv 0 0 -10\n"
                                     "v 10 0 -10\nf 1 2 4 3\n");
         },
         {"importar", "sub/t.obj", "-o", "m.ply"},
         "pide el archivo sub/../secreto.mtl, que está fuera de la carpeta del modelo",
         1},
        // What a header promises is held against the file before the library sees it.
        {"PLY que promete dos mil millones de vértices",
         [](const Carpeta& c) {
             c.Escribir("t.ply", "ply\nformat binary_little_endian 1.0\nelement vertex "
                                 "2000000000\nproperty float x\nproperty float y\nproperty "
                                 "float z\nelement face 1\nproperty list uchar int "
                                 "vertex_indices\nend_header\n" +
                                     std::string(100, '\0'));
         },
         {"importar", "t.ply", "-o", "m.ply"},
         "la cabecera PLY promete más datos (al menos 24000000001 bytes) de los 100 que el "
         "archivo tiene tras ella",
         1},
        {"PLY sin end_header",
         [](const Carpeta& c) {
             c.Escribir("t.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                                 "end_heaxx\n0\n1\n2\n");
         },
         {"importar", "t.ply", "-o", "m.ply"},
         "no se puede leer t.ply: la cabecera PLY no termina (falta end_header)",
         1},
        // The library reads the signature in any case, and hung on this one (found by fuzzing).
        {"PLY de firma pLy sin end_header",
         [](const Carpeta& c) {
             c.Escribir("t.ply", "pLy\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                                 "end_heaxx\n0\n1\n2\n");
         },
         {"importar", "t.ply", "-o", "m.ply"},
         "no se puede leer t.ply: la cabecera PLY no termina (falta end_header)",
         1},
        {"GLB que dice 4 GB",
         [](const Carpeta& c) {
             std::string glb("glTF\x02\0\0\0\xff\xff\xff\xff", 12);
             c.Escribir("t.glb", glb + std::string(40, ' '));
         },
         {"importar", "t.glb", "-o", "m.ply"},
         "la cabecera GLB dice 4294967295 bytes y el archivo tiene 52",
         1},
        {"glTF cuyo búfer es una ruta absoluta",
         [](const Carpeta& c) { c.Escribir("t.gltf", GltfConBufer("/etc/passwd")); },
         {"importar", "t.gltf", "-o", "m.ply"},
         "pide el archivo /etc/passwd, que está fuera de la carpeta del modelo, y no se lee",
         1},
        {"glTF cuyo búfer es un URI file://",
         [](const Carpeta& c) { c.Escribir("t.gltf", GltfConBufer("file:///etc/passwd")); },
         {"importar", "t.gltf", "-o", "m.ply"},
         "pide el archivo file:///etc/passwd, que está fuera de la carpeta del modelo",
         1},
        // The model library's own crashes, contained in its child process.
        {"Collada cuyos nodos se instancian en ciclo",
         [](const Carpeta& c) {
             c.Escribir("t.dae",
                        R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<library_nodes><node id="a"><instance_node url="#b"/></node>
<node id="b"><instance_node url="#a"/></node></library_nodes>
<library_visual_scenes><visual_scene id="s"><node id="r"><instance_node url="#a"/></node>
</visual_scene></library_visual_scenes><scene><instance_visual_scene url="#s"/></scene>
</COLLADA>
)");
         },
         {"importar", "t.dae", "-o", "m.ply"},
         "no se puede leer t.dae: el lector de modelos falló con la señal 11",
         1},
        {"glTF de 20000 nodos anidados",
         [](const Carpeta& c) {
             std::string nodos;
             for (int n = 1; n < 20000; ++n)
                 nodos += "{\"children\": [" + std::to_string(n) + "]},";
             c.Escribir("t.gltf", R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": )"
                                  R"([{"nodes": [0]}], "nodes": [)" +
                                      nodos + "{}]}");
         },
         {"importar", "t.gltf", "-o", "m.ply"},
         "no se puede leer t.gltf: el lector de modelos falló con la señal 11",
         1},
        {"una coordenada NaN",
         obj("v 0 0 0\nv 10 nan 0\nv 0 0 -10\nv 10 0 -10\nf 1 2 4 3\n"),
         {"importar", "t.obj", "-o", "m.ply"},
         "un vértice de t.obj tiene la coordenada nan, que no es un número finito: (10, nan, 0)",
         1},
        {"una coordenada infinita",
         obj("v 0 0 0\nv 10 0 0\nv 0 0 -10\nv -inf 0 -10\nf 1 2 4 3\n"),
         {"importar", "t.obj", "-o", "m.ply"},
         "un vértice de t.obj tiene la coordenada -inf, que no es un número finito",
         1},
        {"una imagen TGA que no se llama .tga",
         [](const Carpeta& c) {
             // An uncompressed 2 x 2 grey TGA, which the image library would read.
             c.Escribir("t.png", std::string("\0\0\3\0\0\0\0\0\0\0\0\0\2\0\2\0\x08\0"
                                             "\x10\x20\x30\x40",
                                             22));
         },
         {"importar", "t.png", "-o", "m.ply"},
         "no se puede leer la imagen t.png: no es PNG, JPEG, BMP, GIF, PSD, HDR, TGA (con nombre "
         ".tga) ni Netpbm (P2, P3, P5 o P6)",
         1},
        {"una salida con un salto de línea en su nombre",
         obj(ObjDe(base, {})),
         {"importar", "t.obj", "-o", "no\nhay/m.ply"},
         "ruvek-terreno: no se puede escribir no?hay/m.ply: la carpeta no existe\n",
         1},
        {"entrada que es una carpeta",
         [](const Carpeta& c) { std::filesystem::create_directory(c.Ruta() + "/d.obj"); },
         {"importar", "d.obj", "-o", "m.ply"},
         "no se puede abrir d.obj: es una carpeta",
         1},
        {"salida igual a la entrada",
         obj(ObjDe(base, {})),
         {"importar", "t.obj", "-o", "./t.obj"},
         "la salida ./t.obj es el propio archivo de entrada",
         1},
        // An output that is not a regular file is left as it is: a rename would put a file
        // in place of a device node or a FIFO.
        {"salida que es un dispositivo",
         obj(ObjDe(base, {})),
         {"importar", "t.obj", "-o", "/dev/null"},
         "la salida /dev/null es un dispositivo, no un archivo normal: no se toca",
         1},
        {"salida que es una FIFO",
         [&](const Carpeta& c) {
             c.Escribir("t.obj", ObjDe(base, {}));
             ASSERT_EQ(mkfifo((c.Ruta() + "/tubo").c_str(), 0600), 0);
         },
         {"importar", "t.obj", "-o", "tubo"},
         "la salida tubo es una tubería (FIFO), no un archivo normal: no se toca",
         1},
        {"salida que es una carpeta",
         obj(ObjDe(base, {})),
         {"importar", "t.obj", "-o", "."},
         "la salida . es una carpeta, no un archivo normal: no se toca",
         1},
        {"salida en una carpeta que no existe",
         obj(ObjDe(base, {})),
         {"importar", "t.obj", "-o", "no/m.ply"},
         "no se puede escribir no/m.ply: la carpeta no existe",
         1},
        {"entrada que no existe",
         [](const Carpeta&) {},
         {"importar", "no.obj", "-o", "m.ply"},
         "no se puede abrir no.obj: no existe",
         1},
        {"sin -o", obj(ObjDe(base, {})), {"importar", "t.obj"}, "falta --salida", 2},
        {"--escala con --lado",
         obj(ObjDe(base, {})),
         {"importar", "t.obj", "-o", "m.ply", "--escala", "2", "--lado", "3"},
         "--escala y --lado no van juntas",
         2},
        {"--arriba x",
         obj(ObjDe(base, {})),
         {"importar", "t.obj", "-o", "m.ply", "--arriba", "x"},
         "--arriba: debe ser y, z, +y, -y, +z o -z (es x)",
         2},
        {"sin verbo",
         [](const Carpeta&) {},
         {},
         "falta el verbo: importar, teselar, revisar, vista o fijo",
         2},
        {"--lado nan",
         obj(ObjDe(base, {})),
         {"importar", "t.obj", "-o", "m.ply", "--lado", "nan"},
         "--lado: debe ser un número finito mayor que 0 y hasta 1000000 (es nan)",
         2},
        {"--lado 0",
         obj(ObjDe(base, {})),
         {"importar", "t.obj", "-o", "m.ply", "--lado", "0"},
         "--lado: debe ser un número finito mayor que 0 y hasta 1000000 (es 0)",
         2},
        {"--escala inf",
         obj(ObjDe(base, {})),
         {"importar", "t.obj", "-o", "m.ply", "--escala", "inf"},
         "--escala: debe ser un número finito mayor que 0",
         2},
        {"--altura 1e300",
         obj(ObjDe(base, {})),
         {"importar", "t.obj", "-o", "m.ply", "--altura", "1e300"},
         "--altura: debe ser un número finito desde -1000000 y hasta 1000000 (es 1e300)",
         2},
        {"--celdas 12x",
         obj(ObjDe(base, {})),
         {"importar", "t.obj", "-o", "m.ply", "--celdas", "12x"},
         "--celdas: debe ser un número entero de 1 a 100000 (es 12x)",
         2},
        {"un argumento de más",
         obj(ObjDe(base, {})),
         {"importar", "t.obj", "otro.obj", "-o", "m.ply"},
         "argumentos que sobran: otro.obj",
         2},
        {"--lado sin valor",
         obj(ObjDe(base, {})),
         {"importar", "t.obj", "-o", "m.ply", "--lado"},
         "a --lado le falta su valor",
         2},
    };
    for (const Rechazo& c : casos) {
        SCOPED_TRACE(c.nombre);
        Carpeta carpeta;
        c.preparar(carpeta);
        std::vector<std::string> antes = carpeta.Archivos();
        std::string original = antes.empty() ? "" : carpeta.Leer(antes[0]).value_or("");
        Resultado r = EjecutarDelProyecto(carpeta, kTerreno, c.argumentos);
        EXPECT_EQ(r.estado, c.estado);
        EXPECT_NE(r.errores.find(c.mensaje), std::string::npos) << r.errores;
        // Every refusal, of the input or of the command line, is one line with the prefix.
        EXPECT_EQ(r.errores.rfind("ruvek-terreno: ", 0), 0u) << r.errores;
        EXPECT_EQ(std::count(r.errores.begin(), r.errores.end(), '\n'), 1) << r.errores;
        EXPECT_EQ(carpeta.Archivos(), antes);
        if (!antes.empty()) {
            EXPECT_EQ(carpeta.Leer(antes[0]).value_or(""), original);
        }
    }
}

// A mesh of 6 x 6 cells of 0.0625 with a fold, a hole and cells too small for the game.
std::string MallaConPliegueYHueco() {
    const int n = 6;
    const double lado = 0.0625;
    auto Cifra = [](double d) {
        char texto[32];
        std::snprintf(texto, sizeof texto, "%.17g", d);
        return std::string(texto);
    };
    std::string obj;
    for (int k = 0; k <= n; ++k)
        for (int i = 0; i <= n; ++i)
            obj += "v " + Cifra(i * lado) + " " + Cifra(0.01 * ((i * 7 + k * 3) % 5)) + " " +
                   Cifra(-k * lado) + "\n";
    auto v = [](int i, int k) { return std::to_string(k * (n + 1) + i + 1); };
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < n; ++i)
            if (i != 2 || k != 3) // the hole
                obj += "f " + v(i, k) + " " + v(i + 1, k) + " " + v(i, k + 1) + "\nf " +
                       v(i + 1, k) + " " + v(i + 1, k + 1) + " " + v(i, k + 1) + "\n";
    // A flap raised over the ground: the fold.
    obj += "v " + Cifra(4 * lado) + " 1 " + Cifra(-lado) + "\nf " + v(4, 2) + " " +
           std::to_string((n + 1) * (n + 1) + 1) + " " + v(5, 2) + "\n";
    return obj;
}

// A mesh with a fold, a hole and cells too small for the game is refused once, with all three
// and the option for each, and the rerun with those options imports it.
TEST(Importar, UnaNegativaDeUnaMallaLosNombraTodos) {
    Carpeta carpeta;
    carpeta.Escribir("t.obj", MallaConPliegueYHueco());
    Resultado r = EjecutarDelProyecto(carpeta, kTerreno, {"importar", "t.obj", "-o", "m.ply"});
    EXPECT_EQ(r.estado, 1);
    EXPECT_EQ(std::count(r.errores.begin(), r.errores.end(), '\n'), 1) << r.errores;
    std::vector<std::string> argumentos = {"importar", "t.obj", "-o", "m.ply"};
    const std::string problemas[] = {"dos alturas en un punto del suelo",
                                     "ninguna cara cubre el punto de la rejilla",
                                     "son demasiado pequeñas para los centroides enteros"};
    for (const std::string& problema : problemas)
        EXPECT_NE(r.errores.find(problema), std::string::npos) << r.errores;
    for (const char* opcion : {"--capa-superior", "--rellenar"}) {
        EXPECT_NE(r.errores.find(opcion), std::string::npos) << r.errores;
        argumentos.push_back(opcion);
    }
    const std::size_t p = r.errores.find("--lado ");
    ASSERT_NE(p, std::string::npos) << r.errores;
    argumentos.push_back("--lado");
    argumentos.push_back(r.errores.substr(p + 7, r.errores.find(' ', p + 7) - p - 7));
    EXPECT_TRUE(carpeta.Archivos() == std::vector<std::string>{"t.obj"});
    r = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
    EXPECT_EQ(r.estado, 0) << r.errores;
    EXPECT_NE(r.salida.find("\nrellenos con la altura del borde más cercano: "), std::string::npos)
        << r.salida;
    EXPECT_NE(r.salida.find("\ncapa superior (--capa-superior): "), std::string::npos) << r.salida;
    // The mesh written is one the game takes as it stands.
    EXPECT_EQ(EjecutarDelProyecto(carpeta, kTerreno, {"revisar", "m.ply"}).estado, 0);
}

// Two objects: the lattice of 4 x 4 cells "terreno" and a triangle "cubo" away from it.
std::string DosObjetos() {
    return ObjDe(Relieve(4, 4, 10), {}) + "o cubo\nv 100 0 0\nv 101 0 0\nv 100 0 -1\nf 26 27 28\n";
}

// importar --json, written: every field the program reads is what the summary of the same run
// without --json says, the same file is written and the same warnings given; the lattice's
// size and the kind of resampling are the fixture's own.
TEST(Importar, ElResumenEnJson) {
    Rejilla llana = Relieve(6, 6, 10);
    llana.altura = [](double x, double) { return 0.001 * x; };
    Rejilla plana = Relieve(3, 3, 10);
    plana.altura = [](double, double) { return 5.0; };
    const struct {
        std::string nombre, obj;
        std::vector<std::string> opciones;
        int celdasX, celdasZ;
        std::string remuestreo; // "superficie", "rejilla" or "" for none
        std::size_t avisos;
        std::string salida = "m.ply";
    } casos[] = {
        {"rejilla", ObjDe(Relieve(8, 6, 10), {}), {}, 8, 6, "", 0},
        {"otra diagonal", ObjDe(Relieve(5, 4, 10), {false, true, false, 0}), {}, 5, 4, "", 0},
        {"cuadros", ObjDe(Relieve(5, 4, 10), {false, false, true, 0}), {}, 5, 4, "", 0},
        {"Z arriba y --altura",
         ObjDe(Relieve(4, 5, 10), {true, false, false, 0}),
         {"--altura", "50"},
         4,
         5,
         "",
         0},
        {"--celdas", ObjDe(Relieve(8, 8, 10), {}), {"--celdas", "5"}, 5, 5, "rejilla", 0},
        {"muestreada",
         MallaConPliegueYHueco(),
         {"--capa-superior", "--rellenar", "--celdas", "6", "--lado", "2"},
         6,
         6,
         "superficie",
         0},
        {"un objeto de dos", DosObjetos(), {"--objeto", "terreno"}, 4, 4, "", 0},
        {"mayúsculas", ObjDe(Relieve(3, 3, 10), {}), {}, 3, 3, "", 1, "M.ply"},
        {"llana", ObjDe(llana, {}), {}, 6, 6, "", 1},
        {"plana", ObjDe(plana, {}), {}, 3, 3, "", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Carpeta carpeta;
        carpeta.Escribir("t.obj", c.obj);
        std::vector<std::string> argumentos = {"importar", "t.obj", "-o", c.salida};
        argumentos.insert(argumentos.end(), c.opciones.begin(), c.opciones.end());
        const Resultado prosa = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
        const std::string escrito = carpeta.Leer(c.salida).value_or("");
        argumentos.push_back("--json");
        const Resultado json = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
        ComprobarResumen(prosa, json);
        EXPECT_EQ(carpeta.Leer(c.salida).value_or("falta"), escrito);
        const ValorJson j = JsonDe(json);
        EXPECT_EQ(j["rejilla"]["celdasX"].numero, c.celdasX);
        EXPECT_EQ(j["rejilla"]["celdasZ"].numero, c.celdasZ);
        EXPECT_EQ(j["remuestreo"].EsNulo() ? "" : j["remuestreo"]["de"].texto, c.remuestreo);
        EXPECT_EQ(j["siguiente"]["x"].EsNulo(), c.celdasX == c.celdasZ);
        if (!j["siguiente"]["x"].EsNulo()) {
            EXPECT_EQ(j["siguiente"]["x"].numero, 2 * c.celdasZ);
        }
        ASSERT_EQ(j["avisos"].lista.size(), c.avisos) << json.salida;
        // A warning's options, added, leave that warning out.
        for (const ValorJson& aviso : j["avisos"].lista) {
            if (aviso["opciones"].lista.empty()) continue;
            std::vector<std::string> con = argumentos;
            for (const ValorJson& o : aviso["opciones"].lista) {
                con.push_back(o["opcion"].texto);
                if (!o["valor"].EsNulo()) con.push_back(o["valor"].texto);
            }
            const ValorJson otra = JsonDe(EjecutarDelProyecto(carpeta, kTerreno, con));
            for (const ValorJson& sigue : otra["avisos"].lista)
                EXPECT_NE(sigue["mensaje"].texto, aviso["mensaje"].texto);
        }
    }
}

// importar --json, refused: one problem a problem of the line, each with its options, exit 1
// and no file, as without --json; every option of every problem added, the import works. A
// bad command line is a usage error, exit 2.
TEST(Importar, UnaNegativaEnJson) {
    const struct {
        std::string nombre, obj;
        std::vector<std::string> opciones;
        int estado;
        std::vector<std::vector<std::string>> problemas; // each one's options
    } casos[] = {
        {"pliegue, hueco y celdas pequeñas",
         MallaConPliegueYHueco(),
         {},
         1,
         {{"--capa-superior"}, {"--rellenar"}, {"--lado"}}},
        {"dos objetos", DosObjetos(), {}, 1, {{"--rellenar", "--objeto"}}},
        {"un objeto que no está", DosObjetos(), {"--objeto", "nada"}, 1, {{"--objeto"}}},
        {"demasiadas celdas", ObjDe(Relieve(200, 200, 10), {}), {}, 1, {{"--celdas"}}},
        // Refused in the reading's child process: the option crosses with the message.
        {"un archivo de fuera",
         "mtllib ../nada.mtl\n" + ObjDe(Relieve(3, 3, 10), {}),
         {},
         1,
         {{"--leer-fuera"}}},
        {"no existe", "", {}, 1, {{}}},
        {"--celdas 0", ObjDe(Relieve(3, 3, 10), {}), {"--celdas", "0"}, 2, {{}}},
        {"--escala con --lado",
         ObjDe(Relieve(3, 3, 10), {}),
         {"--escala", "2", "--lado", "3"},
         2,
         {{}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Carpeta carpeta;
        if (!c.obj.empty()) carpeta.Escribir("t.obj", c.obj);
        const std::vector<std::string> antes = carpeta.Archivos();
        std::vector<std::string> argumentos = {"importar", "t.obj", "-o", "m.ply"};
        argumentos.insert(argumentos.end(), c.opciones.begin(), c.opciones.end());
        const Resultado prosa = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
        std::vector<std::string> conJson = argumentos;
        conJson.push_back("--json");
        const Resultado json = EjecutarDelProyecto(carpeta, kTerreno, conJson);
        const std::vector<std::string> remedios = ComprobarRechazo(prosa, json, c.estado);
        EXPECT_EQ(carpeta.Archivos(), antes);
        EXPECT_EQ(OpcionesDe(JsonDe(json)), c.problemas) << json.salida;
        if (c.estado != 1 || remedios.empty()) continue;
        // "--objeto nada" gives way to the name chosen.
        if (c.nombre == "un objeto que no está") argumentos.resize(4);
        argumentos.insert(argumentos.end(), remedios.begin(), remedios.end());
        const Resultado otra = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
        EXPECT_EQ(otra.estado, 0) << otra.errores;
        argumentos.push_back("--json");
        ComprobarResumen(otra, EjecutarDelProyecto(carpeta, kTerreno, argumentos));
    }
}

// The JSON stays JSON whatever a name holds: quotes, a backslash, a tab, a line feed, and a
// byte that is no UTF-8, which it gives as U+FFFD.
TEST(Importar, ElJsonEscapaLosNombres) {
    Carpeta carpeta;
    carpeta.Escribir("t.obj", ObjDe(Relieve(3, 3, 10), {}));
    const std::string nombre = "m\"\\\t\n\xff\xc3\xb1.ply";
    const Resultado r =
        EjecutarDelProyecto(carpeta, kTerreno, {"importar", "t.obj", "-o", nombre, "--json"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    const ValorJson j = JsonDe(r);
    EXPECT_EQ(j["salida"].texto, "m\"\\\t\n\xef\xbf\xbd\xc3\xb1.ply");
    EXPECT_TRUE(carpeta.Leer(nombre).has_value());
}

// An output name as long as the folder allows: the temporary name beside it is no longer.
TEST(Importar, SalidaDeNombreLargo) {
    Carpeta carpeta;
    carpeta.Escribir("t.obj", ObjDe(Relieve(4, 4, 10), {}));
    const std::string nombre = std::string(251, 'm') + ".ply";
    Resultado r = EjecutarDelProyecto(carpeta, kTerreno, {"importar", "t.obj", "-o", nombre});
    EXPECT_EQ(r.estado, 0) << r.errores;
    EXPECT_EQ(carpeta.Archivos(), (std::vector<std::string>{nombre, "t.obj"}));
}

// What the errors propose works.
TEST(Importar, LasPropuestasDeLosErroresFuncionan) {
    Carpeta carpeta;
    Rejilla pequena = Relieve(8, 8, 0.0625);
    carpeta.Escribir("t.obj", ObjDe(pequena, {}));
    IdaYVuelta(carpeta, "t.obj", Escalada(pequena, 32), {"--lado", "2"});

    carpeta.Escribir("g.obj", ObjDe(Relieve(200, 170, 10), {}));
    Resultado r = EjecutarDelProyecto(carpeta, kTerreno,
                                      {"importar", "g.obj", "-o", "g.ply", "--celdas", "158"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_NE(r.salida.find("rejilla: 158 x 134 celdas"), std::string::npos) << r.salida;
    EXPECT_NE(r.salida.find("siguiente: ruvek -ig.ply -og.c -x268\n"), std::string::npos);
    Resultado corrida = Ejecutar(carpeta, {"-ig.ply", "-og.c", "-x268"});
    EXPECT_NE(corrida.salida.find("g.c creado Ok!"), std::string::npos);
}

// Where faces overlap (a fold: a cell's half twice, once flat and once raised to 5 at its
// corner) the refusal proposes --capa-superior, which keeps the top and says what lay under it;
// a skirt hanging from the border stands on edge, covers no ground and is counted.
TEST(Importar, PliegueYFaldon) {
    Carpeta carpeta;
    carpeta.Escribir("p.obj", "v 0 0 0\nv 10 0 0\nv 0 0 -10\nv 10 0 -10\nv 10 5 -10\n"
                              "f 1 2 3\nf 2 5 3\nf 2 4 3\n");
    Resultado r = EjecutarDelProyecto(carpeta, kTerreno, {"importar", "p.obj", "-o", "m.ply"});
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("; --capa-superior toma la más alta\n"), std::string::npos)
        << r.errores;
    r = EjecutarDelProyecto(
        carpeta, kTerreno,
        {"importar", "p.obj", "-o", "m.ply", "--capa-superior", "--celdas", "2"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_NE(r.salida.find(" puntos bajo varias alturas toman la más alta; la mayor que queda "
                            "debajo, 5 por debajo\n"),
              std::string::npos)
        << r.salida;
    // The far corner stands on the raised half, the near one on the flat ground.
    const std::string malla = carpeta.Leer("m.ply").value_or("");
    std::istringstream vertices(malla.substr(malla.find("# Vertices\n") + 11));
    double alturaLejos = -1, alturaCerca = -1;
    for (double x, y, z; vertices >> x >> y >> z;) {
        if (std::fabs(x - 10) < 1e-6 && std::fabs(z + 10) < 1e-6) alturaLejos = y;
        if (std::fabs(x) < 1e-6 && std::fabs(z) < 1e-6) alturaCerca = y;
    }
    EXPECT_EQ(alturaLejos, 5);
    EXPECT_EQ(alturaCerca, 0);

    // A 4 x 4 terrain with a skirt of 4 vertical quads down from its south border.
    const Rejilla terreno = Relieve(4, 4, 10);
    std::string obj = ObjDe(terreno, {});
    for (int i = 0; i <= 4; ++i) obj += "v " + std::to_string(10 * i) + " -20 -40\n";
    for (int i = 0; i < 4; ++i) {
        const int arriba = 21 + i, abajo = 26 + i; // the south row's vertices, and those below
        obj += "f " + std::to_string(arriba) + " " + std::to_string(abajo) + " " +
               std::to_string(abajo + 1) + " " + std::to_string(arriba + 1) + "\n";
    }
    carpeta.Escribir("f.obj", obj);
    r = EjecutarDelProyecto(carpeta, kTerreno, {"importar", "f.obj", "-o", "m.ply"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_NE(r.salida.find("caras de pie (paredes, un faldón bajo el borde): 8, dejadas fuera: "
                            "no cubren suelo\n"),
              std::string::npos)
        << r.salida;
}

// A scene of several objects that are no ground together (the default cube left on a
// terrain) is refused naming them; --objeto takes one.
TEST(Importar, VariosObjetos) {
    const Rejilla terreno = Relieve(6, 6, 10);
    std::string obj = ObjDe(terreno, {}); // its object is "terreno"
    // A cube of side 20 standing on the terrain's middle: 8 vertices after the terrain's 49.
    obj += "o Cubo\n";
    for (int v = 0; v < 8; ++v)
        obj += "v " + std::to_string(20 + 20 * (v & 1)) + " " + std::to_string(20 * (v >> 2 & 1)) +
               " " + std::to_string(-20 - 20 * (v >> 1 & 1)) + "\n";
    for (const char* cara : {"1 2 4 3", "5 7 8 6", "1 5 6 2", "3 4 8 7", "1 3 7 5", "2 6 8 4"}) {
        std::istringstream indices(cara);
        obj += "f";
        for (int i; indices >> i;) obj += " " + std::to_string(49 + i);
        obj += "\n";
    }
    Carpeta carpeta;
    carpeta.Escribir("t.obj", obj);
    Resultado r = EjecutarDelProyecto(carpeta, kTerreno, {"importar", "t.obj", "-o", "m.ply"});
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("; t.obj tiene 2 objetos: terreno (49 vértices), Cubo (8 vértices) "
                             "(--objeto NOMBRE toma uno)\n"),
              std::string::npos)
        << r.errores;
    r = EjecutarDelProyecto(carpeta, kTerreno,
                            {"importar", "t.obj", "-o", "m.ply", "--objeto", "Nada"});
    EXPECT_EQ(r.errores, "ruvek-terreno: no hay ningún objeto Nada con caras en t.obj: tiene "
                         "terreno (49 vértices), Cubo (8 vértices)\n");
    IdaYVuelta(carpeta, "t.obj", terreno, {"--objeto", "terreno"});
}

// Every refusal gives all its advice at once: the options it names make the next run work.
TEST(Importar, UnaSolaVueltaConLoQueSePropone) {
    // A side of 5 with cells centred on the axes: their centroids straddle X = 0 and Z = 0.
    Rejilla centrada = Relieve(12, 12, 5, -6.5 * 5, 6.5 * 5);
    std::vector<int> muestras(400 * 400);
    for (std::size_t p = 0; p < muestras.size(); ++p) muestras[p] = int(p * 7 % 256);
    const struct {
        std::string nombre, archivo;
        std::function<void(const Carpeta&)> escribir;
        std::string consejo; // a part of the refusal
    } casos[] = {
        {"200 x 200 celdas de 2", "g.obj",
         [](const Carpeta& c) { c.Escribir("g.obj", ObjDe(Relieve(200, 200, 2), {})); },
         "--celdas 158 la remuestrea, y con ella --lado 2 (--escala 0.79) funciona"},
        {"celdas de 1/16", "p.obj",
         [](const Carpeta& c) { c.Escribir("p.obj", ObjDe(Relieve(8, 8, 0.0625), {})); },
         "--lado 2 (--escala 32) funciona"},
        {"lado 5 centrado en los ejes", "c.obj",
         [&](const Carpeta& c) { c.Escribir("c.obj", ObjDe(centrada, {})); },
         "las celdas de lado 5 son demasiado pequeñas para los centroides enteros de ruvek: "
         "--lado 6 (--escala 1.2) funciona"},
        {"imagen de 400 x 400", "h.png",
         [&](const Carpeta& c) { EscribirImagen(c, "h.png", 400, 400, muestras); },
         "--celdas 158 la remuestrea"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Carpeta carpeta;
        c.escribir(carpeta);
        Resultado r =
            EjecutarDelProyecto(carpeta, kTerreno, {"importar", c.archivo, "-o", "m.ply"});
        ASSERT_EQ(r.estado, 1);
        EXPECT_NE(r.errores.find(c.consejo), std::string::npos) << r.errores;
        std::vector<std::string> argumentos = {"importar", c.archivo, "-o", "m.ply"};
        std::smatch opcion;
        for (const char* patron : {"(--celdas) ([0-9]+)", "(--lado) ([0-9.e+-]+)"})
            if (std::regex_search(r.errores, opcion, std::regex(patron)))
                argumentos.insert(argumentos.end(), {opcion[1].str(), opcion[2].str()});
        r = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
        EXPECT_EQ(r.estado, 0) << r.errores;
    }
}

// A side of 6 units or more is safe wherever the cells lie, as docs/referencia.md says.
TEST(Importar, UnLadoDeSeisSirveEnCualquierSitio) {
    for (double lado : {6.0, 7.0})
        for (double desplazamiento : {0.0, 0.25, 0.5, 0.75}) {
            SCOPED_TRACE(std::to_string(lado) + " " + std::to_string(desplazamiento));
            Carpeta carpeta;
            const Rejilla r =
                Relieve(12, 12, lado, (desplazamiento - 6) * lado, (6 - desplazamiento) * lado);
            carpeta.Escribir("t.obj", ObjDe(r, {}));
            IdaYVuelta(carpeta, "t.obj", r);
        }
}

// Files no one here made (tests/data/terreno/bullet3/FUENTE.md), with what their errors propose.
TEST(Importar, ArchivosReales) {
    const std::string datos = kDatos + "/bullet3";
    Carpeta carpeta;
    for (const char* nombre : {"terrain.obj", "wm_height_out.png", "Image8x4.png"})
        carpeta.Escribir(nombre, Carpeta::LeerDe(datos + "/" + nombre));

    // A Z-up 29 x 29 grid of cells of 1 from X, Y = -15: too small as it stands.
    Resultado r =
        EjecutarDelProyecto(carpeta, kTerreno, {"importar", "terrain.obj", "-o", "m.ply"});
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("--lado 3 (--escala 3) funciona"), std::string::npos) << r.errores;
    std::map<std::pair<long, long>, double> alturas; // source (x, y) -> z
    std::istringstream obj(carpeta.Leer("terrain.obj").value_or(""));
    for (std::string linea; std::getline(obj, linea);) {
        double x, y, z;
        if (std::sscanf(linea.c_str(), "v %lf %lf %lf", &x, &y, &z) == 3)
            alturas[{std::lround(x), std::lround(y)}] = z;
    }
    ASSERT_EQ(alturas.size(), 900u);
    Rejilla obj3;
    obj3.celdasX = obj3.celdasZ = 29;
    obj3.lado = 3;
    obj3.origenX = -45;
    obj3.origenZ = 45;
    // Source (x, y, z) turns into (x, z, -y), then scales by 3.
    obj3.altura = [&](double x, double z) {
        return 3 * alturas.at({std::lround(x / 3), std::lround(-z / 3)});
    };
    IdaYVuelta(carpeta, "terrain.obj", obj3, {"--lado", "3"});

    // 512 x 512 pixels: beyond the tables until resampled.
    r = EjecutarDelProyecto(carpeta, kTerreno, {"importar", "wm_height_out.png", "-o", "m.ply"});
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("--celdas 158 la remuestrea"), std::string::npos) << r.errores;
    r = EjecutarDelProyecto(carpeta, kTerreno,
                            {"importar", "wm_height_out.png", "-o", "wm.ply", "--celdas", "158"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_NE(r.salida.find("rejilla: 158 x 158 celdas"), std::string::npos) << r.salida;
    EXPECT_NE(Ejecutar(carpeta, {"-iwm.ply", "-owm.c"}).salida.find("wm.c creado Ok!"),
              std::string::npos);
    EXPECT_EQ(EjecutarDelProyecto(carpeta, kTerreno, {"revisar", "wm.ply"}).estado, 0);

    // A palette image, 8 x 16: its first channel, cells of 10, white at 100.
    int ancho, alto, canales;
    unsigned char* pixeles =
        stbi_load((datos + "/Image8x4.png").c_str(), &ancho, &alto, &canales, 0);
    ASSERT_NE(pixeles, nullptr);
    std::vector<int> rojos;
    for (int p = 0; p < ancho * alto; ++p) rojos.push_back(pixeles[p * canales]);
    stbi_image_free(pixeles);
    Rejilla imagen;
    imagen.celdasX = ancho - 1;
    imagen.celdasZ = alto - 1;
    imagen.lado = 10;
    imagen.altura = [&](double x, double z) {
        // The picture's top row toward -Z.
        const long fila = alto - 1 - std::lround(-z / 10);
        return rojos[std::size_t(fila) * ancho + std::lround(x / 10)] / 255.0 * 100;
    };
    IdaYVuelta(carpeta, "Image8x4.png", imagen);
}

TEST(Importar, AyudaYVersion) {
    Carpeta carpeta;
    Resultado r = EjecutarDelProyecto(carpeta, kTerreno, {"--version"});
    EXPECT_EQ(r.estado, 0);
    EXPECT_EQ(r.salida, "ruvek-terreno 1.0\n");
    r = EjecutarDelProyecto(carpeta, kTerreno, {"importar", "--help"});
    EXPECT_EQ(r.estado, 0);
    EXPECT_NE(r.salida.find("--celdas"), std::string::npos);
    // The help is in the program's words: its description first, the command's form, and none
    // of the parser's own English (CLI11's versions lay the same words out differently).
    struct Ayuda {
        std::vector<std::string> argumentos;
        const char* descripcion;
        const char* forma;
    };
    for (const Ayuda& a :
         {Ayuda{{"--help"}, "Terrenos para RUVEK SURFACE 3D", "ruvek-terreno [OPCIONES] VERBO"},
          Ayuda{{"importar", "--help"},
                "Convierte un terreno",
                "ruvek-terreno importar [OPCIONES] ENTRADA"},
          Ayuda{{"revisar", "-h"}, "Dice qué celdas", "ruvek-terreno revisar [OPCIONES] MALLA"},
          Ayuda{{"vista", "--help"}, "Dibuja la malla", "ruvek-terreno vista [OPCIONES] MALLA"}}) {
        r = EjecutarDelProyecto(carpeta, kTerreno, a.argumentos);
        EXPECT_EQ(r.estado, 0) << a.forma;
        EXPECT_EQ(r.salida.rfind(a.descripcion, 0), 0u) << r.salida;
        EXPECT_NE(r.salida.find(a.forma), std::string::npos) << r.salida;
        EXPECT_NE(r.salida.find("muestra esta ayuda y termina"), std::string::npos) << r.salida;
        for (const char* ingles :
             {"Usage", "Options", "OPTIONS", "Positionals", "POSITIONALS", "REQUIRED", "Excludes",
              "Subcommands", "SUBCOMMAND", "TEXT ", "FLOAT", "INT", "Print"})
            EXPECT_EQ(r.salida.find(ingles), std::string::npos) << ingles << " in\n" << r.salida;
    }
}

} // namespace
