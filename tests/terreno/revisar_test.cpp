// ruvek-terreno revisar and vista, black box: each fault of the grid order named with its cell
// and cause, the verdict agreeing with what the example consumer finds in ruvek's file, and the
// wrong cells drawn in the warning colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stb_image.h>
#include <string>
#include <utility>
#include <vector>

#include "altura_suelo.h"
#include "comun/ejecutar.h"
#include "comun/error.h"
#include "comun/reticula.h"
#include "comun/superficie.h"
#include "malla_rejilla.h"
#include "revisar/alturas.h"
#include "revisar/revision.h"
#include "ruvek/puerta.h"
#include "vista/vista.h"

namespace {

const std::string kTerreno = RUVEK_TERRENO_BIN;

using Celda = std::pair<int, int>; // row, column

// A 6 x 6 relief of cells of lado, its slopes the same at any cell side.
Rejilla Relieve(double lado = 10) {
    Rejilla r;
    r.celdasX = r.celdasZ = 6;
    r.lado = lado;
    r.altura = [lado](double x, double z) {
        return lado * (0.6 * std::sin(0.7 * x / lado) * std::cos(0.5 * z / lado) + 0.05 * x / lado);
    };
    return r;
}

// What the game gets from ruvek's file s.c, found without revisar: the file built as C89 by
// gcc with -pedantic-errors (C requires a diagnostic for excess initialisers; gcc alone only
// warns) with the example consumer and a sampler; a second build of the consumer on a probe
// array, whose row n gives the height n, says which row each point reads. The points are six
// by six in every cell of the lattice the loaded vertices stand on, edges and far corners
// included, and each game height is held against the loaded triangles under the point, found
// by a brute-force search; a point that finds no height, or one beyond the tolerance, makes
// the cell of the row it read wrong. A file that does not build makes every cell wrong.
struct JuicioDelJuego {
    bool hayRejilla = false;
    bool correcto = false; // it builds, ruvek ends with "creado Ok!" and every height is right
    std::set<Celda> malas;
    double mayorProporcion = 0; // the largest right point's difference over its tolerance
};

// The height of the loaded triangle under (x, z) nearest y, and the up component of its unit
// normal: every triangle tried, in its outline widened by holgura (a share of its legs).
bool AlturaDeLaCarga(const std::vector<TrianguloCargado>& triangulos, double x, double z, double y,
                     double holgura, double* altura, double* arriba) {
    bool hallada = false;
    for (const TrianguloCargado& t : triangulos) {
        const double ax = t.esquinas[0][0], ay = t.esquinas[0][1], az = t.esquinas[0][2];
        const double ux = t.esquinas[1][0] - ax, uy = t.esquinas[1][1] - ay,
                     uz = t.esquinas[1][2] - az;
        const double vx = t.esquinas[2][0] - ax, vy = t.esquinas[2][1] - ay,
                     vz = t.esquinas[2][2] - az;
        const double det = ux * vz - vx * uz;
        if (det == 0) continue;
        const double s = ((x - ax) * vz - vx * (z - az)) / det;
        const double w = (ux * (z - az) - (x - ax) * uz) / det;
        if (s < -holgura || w < -holgura || s + w > 1 + holgura) continue;
        const double h = ay + s * uy + w * vy;
        if (hallada && std::fabs(h - y) >= std::fabs(*altura - y)) continue;
        hallada = true;
        *altura = h;
        const double nx = uy * vz - uz * vy, nz = ux * vy - uy * vx;
        *arriba = std::fabs(det) / std::sqrt(nx * nx + det * det + nz * nz);
    }
    return hallada;
}

JuicioDelJuego JuicioDeLaMalla(const Carpeta& carpeta, const std::vector<std::string>& lado,
                               const Resultado& ruvek) {
    JuicioDelJuego juicio;
    const std::string ladoTexto = lado.empty() ? "" : lado[0].substr(2);
    const MallaCargada carga =
        CargarMalla(carpeta.Ruta() + "/m.ply", lado.empty() ? nullptr : ladoTexto.c_str());
    if (!carga.recorrible) return juicio;
    std::vector<double> xs, zs;
    for (const VerticeCargado& v : carga.tablaDeVertices) xs.push_back(v.x), zs.push_back(v.z);
    const std::vector<TrianguloCargado>& triangulos = carga.triangulos;
    Marco m;
    try {
        m = HallarMarco(xs, zs);
    } catch (const ErrorTerreno&) {
        return juicio;
    }
    juicio.hayRejilla = true;

    const std::string consumidor = RUVEK_CONSUMIDOR;
    auto construir = [&](const std::string& fuente, const std::string& programa) {
        return std::system(("cd '" + carpeta.Ruta() + "' && gcc -std=c89 -pedantic-errors -I'" +
                            consumidor + "' " + fuente + " '" + consumidor + "/altura_suelo.c' '" +
                            RUVEK_MUESTREO + "' -o " + programa + " 2>/dev/null")
                               .c_str()) == 0;
    };
    const bool construido = construir("s.c", "juego");
    std::string sonda = "float aABCD[" + std::to_string(2 * m.celdasX * m.celdasZ) + "][4] = {\n";
    for (int n = 0; n < 2 * m.celdasX * m.celdasZ; ++n)
        sonda += "{0, -1, 0, " + std::to_string(n) + "},\n";
    carpeta.Escribir("sonda.c", sonda + "};\n");
    EXPECT_TRUE(construir("sonda.c", "sonda"));

    std::ostringstream puntos;
    puntos.precision(9);
    puntos << float(m.origenX) << " " << float(m.origenZ) << " " << float(m.ladoCelda) << " "
           << m.celdasX << " " << m.celdasZ << "\n";
    std::vector<std::pair<float, float>> donde;
    for (int r = 0; r < m.celdasZ; ++r)
        for (int q = 0; q < m.celdasX; ++q)
            for (int b = 0; b <= 5; ++b)
                for (int a = 0; a <= 5; ++a) {
                    donde.push_back({float(m.origenX + (q + a / 5.0) * m.ladoCelda),
                                     float(m.origenZ - (r + b / 5.0) * m.ladoCelda)});
                    puntos << donde.back().first << " " << donde.back().second << "\n";
                }
    carpeta.Escribir("puntos.txt", puntos.str());
    EXPECT_EQ(EnCarpeta(carpeta, "./sonda < puntos.txt > filas.txt"), 0);
    // The game is asked only the points whose row lies in the array: any other is read outside
    // it (and may crash the game).
    const std::string fuente = carpeta.Leer("s.c").value_or("");
    const std::size_t declaracion = fuente.find("aABCD[");
    const long declaradas =
        declaracion == std::string::npos ? 0 : std::atol(fuente.c_str() + declaracion + 6);
    std::vector<std::string> filasLeidas;
    {
        std::istringstream filas(carpeta.Leer("filas.txt").value_or(""));
        for (std::string f; filas >> f;) filasLeidas.push_back(f);
    }
    EXPECT_EQ(filasLeidas.size(), donde.size());
    filasLeidas.resize(donde.size(), "none");
    std::ostringstream preguntas;
    preguntas.precision(9);
    preguntas << float(m.origenX) << " " << float(m.origenZ) << " " << float(m.ladoCelda) << " "
              << m.celdasX << " " << m.celdasZ << "\n";
    for (std::size_t p = 0; p < donde.size(); ++p)
        if (filasLeidas[p] != "none" && std::atol(filasLeidas[p].c_str()) < declaradas)
            preguntas << donde[p].first << " " << donde[p].second << "\n";
    carpeta.Escribir("preguntas.txt", preguntas.str());
    if (construido) {
        EXPECT_EQ(EnCarpeta(carpeta, "./juego < preguntas.txt > alturas.txt"), 0);
    }
    std::istringstream alturas(carpeta.Leer("alturas.txt").value_or(""));
    for (std::size_t p = 0; p < donde.size(); ++p) {
        const int propia = int(p / 36);
        Celda celda{propia / m.celdasX, propia % m.celdasX};
        const std::string& fila = filasLeidas[p];
        if (!construido || fila == "none") {
            juicio.malas.insert(celda);
            continue;
        }
        const int leida = std::atoi(fila.c_str()) / 2;
        celda = {leida / m.celdasX, leida % m.celdasX};
        std::string altura = "none";
        if (std::atol(fila.c_str()) < declaradas) alturas >> altura;
        const auto [x, z] = donde[p];
        const double y = std::strtod(altura.c_str(), nullptr);
        double h = 0, b = 1;
        const double holgura =
            1e-6 + 4 * std::ldexp(std::fabs(x) + std::fabs(z), -24) / m.ladoCelda;
        if (altura == "none" || altura.empty() ||
            (!AlturaDeLaCarga(triangulos, x, z, y, holgura, &h, &b) &&
             !AlturaDeLaCarga(triangulos, x, z, y, 0.02, &h, &b))) {
            juicio.malas.insert(celda);
            continue;
        }
        const double proporcion = std::fabs(y - h) / ToleranciaDeAltura(x, h, z, b, m.ladoCelda);
        if (!(proporcion <= 1))
            juicio.malas.insert(celda);
        else
            juicio.mayorProporcion = std::max(juicio.mayorProporcion, proporcion);
    }
    juicio.correcto =
        construido && juicio.malas.empty() && ruvek.salida.find("creado Ok!") != std::string::npos;
    return juicio;
}

struct Caso {
    std::string nombre;
    Rejilla malla;
    std::vector<std::string> lado; // the -x given to both tools, or none
    int estado;
    std::string causa; // the one expected cause, or empty for a right file
    std::string texto; // a part of revisar's text report
    // A change to the mesh text after it is written, or none.
    std::function<void(std::string&)> retocar = nullptr;
    // Whether the game's heights can be held against the grid: not where ruvek writes no file,
    // nor where the change moves the mesh off the grid it was made from.
    bool comparar = true;

    std::string Malla() const {
        std::string t = MallaRejilla(malla);
        if (retocar) retocar(t);
        return t;
    }
};

// Line n (from 0) of the block after marca replaced.
void CambiarLinea(std::string& t, const std::string& marca, int n, const std::string& linea) {
    std::size_t inicio = t.find(marca + "\n") + marca.size() + 1;
    for (int i = 0; i < n; ++i) inicio = t.find('\n', inicio) + 1;
    t.replace(inicio, t.find('\n', inicio) - inicio, linea);
}

// The first normal moved by d along X: still of unit length within a thousandth.
void TorcerNormal(std::string& t, double d) {
    const std::size_t inicio = t.find("# Normals\n") + 10;
    std::istringstream numeros(t.substr(inicio));
    double a, b, c;
    numeros >> a >> b >> c;
    CambiarLinea(t, "# Normals", 0, Numero(a + d) + " " + Numero(b) + " " + Numero(c));
}

// The X of every vertex multiplied by k: cells k times as long across X as along Z.
void EscalarX(std::string& t, double k) {
    const std::size_t inicio = t.find("# Vertices\n") + 11, fin = t.find("# Normals");
    std::istringstream numeros(t.substr(inicio, fin - inicio));
    std::string escalados;
    for (double x, y, z; numeros >> x >> y >> z;)
        escalados += Numero(x * k) + " " + Numero(y) + " " + Numero(z) + "\n";
    t.replace(inicio, fin - inicio, escalados);
}

// Every normal of a mesh text multiplied by k.
void EscalarNormales(std::string& t, double k) {
    const std::size_t inicio = t.find("# Normals\n") + 10, fin = t.find("# Polygons");
    std::istringstream numeros(t.substr(inicio, fin - inicio));
    std::string escaladas;
    for (double a, b, c; numeros >> a >> b >> c;)
        escaladas += Numero(a * k) + " " + Numero(b * k) + " " + Numero(c * k) + "\n";
    t.replace(inicio, fin - inicio, escaladas);
}

Rejilla Con(std::function<void(Rejilla&)> cambiar) {
    Rejilla m = Relieve();
    cambiar(m);
    m.altura = Relieve(m.lado).altura;
    return m;
}

const std::vector<Caso>& Casos() {
    static const std::vector<Caso> casos = {
        {"correcta",
         Relieve(),
         {},
         0,
         "",
         "veredicto: CORRECTO: ruvek escribiría bien las 36 celdas"},
        {"correcta y barajada", Con([](Rejilla& m) { m.barajar = 9; }), {}, 0, "", "CORRECTO"},
        {"una celda por la otra diagonal",
         Con([](Rejilla& m) {
             m.otraDiagonal = {{2, 3}}; // row, column
         }),
         {},
         1,
         "otra-diagonal",
         "  celda de la fila 2, columna 3 (fila 30 del array), centroide pedido (33, -23)"},
        {"dos celdas por la otra diagonal",
         Con([](Rejilla& m) {
             m.otraDiagonal = {{0, 0}, {5, 5}}; // row, column
         }),
         {},
         1,
         "otra-diagonal",
         "veredicto: INCORRECTO: 2 de 36 celdas mal"},
        {"un hueco",
         Con([](Rejilla& m) {
             m.huecos = {{1, 4}}; // row, column
         }),
         {},
         1,
         "hueco",
         "  celda de la fila 1, columna 4 (fila 20 del array)"},
        {"celdas de 0.5",
         Con([](Rejilla& m) { m.lado = 0.5; }),
         {},
         1,
         "celdas-pequenas",
         "ruvek diría \"creado Ok!\" sobre un archivo que está mal"},
        // The estimate walks a fifth row pair of no cell: its rows lie beyond the declaration,
        // which C does not allow (gcc and clang only warn, and drop them).
        {"2:1 sin -x",
         Con([](Rejilla& m) { m.celdasX = 8, m.celdasZ = 4; }),
         {},
         1,
         "declaracion-corta",
         "error [declaracion-corta]: aABCD[64] declara menos filas de las 80 que se escriben: no "
         "es C válido"},
        {"2:1 sin -x: el lado",
         Con([](Rejilla& m) { m.celdasX = 8, m.celdasZ = 4; }),
         {},
         1,
         "no-cuadrada",
         "error [no-cuadrada]: la rejilla no es cuadrada (8 x 4 celdas): -x debe ser 2 · filas = "
         "8, y es 10"},
        {"1:2 sin -x",
         Con([](Rejilla& m) { m.celdasX = 4, m.celdasZ = 8; }),
         {},
         1,
         "no-cuadrada",
         "error [no-cuadrada]: la rejilla no es cuadrada (4 x 8 celdas): -x debe ser 2 · filas = "
         "16, y es 10"},
        {"2:1 con -x8",
         Con([](Rejilla& m) { m.celdasX = 8, m.celdasZ = 4; }),
         {"-x8"},
         0,
         "",
         "CORRECTO"},
        {"una normal de menos",
         Con([](Rejilla& m) { m.normales = 71; }),
         {},
         1,
         "declaracion-corta",
         "aABCD[71] declara menos filas de las 72 que se escriben"},
        {"contadores de más, sin efecto en las alturas",
         Relieve(),
         {},
         0,
         "contadores",
         "aviso [contadores]: los contadores dicen 50 vértices y el bloque \"# Vertices\" tiene 49",
         [](std::string& t) { t.replace(t.find("\n49 72 72\n"), 10, "\n50 72 72\n"); }},
        // Normals a hundredth of unit length: the printed six decimals leave too few digits of
        // the planes, far from the origin.
        {"normales cortas lejos del origen",
         Con([](Rejilla& m) { m.origenX = 4000, m.origenZ = -3000; }),
         {},
         1,
         "normal-no-unitaria",
         "con seis decimales la altura sale mal",
         [](std::string& t) { EscalarNormales(t, 0.01); }},
        {"normales cortas cerca del origen, alturas bien",
         Relieve(),
         {},
         0,
         "normal-no-unitaria",
         "(la altura sale bien)",
         [](std::string& t) { EscalarNormales(t, 0.5); }},
        // A flat cell split the other way: the lookup fails and triangle 0's plane is written,
        // which is the same plane; but ruvek does not end with "creado Ok!".
        {"llana por la otra diagonal",
         [] {
             Rejilla m;
             m.celdasX = m.celdasZ = 6;
             m.otraDiagonal = {{2, 3}};
             return m;
         }(),
         {},
         1,
         "otra-diagonal",
         "(la altura sale bien); sus búsquedas fallidas hacen que ruvek no acabe con \"creado "
         "Ok!\" (2)\n"},
        {"llana por la otra diagonal: el veredicto",
         [] {
             Rejilla m;
             m.celdasX = m.celdasZ = 6;
             m.otraDiagonal = {{2, 3}};
             return m;
         }(),
         {},
         1,
         "otra-diagonal",
         "veredicto: INCORRECTO: 0 de 36 celdas mal; ruvek no acabaría con \"creado Ok!\"\n"},
        {"lado impar: el array sin cerrar",
         Relieve(),
         {"-x11"},
         1,
         "sin-cerrar",
         "INCORRECTO: 36 de 36 celdas mal"},
        {"sin contadores",
         Relieve(),
         {},
         1,
         "sin-contadores",
         "error [sin-contadores]",
         [](std::string& t) { t.replace(t.find("# Numbers of"), 12, "# Counts"); },
         false},
        {"más polígonos de los que caben",
         Relieve(),
         {},
         1,
         "capacidad",
         "error [capacidad]: hay 60000 polígonos",
         [](std::string& t) { t.replace(t.find("\n49 72 72\n"), 10, "\n49 72 60000\n"); },
         false},
        {"un -x que no cabe",
         Relieve(),
         {"-x60000"},
         1,
         "lado-excesivo",
         "error [lado-excesivo]",
         nullptr,
         false},
        {"sin bloque de normales",
         Relieve(),
         {},
         1,
         "sin-bloque",
         "error [sin-bloque]: no hay bloque \"# Normals\"",
         [](std::string& t) { t.replace(t.find("# Normals"), 9, "# Normales"); }},
        {"celdas que no son cuadradas",
         Relieve(),
         {},
         1,
         "sin-rejilla",
         "error [sin-rejilla]",
         [](std::string& t) { EscalarX(t, 2); },
         false},
        {"celdas de 1: columnas de centroides desplazadas",
         Con([](Rejilla& m) { m.lado = 1; }),
         {},
         1,
         "desplazada",
         "[desplazada]: las columnas o filas de centroides no son las de la rejilla"},
        // Without a lattice the positions whose lookup fails are still named.
        {"sin rejilla y una celda por la otra diagonal",
         Con([](Rejilla& m) {
             m.otraDiagonal = {{2, 3}}; // row, column
         }),
         {},
         1,
         "sin-hallar",
         "error [sin-hallar]",
         [](std::string& t) { EscalarX(t, 2); },
         false},
        {"un triángulo entre dos celdas",
         Relieve(),
         {},
         1,
         "fuera-de-rejilla",
         "error [fuera-de-rejilla]",
         [](std::string& t) { CambiarLinea(t, "# Polygons", 0, "3 0 2 7 0 0"); },
         false},
        {"2:1 sin -x: posiciones de ninguna celda",
         Con([](Rejilla& m) { m.celdasX = 8, m.celdasZ = 4; }),
         {},
         1,
         "sin-celda",
         "error [sin-celda]"},
        {"1:2 sin -x: celdas sin escribir",
         Con([](Rejilla& m) { m.celdasX = 4, m.celdasZ = 8; }),
         {},
         1,
         "sin-escribir",
         "error [sin-escribir]"},
        {"lado 1 sobre X = 0 y Z = 0: centroides compartidos",
         Con([](Rejilla& m) { m.lado = 1, m.origenX = -3, m.origenZ = 3; }),
         {},
         1,
         "centroide-compartido",
         "[centroide-compartido]: dos triángulos comparten el centroide entero"},
        {"cuadrada con un -x de menos",
         Relieve(),
         {"-x10"},
         1,
         "lado",
         "error [lado]: el lado 10 no es el de la rejilla de 6 x 6 celdas: -x debe ser 12"},
        // The rows of the extra row pair lie beyond the declaration: not C.
        {"cuadrada con un -x de más",
         Relieve(),
         {"-x14"},
         1,
         "lado",
         "error [lado]: el lado 14 no es el de la rejilla de 6 x 6 celdas: -x debe ser 12"},
        // A border row of cells without triangles, its vertices still there: the game expects
        // ground up to them.
        {"la última fila sin triángulos",
         Con([](Rejilla& m) {
             for (int q = 0; q < 6; ++q) m.huecos.insert({5, q});
         }),
         {},
         1,
         "hueco",
         "veredicto: INCORRECTO: 6 de 36 celdas mal"},
        // A cell side and an origin binary cannot hold: the far edges still find their ground.
        {"lado y origen sin forma binaria exacta",
         Con([](Rejilla& m) { m.lado = 7.3, m.origenX = -120.000139, m.origenZ = 38.000139; }),
         {},
         0,
         "",
         "veredicto: CORRECTO"},
        {"una normal vertical",
         Relieve(),
         {},
         1,
         "normal-vertical",
         "error [normal-vertical]",
         [](std::string& t) { CambiarLinea(t, "# Normals", 0, "1 0 0"); }},
        {"una normal ajena",
         Relieve(),
         {},
         1,
         "normal-ajena",
         "error [normal-ajena]",
         [](std::string& t) { CambiarLinea(t, "# Normals", 0, "0.6 0.8 0"); }},
        {"normales hacia abajo",
         Relieve(),
         {},
         0,
         "normal-hacia-abajo",
         "aviso [normal-hacia-abajo]",
         [](std::string& t) { EscalarNormales(t, -1); }},
        {"más normales que filas",
         Con([](Rejilla& m) { m.normales = 80; }),
         {},
         0,
         "declaracion-larga",
         "aviso [declaracion-larga]"},
        {"un coeficiente infinito",
         Relieve(),
         {},
         1,
         "no-compila",
         "error [no-compila]",
         [](std::string& t) { CambiarLinea(t, "# Normals", 71, "3e38 1 0"); }},
        // A normal a little off: its plane still passes within the tolerance of the normal
        // checks through its triangle, but the heights inside miss the mesh's.
        {"una normal un poco torcida",
         Relieve(),
         {},
         1,
         "altura",
         "error [altura]: celdas cuya altura en el juego no es la de la malla",
         [](std::string& t) { TorcerNormal(t, 5e-5); }},
        // A word of any length is read as one word (a pattern matcher once overflowed its
        // stack on it).
        {"una palabra de 30000 cifras detrás de los polígonos",
         Relieve(),
         {},
         0,
         "",
         "CORRECTO",
         [](std::string& t) { t += std::string(30000, '7') + "\n"; }},
    };
    return casos;
}

std::set<Celda> ListaDelJson(const std::string& json) {
    std::set<Celda> celdas;
    std::size_t p = json.find("\"listaCeldasMalas\": [");
    if (p == std::string::npos) return celdas;
    p += 21;
    int r, q, n;
    while (std::sscanf(json.c_str() + p, " [%d, %d]%n", &r, &q, &n) == 2) {
        celdas.insert({r, q});
        p += n;
        if (json[p] == ',') ++p;
    }
    return celdas;
}

TEST(Revisar, CadaFalloConSuCeldaYSuCausa) {
    for (const Caso& c : Casos()) {
        SCOPED_TRACE(c.nombre);
        Carpeta carpeta;
        carpeta.Escribir("m.ply", c.Malla());
        std::vector<std::string> argumentos = {"revisar", "m.ply"};
        argumentos.insert(argumentos.end(), c.lado.begin(), c.lado.end());
        Resultado texto = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
        EXPECT_EQ(texto.estado, c.estado) << texto.salida;
        EXPECT_NE(texto.salida.find(c.texto), std::string::npos) << texto.salida;
        if (!c.causa.empty()) {
            EXPECT_NE(texto.salida.find("[" + c.causa + "]"), std::string::npos);
        } else {
            EXPECT_EQ(texto.salida.find("error ["), std::string::npos) << texto.salida;
        }

        argumentos.push_back("--json");
        Resultado json = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
        EXPECT_EQ(json.estado, c.estado);
        EXPECT_EQ(json.salida.find("\"correcto\": true") != std::string::npos, c.estado == 0);
        if (!c.causa.empty()) {
            EXPECT_NE(json.salida.find("\"causa\": \"" + c.causa + "\""), std::string::npos);
        }
        if (!c.comparar) continue;
        // A cell split the other way is wrong unless the report says its height is right.
        const bool bien = texto.salida.find("(la altura sale bien)") != std::string::npos;
        for (const Celda& celda : c.malla.otraDiagonal)
            EXPECT_EQ(ListaDelJson(json.salida).count(celda), c.estado == 0 || bien ? 0u : 1u)
                << celda.first << "," << celda.second;
        for (const Celda& celda : c.malla.huecos)
            EXPECT_TRUE(ListaDelJson(json.salida).count(celda));
    }
}

struct Comparacion {
    bool igual;    // revisar's verdict and wrong cells are the game's
    bool correcta; // revisar's verdict
};

// revisar's verdict and wrong cells against the game's, on one mesh m.ply in carpeta. ruvek's
// run is left in s.c.
Comparacion ComoElJuego(const Carpeta& carpeta, const std::vector<std::string>& lado,
                        double* mayorProporcion = nullptr) {
    std::vector<std::string> argumentos = {"revisar", "m.ply", "--json"};
    argumentos.insert(argumentos.end(), lado.begin(), lado.end());
    const Resultado json = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
    std::vector<std::string> deRuvek = {"-im.ply", "-os.c"};
    deRuvek.insert(deRuvek.end(), lado.begin(), lado.end());
    const Resultado ruvek = Ejecutar(carpeta, deRuvek);
    const JuicioDelJuego juego = JuicioDeLaMalla(carpeta, lado, ruvek);
    if (mayorProporcion && juego.correcto)
        *mayorProporcion = std::max(*mayorProporcion, juego.mayorProporcion);
    const bool correcta = json.salida.find("\"correcto\": true") != std::string::npos;
    EXPECT_EQ(json.estado, correcta ? 0 : 1);
    const bool igual = correcta == juego.correcto &&
                       (!juego.hayRejilla || ListaDelJson(json.salida) == juego.malas);
    EXPECT_EQ(correcta, juego.correcto) << json.salida << ruvek.salida;
    if (juego.hayRejilla) {
        EXPECT_EQ(ListaDelJson(json.salida), juego.malas) << json.salida;
    }
    return {igual, correcta};
}

// Where revisar says a cell is wrong, the game finds a wrong height there, and nowhere else.
TEST(Revisar, CoincideConElConsumidor) {
    for (const Caso& c : Casos()) {
        SCOPED_TRACE(c.nombre);
        Carpeta carpeta;
        carpeta.Escribir("m.ply", c.Malla());
        ComoElJuego(carpeta, c.lado);
    }
}

// A random faulty mesh: a grid and the faults put in it.
struct Fallos {
    int celdasX = 3, celdasZ = 3;
    double lado = 10, origenX = 0, origenZ = 0;
    double relieve = 0; // 0: level ground
    std::set<Celda> otraDiagonal = {}, huecos = {};
    unsigned barajar = 0;
    int normales = -1;            // normals written, -1: all
    std::string opcionX = "";     // the -x given, or none
    double escalaNormales = 1;    // every normal multiplied by it
    int cuentas[3] = {0, 0, 0};   // added to the counts of vertices, normals and polygons
    int basura = -1;              // the vertex line a junk line goes before, or -1
    std::string lineaBasura = ""; // that line
};

std::string Describir(const Fallos& f) {
    std::ostringstream o;
    o.precision(17);
    auto celdas = [&](const std::set<Celda>& c) {
        std::string t = "{";
        for (auto [r, q] : c) t += "{" + std::to_string(r) + ", " + std::to_string(q) + "}, ";
        return t + "}";
    };
    o << "{.celdasX = " << f.celdasX << ", .celdasZ = " << f.celdasZ << ", .lado = " << f.lado
      << ", .origenX = " << f.origenX << ", .origenZ = " << f.origenZ
      << ", .relieve = " << f.relieve << ", .otraDiagonal = " << celdas(f.otraDiagonal)
      << ", .huecos = " << celdas(f.huecos) << ", .barajar = " << f.barajar
      << ", .normales = " << f.normales << ", .opcionX = \"" << f.opcionX
      << "\", .escalaNormales = " << f.escalaNormales << ", .cuentas = {" << f.cuentas[0] << ", "
      << f.cuentas[1] << ", " << f.cuentas[2] << "}, .basura = " << f.basura
      << ", .lineaBasura = \"" << f.lineaBasura << "\"}";
    return o.str();
}

std::string TextoDe(const Fallos& f) {
    Rejilla m;
    m.celdasX = f.celdasX;
    m.celdasZ = f.celdasZ;
    m.lado = f.lado;
    m.origenX = f.origenX;
    m.origenZ = f.origenZ;
    const double lado = f.lado, relieve = f.relieve;
    m.altura = [lado, relieve](double x, double z) {
        return lado * relieve * (std::sin(0.7 * x / lado) * std::cos(0.5 * z / lado));
    };
    m.otraDiagonal = f.otraDiagonal;
    m.huecos = f.huecos;
    m.barajar = f.barajar;
    m.normales = f.normales;
    std::string texto = MallaRejilla(m);
    if (f.escalaNormales != 1) EscalarNormales(texto, f.escalaNormales);
    if (f.cuentas[0] || f.cuentas[1] || f.cuentas[2]) {
        const std::size_t linea = texto.find("polygons\n") + 9;
        std::istringstream numeros(texto.substr(linea));
        long v, n, p;
        numeros >> v >> n >> p;
        texto.replace(linea, texto.find('\n', linea) - linea,
                      std::to_string(std::max(0L, v + f.cuentas[0])) + " " +
                          std::to_string(std::max(0L, n + f.cuentas[1])) + " " +
                          std::to_string(std::max(0L, p + f.cuentas[2])));
    }
    if (f.basura >= 0) {
        std::size_t inicio = texto.find("# Vertices\n") + 11;
        for (int i = 0; i < f.basura; ++i) inicio = texto.find('\n', inicio) + 1;
        texto.insert(inicio, f.lineaBasura + "\n");
    }
    return texto;
}

Fallos FallosAlAzar(std::mt19937& azar, int caso) {
    auto entero = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    auto aveces = [&]() { return entero(0, 6) == 0; };
    // Sides and origins that binary floats cannot hold among them, and origins far away.
    const double kLados[] = {0.5, 2, 3, 7.5, 10, 10, 25, 100, 0.1, 7.3, 12.1, 100.0 / 3};
    Fallos f;
    f.celdasX = entero(1, 9);
    f.celdasZ = entero(0, 1) ? f.celdasX : entero(1, 9);
    f.lado = kLados[entero(0, 11)];
    f.origenX = entero(-3, 3) * std::pow(10.0, entero(0, 3));
    f.origenZ = entero(-3, 3) * std::pow(10.0, entero(0, 3));
    if (aveces()) f.origenX += 0.1234567, f.origenZ -= 0.7654321;
    if (aveces()) f.origenX = -120.000139, f.origenZ = 38.000139;
    if (entero(0, 9) == 0) f.origenX = 27000, f.origenZ = -27000;
    f.relieve = entero(0, 3) * 0.3;
    if (aveces()) f.otraDiagonal.insert({entero(0, f.celdasZ - 1), entero(0, f.celdasX - 1)});
    if (aveces()) f.huecos.insert({entero(0, f.celdasZ - 1), entero(0, f.celdasX - 1)});
    // A border row or column of cells without triangles, its vertices still written.
    if (entero(0, 12) == 0) {
        const bool fila = entero(0, 1), ultima = entero(0, 1);
        for (int i = 0; i < (fila ? f.celdasX : f.celdasZ); ++i)
            f.huecos.insert(fila ? Celda{ultima ? f.celdasZ - 1 : 0, i}
                                 : Celda{i, ultima ? f.celdasX - 1 : 0});
    }
    if (entero(0, 2) == 0) f.barajar = unsigned(caso + 1);
    if (aveces()) f.normales = entero(1, 2 * f.celdasX * f.celdasZ);
    if (f.celdasX != f.celdasZ && entero(0, 1)) f.opcionX = "-x" + std::to_string(2 * f.celdasZ);
    if (aveces()) f.opcionX = "-x" + std::to_string(2 * f.celdasZ + entero(-2, 2));
    if (aveces()) f.escalaNormales = entero(0, 1) ? 0.01 : 3.0;
    if (entero(0, 9) == 0) f.cuentas[entero(0, 2)] = entero(0, 1) ? entero(1, 3) : -entero(1, 3);
    if (entero(0, 9) == 0) {
        const char* kBasura[] = {"...", "- + -", "-.-", "", "  \t", "abc"};
        f.basura = entero(0, (f.celdasX + 1) * (f.celdasZ + 1));
        f.lineaBasura = kBasura[entero(0, 5)];
    }
    return f;
}

// Meshes a campaign found where revisar and the game once disagreed.
const std::vector<Fallos>& Desacuerdos() {
    static const std::vector<Fallos> filas = {
        // No triangle at all, the vertices still there: every cell a hole (revisar found no
        // lattice without triangles).
        {.celdasX = 3,
         .celdasZ = 1,
         .lado = 100,
         .origenX = 3,
         .origenZ = 2000,
         .huecos = {{0, 0}, {0, 1}, {0, 2}}},
        {.celdasX = 1,
         .celdasZ = 1,
         .lado = 10,
         .origenX = 3,
         .origenZ = -2,
         .huecos = {{0, 0}},
         .barajar = 35},
        {.celdasX = 1,
         .celdasZ = 1,
         .lado = 100,
         .origenX = -200,
         .origenZ = -10,
         .relieve = 0.3,
         .otraDiagonal = {{0, 0}},
         .huecos = {{0, 0}},
         .barajar = 39},
        // Two vertices more than the block: the loader reads them as (0, 0, 0), on the
        // lattice's step 30 cells away, and the lattice reaches them; the game, asked there,
        // reads rows outside the array.
        {.celdasX = 4,
         .celdasZ = 4,
         .lado = 10,
         .origenX = 300,
         .relieve = 0.3,
         .huecos = {{3, 0}},
         .cuentas = {2, 0, 0}},
    };
    return filas;
}

TEST(Revisar, CoincideConElJuegoEnLosDesacuerdosHallados) {
    for (const Fallos& f : Desacuerdos()) {
        SCOPED_TRACE(Describir(f));
        Carpeta carpeta;
        carpeta.Escribir("m.ply", TextoDe(f));
        ComoElJuego(carpeta, f.opcionX.empty() ? std::vector<std::string>{}
                                               : std::vector<std::string>{f.opcionX});
    }
}

// The same on random grids with random faults: sizes, cell sides (small ones and ones binary
// cannot hold included), origins far from zero, cells split the other way, holes (on the
// border too), shuffled lines, fewer normals, a -x given right or wrong, normals off unit
// length, counts that disagree with their blocks, junk lines among the vertices.
TEST(Revisar, CoincideConElJuegoEnMallasAlAzar) {
    // RUVEK_MALLAS_AL_AZAR=N[,SEMILLA] runs a longer campaign than the suite's 60 meshes; each
    // mesh where they disagree is printed as a row for Desacuerdos.
    const char* campana = std::getenv("RUVEK_MALLAS_AL_AZAR");
    const int casos = campana ? std::atoi(campana) : 60;
    const char* coma = campana ? std::strchr(campana, ',') : nullptr;
    std::mt19937 azar(coma ? unsigned(std::atoi(coma + 1)) : 2026u);
    int malas = 0, desacuerdos = 0;
    double mayorProporcion = 0;
    for (int caso = 0; caso < casos; ++caso) {
        const Fallos f = FallosAlAzar(azar, caso);
        SCOPED_TRACE("caso " + std::to_string(caso) + ": " + Describir(f));
        Carpeta carpeta;
        carpeta.Escribir("m.ply", TextoDe(f));
        const std::vector<std::string> lado =
            f.opcionX.empty() ? std::vector<std::string>{} : std::vector<std::string>{f.opcionX};
        const Comparacion c = ComoElJuego(carpeta, lado, &mayorProporcion);
        if (!c.igual) {
            ++desacuerdos;
            std::printf("desacuerdo: %s,\n", Describir(f).c_str());
        }
        malas += !c.correcta;
    }
    std::printf("%d mallas, %d desacuerdos, %d incorrectas; mayor error en mallas correctas: "
                "%.3g de la tolerancia\n",
                casos, desacuerdos, malas, mayorProporcion);
    // The faults are frequent enough for both verdicts to be met often.
    EXPECT_GT(malas, casos / 6);
    EXPECT_LT(malas, casos * 5 / 6);
}

TEST(Revisar, OrdenMalDado) {
    Carpeta carpeta;
    Resultado r = EjecutarDelProyecto(carpeta, kTerreno, {"revisar"});
    EXPECT_EQ(r.estado, 2);
    r = EjecutarDelProyecto(carpeta, kTerreno, {"revisar", "no.ply"});
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("no se puede abrir no.ply"), std::string::npos);
}

TEST(Vista, LasCeldasMalLlevanElColorDeAviso) {
    Rejilla m = Relieve();
    m.otraDiagonal = {{2, 3}};
    Carpeta carpeta;
    carpeta.Escribir("m.ply", MallaRejilla(m));
    // The format follows the output's extension; --svg says the same, and a mismatch is
    // refused.
    const struct {
        std::vector<std::string> argumentos;
        int estado;
        std::string error;
    } salidas[] = {
        {{"-o", "v.png"}, 0, ""},
        {{"-o", "v.svg"}, 0, ""},
        {{"-o", "w.svg", "--svg"}, 0, ""},
        {{"-o", "v.png", "--svg"}, 2, "ruvek-terreno: --svg con la salida v.png, que es .png\n"},
        {{"-o", "v.jpg"}, 2, "ruvek-terreno: la salida v.jpg debe acabar en .png o .svg\n"},
    };
    for (const auto& s : salidas) {
        std::vector<std::string> argumentos = {"vista", "m.ply"};
        argumentos.insert(argumentos.end(), s.argumentos.begin(), s.argumentos.end());
        Resultado r = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
        EXPECT_EQ(r.estado, s.estado) << r.errores;
        EXPECT_EQ(r.errores, s.error);
    }
    EXPECT_EQ(carpeta.Leer("w.svg").value_or("").rfind("<svg ", 0), 0u);
    EXPECT_FALSE(carpeta.Leer("v.jpg").has_value());
    Revision revision = Revisar(carpeta.Ruta() + "/m.ply", std::nullopt);
    Tamano t = TamanoDeVista(revision);
    int ancho, alto, canales;
    unsigned char* pixeles =
        stbi_load((carpeta.Ruta() + "/v.png").c_str(), &ancho, &alto, &canales, 3);
    ASSERT_NE(pixeles, nullptr);
    EXPECT_EQ(ancho, t.ancho);
    EXPECT_EQ(alto, t.alto);
    EXPECT_GE(std::max(ancho, alto), 512);
    EXPECT_LE(std::max(ancho, alto), 2048 + 200);
    // -Z up the page, as Blender's Top view: the first row (the largest Z) is the bottom one.
    auto color = [&](int fila, int columna) {
        int x = t.margen + columna * t.pixelesCelda + 4,
            y = t.margen + (m.celdasZ - 1 - fila) * t.pixelesCelda + 4;
        const unsigned char* p = pixeles + (std::size_t(y) * ancho + x) * 3;
        return Color{p[0], p[1], p[2]};
    };
    for (int fila = 0; fila < m.celdasZ; ++fila)
        for (int columna = 0; columna < m.celdasX; ++columna)
            EXPECT_EQ(color(fila, columna) == kColorAviso, fila == 2 && columna == 3)
                << fila << ", " << columna;
    stbi_image_free(pixeles);
    // The picture never replaces the mesh it draws.
    std::string malla = carpeta.Leer("m.ply").value_or("");
    Resultado r = EjecutarDelProyecto(carpeta, kTerreno, {"vista", "m.ply", "-o", "./m.ply"});
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("es el propio archivo de entrada"), std::string::npos);
    EXPECT_EQ(carpeta.Leer("m.ply").value_or(""), malla);

    std::string svg = carpeta.Leer("v.svg").value_or("");
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_NE(svg.find("fill=\"#e6143c\""), std::string::npos);
}

// What cannot be drawn is refused in one line, and no picture is written: a grid without a
// lattice, one whose larger side has more cells than the picture pixels.
TEST(Vista, SinDibujoPosible) {
    Rejilla larga;
    larga.celdasX = 1;
    larga.celdasZ = 2100;
    Rejilla cuadrada = Relieve();
    std::string sinRejilla = MallaRejilla(cuadrada);
    EscalarX(sinRejilla, 2);
    const struct {
        std::string malla, error;
    } casos[] = {
        {MallaRejilla(larga), "ruvek-terreno: no se puede dibujar m.ply: la rejilla tiene 2100 "
                              "celdas de lado, y el dibujo llega a 2048 (ruvek-terreno revisar "
                              "la revisa igual)\n"},
        {sinRejilla, "ruvek-terreno: no se puede dibujar m.ply: los triángulos no forman una "
                     "rejilla de celdas cuadradas: las celdas no son cuadradas: 20 en X por 10 "
                     "en Z\n"},
        {"nada", "ruvek-terreno: no se puede dibujar m.ply: no hay bloque \"# Numbers of\": "
                 "ruvek se detiene sin escribir nada\n"},
    };
    for (const auto& c : casos) {
        Carpeta carpeta;
        carpeta.Escribir("m.ply", c.malla);
        Resultado r = EjecutarDelProyecto(carpeta, kTerreno, {"vista", "m.ply", "-o", "v.png"});
        EXPECT_EQ(r.estado, 1);
        EXPECT_EQ(r.errores, c.error);
        EXPECT_EQ(carpeta.Archivos(), std::vector<std::string>{"m.ply"});
    }
}

// The texts of a picture, in the order drawn, one a line; a legend line wrapped at a blank is
// joined again.
class LienzoDeTextos : public Lienzo {
  public:
    void Rectangulo(double, double, double, double, Color) override {}
    void Triangulo(const double (&)[3], const double (&)[3], Color) override {}
    void Linea(double, double, double, double, double, Color) override {}
    void Texto(double, double, const std::string& texto, int, Color) override {
        todos += texto.rfind("  ", 0) == 0 ? " " + texto.substr(2) : "\n" + texto;
    }
    std::string todos;
};

std::string TextosDeVista(const Rejilla& m, const std::optional<std::string>& lado) {
    Carpeta carpeta;
    carpeta.Escribir("m.ply", MallaRejilla(m));
    LienzoDeTextos lienzo;
    DibujarVista(Revisar(carpeta.Ruta() + "/m.ply", lado), lienzo);
    return lienzo.todos + "\n";
}

bool HayTexto(const std::string& textos, const std::string& parte) {
    return textos.find(parte) != std::string::npos;
}

// The legend gives -x only where ruvek is given one or needs one, and otherwise the side it
// estimates, as revisar finds it.
TEST(Vista, ElMenosXSoloCuandoSeDaOHaceFalta) {
    Rejilla cuadrada = Relieve(), alta = Relieve();
    alta.celdasX = 3;
    alta.celdasZ = 9;
    Carpeta carpeta;
    carpeta.Escribir("m.ply", MallaRejilla(alta));
    const int estimadoAlta = Revisar(carpeta.Ruta() + "/m.ply", std::nullopt).filas;
    ASSERT_LT(estimadoAlta, 18); // too few rows for this grid
    const struct {
        Rejilla malla;
        std::optional<std::string> lado;
        std::vector<std::string> estan, faltan;
    } casos[] = {
        {cuadrada, std::nullopt, {"ruvek: lado estimado 12, 36 celdas"}, {"-x"}},
        {cuadrada, "12", {"ruvek: -x 12, 36 celdas"}, {"necesita", "estimado"}},
        {cuadrada, "10", {"ruvek: -x 10, 30 celdas", "ruvek necesita -x12 (2 x filas)"}, {}},
        {alta,
         std::nullopt,
         {"ruvek: lado estimado " + std::to_string(estimadoAlta), "ruvek necesita -x18"},
         {"ruvek: -x"}},
    };
    for (const auto& c : casos) {
        const auto textos = TextosDeVista(c.malla, c.lado);
        for (const std::string& t : c.estan) EXPECT_TRUE(HayTexto(textos, t)) << t << textos;
        for (const std::string& t : c.faltan) EXPECT_FALSE(HayTexto(textos, t)) << t;
    }
}

// The map as Blender's Top view: heights that rise toward -Z are highest at the top of the
// page, +X runs to the right, the axes are labelled and X = 0, Z = 0 carries a cross in ink.
TEST(Vista, ComoLaVistaSuperiorDeBlender) {
    Rejilla m;
    m.celdasX = m.celdasZ = 6;
    m.origenX = -20;
    m.origenZ = 20;
    m.altura = [](double x, double z) { return 0.1 * x - 0.3 * z; };
    Carpeta carpeta;
    carpeta.Escribir("m.ply", MallaRejilla(m));
    Revision r = Revisar(carpeta.Ruta() + "/m.ply", std::nullopt);
    const Tamano t = TamanoDeVista(r);
    LienzoPng lienzo(t.ancho, t.alto, Color{250, 250, 247});
    DibujarVista(r, lienzo);
    const int p = t.pixelesCelda;
    auto brillo = [&](int x, int y) {
        Color c = lienzo.Pixel(x, y);
        return c.r + c.g + c.b;
    };
    // Cell centres' corners, clear of the numbers: the pale top of the ramp is the highest.
    const int izquierda = t.margen + p / 5, derecha = t.margen + 5 * p + p / 5;
    const int arriba = t.margen + p / 5, abajo = t.margen + 5 * p + p / 5;
    EXPECT_GT(brillo(izquierda, arriba), brillo(izquierda, abajo) + 60);
    EXPECT_GT(brillo(derecha, abajo), brillo(izquierda, abajo) + 30);
    // X = 0 is two cells from the left edge, Z = 0 two rows above the bottom one (Z = 20).
    const int x0 = t.margen + 2 * p, y0 = t.margen + 4 * p;
    EXPECT_EQ(lienzo.Pixel(x0 + 6, y0), (Color{25, 25, 25}));
    EXPECT_EQ(lienzo.Pixel(x0, y0 - 6), (Color{25, 25, 25}));
    EXPECT_NE(lienzo.Pixel(x0 + 6, t.margen + 2 * p), (Color{25, 25, 25}));
    const auto textos = TextosDeVista(m, std::nullopt);
    for (const char* eje : {"\n+X\n", "\n-Z\n", "\n0\n"}) EXPECT_TRUE(HayTexto(textos, eje)) << eje;
    EXPECT_TRUE(HayTexto(textos, "X de -20 a 40,"));
    EXPECT_TRUE(HayTexto(textos, "Z de -40 a 20; la cruz 0: el origen"));
}

} // namespace

// The legend takes as many lines as the causes need: with every cause at once none is cut, and
// the picture still ends in a margin of background.
TEST(Vista, LaLeyendaNoSeCorta) {
    Rejilla m = Relieve();
    m.otraDiagonal = {{2, 3}};
    Carpeta carpeta;
    carpeta.Escribir("m.ply", MallaRejilla(m));
    Revision r = Revisar(carpeta.Ruta() + "/m.ply", std::nullopt);
    for (int c = 0; c < 26; ++c) {
        Hallazgo h;
        h.causa = "causa-de-prueba-" + std::to_string(c);
        r.hallazgos.push_back(h);
    }
    const Tamano t = TamanoDeVista(r);
    LienzoPng lienzo(t.ancho, t.alto, Color{250, 250, 247});
    DibujarVista(r, lienzo);
    for (int y = t.alto - 8; y < t.alto; ++y)
        for (int x = 0; x < t.ancho; ++x)
            ASSERT_EQ(lienzo.Pixel(x, y), (Color{250, 250, 247})) << x << ", " << y;
    int rojos = 0;
    for (int y = t.margen * 2 + m.celdasZ * t.pixelesCelda; y < t.alto; ++y)
        for (int x = 0; x < t.ancho; ++x) rojos += lienzo.Pixel(x, y) == kColorAviso;
    EXPECT_GT(rojos, 26 * 20); // the causes' text, in the warning colour
}
