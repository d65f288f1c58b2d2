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
#include "comun/superficie.h"
#include "malla_rejilla.h"
#include "revisar/revision.h"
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

// The cells where the game misses the mesh's own height: ruvek's file s.c built by gcc as C
// with the example consumer and a sampler, and asked for the height at points inside every
// cell. A file that does not build gives no height anywhere; a row beyond the declaration is
// read outside the array.
std::set<Celda> CeldasMalDelJuego(const Carpeta& carpeta, const Rejilla& m) {
    std::set<Celda> malas;
    const std::string consumidor = RUVEK_CONSUMIDOR;
    const bool construido =
        std::system(("cd '" + carpeta.Ruta() + "' && gcc -std=c89 -w -I'" + consumidor + "' s.c '" +
                     consumidor + "/altura_suelo.c' '" + RUVEK_MUESTREO + "' -o juego 2>/dev/null")
                        .c_str()) == 0;
    const std::string fuente = carpeta.Leer("s.c").value_or("");
    const std::size_t declaracion = fuente.find("aABCD[");
    const long declaradas =
        declaracion == std::string::npos ? 0 : std::atol(fuente.c_str() + declaracion + 6);
    // A six by six lattice of points in every cell, edges and corners included; a point on a
    // cell's far edge is the next cell's near one, and is asked there, but on the grid's own
    // far edges.
    auto puntosDe = [&m](int r, int q) {
        std::vector<std::pair<double, double>> puntos;
        for (int b = 0; b <= 5; ++b)
            for (int a = 0; a <= 5; ++a)
                if ((a < 5 || q == m.celdasX - 1) && (b < 5 || r == m.celdasZ - 1))
                    puntos.push_back({a / 5.0, b / 5.0});
        return puntos;
    };
    std::ostringstream puntos;
    puntos.precision(9);
    puntos << float(m.origenX) << " " << float(m.origenZ) << " " << float(m.lado) << " "
           << m.celdasX << " " << m.celdasZ << "\n";
    for (int r = 0; r < m.celdasZ; ++r)
        for (int q = 0; q < m.celdasX; ++q)
            for (auto [u, v] : puntosDe(r, q))
                puntos << float(m.origenX + (q + u) * m.lado) << " "
                       << float(m.origenZ - (r + v) * m.lado) << "\n";
    carpeta.Escribir("puntos.txt", puntos.str());
    if (construido) {
        EXPECT_EQ(
            std::system(
                ("cd '" + carpeta.Ruta() + "' && ./juego < puntos.txt > alturas.txt").c_str()),
            0);
    }
    std::istringstream alturas(carpeta.Leer("alturas.txt").value_or(""));
    for (int r = 0; r < m.celdasZ; ++r)
        for (int q = 0; q < m.celdasX; ++q)
            for (auto [u, v] : puntosDe(r, q)) {
                std::string texto;
                alturas >> texto;
                const float x = float(m.origenX + (q + u) * m.lado);
                const float z = float(m.origenZ - (r + v) * m.lado);
                // On the diagonal either row may be read: the later one is held to the
                // declaration.
                const long fila = 2 * (r * m.celdasX + q) + (u + v >= 1 ? 1 : 0);
                const double esperada = AlturaDeLaMalla(m, x, z);
                if (!construido || m.huecos.count({r, q}) || fila >= declaradas ||
                    texto == "none" || texto.empty() ||
                    !(std::fabs(std::strtod(texto.c_str(), nullptr) - esperada) <=
                      Tolerancia(x, esperada, z) * 4))
                    malas.insert({r, q});
            }
    return malas;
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
        // and every cell still gets its own planes.
        {"2:1 sin -x",
         Con([](Rejilla& m) { m.celdasX = 8, m.celdasZ = 4; }),
         {},
         0,
         "no-cuadrada",
         "aviso [no-cuadrada]: la rejilla no es cuadrada (8 x 4 celdas): -x debe ser 2 · filas = "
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
        // which is the same plane.
        {"llana por la otra diagonal",
         [] {
             Rejilla m;
             m.celdasX = m.celdasZ = 6;
             m.otraDiagonal = {{2, 3}};
             return m;
         }(),
         {},
         0,
         "otra-diagonal",
         "aviso [otra-diagonal]"},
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
         0,
         "sin-celda",
         "aviso [sin-celda]"},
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
        // The rows of the extra row pair lie beyond the declaration: no height changes.
        {"cuadrada con un -x de más",
         Relieve(),
         {"-x14"},
         0,
         "lado",
         "aviso [lado]: el lado 14 no es el de la rejilla de 6 x 6 celdas: -x debe ser 12"},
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
        for (const Celda& celda : c.malla.otraDiagonal)
            EXPECT_EQ(ListaDelJson(json.salida).count(celda), c.estado == 0 ? 0u : 1u)
                << celda.first << "," << celda.second;
        for (const Celda& celda : c.malla.huecos)
            EXPECT_TRUE(ListaDelJson(json.salida).count(celda));
    }
}

// Where revisar says a cell is wrong, the game finds a wrong height there, and nowhere else.
TEST(Revisar, CoincideConElConsumidor) {
    for (const Caso& c : Casos()) {
        SCOPED_TRACE(c.nombre);
        Carpeta carpeta;
        carpeta.Escribir("m.ply", c.Malla());
        std::vector<std::string> argumentos = {"revisar", "m.ply", "--json"};
        argumentos.insert(argumentos.end(), c.lado.begin(), c.lado.end());
        Resultado json = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
        std::vector<std::string> deRuvek = {"-im.ply", "-os.c"};
        deRuvek.insert(deRuvek.end(), c.lado.begin(), c.lado.end());
        Resultado corrida = Ejecutar(carpeta, deRuvek);
        if (!c.comparar) continue;
        std::set<Celda> delConsumidor = CeldasMalDelJuego(carpeta, c.malla);
        EXPECT_EQ(ListaDelJson(json.salida), delConsumidor);
        if (json.estado == 0) {
            EXPECT_TRUE(delConsumidor.empty());
        }
        // The silent case: ruvek's own verdict is Ok while the file is wrong.
        if (c.causa == "celdas-pequenas") {
            EXPECT_NE(corrida.salida.find("s.c creado Ok!"), std::string::npos);
        }
    }
}

// The same on random grids with random faults: sizes, cell sides (small ones included),
// origins far from zero, cells split the other way, holes, shuffled lines, fewer normals, a
// -x given right or wrong, normals off unit length.
TEST(Revisar, CoincideConElJuegoEnMallasAlAzar) {
    // RUVEK_MALLAS_AL_AZAR=N[,SEMILLA] runs a longer campaign than the suite's 60 meshes.
    const char* campana = std::getenv("RUVEK_MALLAS_AL_AZAR");
    const int casos = campana ? std::atoi(campana) : 60;
    const char* coma = campana ? std::strchr(campana, ',') : nullptr;
    std::mt19937 azar(coma ? unsigned(std::atoi(coma + 1)) : 2026u);
    auto entero = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    const double kLados[] = {0.5, 2, 3, 7.5, 10, 10, 25, 100};
    auto aveces = [&]() { return entero(0, 6) == 0; };
    int malas = 0;
    for (int caso = 0; caso < casos; ++caso) {
        Rejilla m;
        m.celdasX = entero(1, 9);
        m.celdasZ = entero(1, 9);
        m.lado = kLados[entero(0, 7)];
        m.origenX = entero(-3, 3) * std::pow(10.0, entero(0, 3));
        m.origenZ = entero(-3, 3) * std::pow(10.0, entero(0, 3));
        const double lado = m.lado, relieve = entero(0, 3) * 0.3;
        m.altura = [lado, relieve](double x, double z) {
            return lado * relieve * (std::sin(0.7 * x / lado) * std::cos(0.5 * z / lado));
        };
        if (aveces()) m.otraDiagonal.insert({entero(0, m.celdasZ - 1), entero(0, m.celdasX - 1)});
        // A hole inside the grid: one on its border would make the mesh a smaller grid.
        if (aveces() && m.celdasX > 2 && m.celdasZ > 2)
            m.huecos.insert({entero(1, m.celdasZ - 2), entero(1, m.celdasX - 2)});
        if (entero(0, 2) == 0) m.barajar = unsigned(caso + 1);
        if (aveces()) m.normales = entero(1, 2 * m.celdasX * m.celdasZ);
        std::vector<std::string> lado_;
        if (aveces()) lado_ = {"-x" + std::to_string(2 * m.celdasZ + entero(-1, 1))};
        std::string texto = MallaRejilla(m);
        if (aveces()) EscalarNormales(texto, entero(0, 1) ? 0.01 : 3.0);
        SCOPED_TRACE("caso " + std::to_string(caso) + ": " + std::to_string(m.celdasX) + " x " +
                     std::to_string(m.celdasZ) + " de lado " + Numero(m.lado) + " en (" +
                     Numero(m.origenX) + ", " + Numero(m.origenZ) + ")");
        Carpeta carpeta;
        carpeta.Escribir("m.ply", texto);
        std::vector<std::string> argumentos = {"revisar", "m.ply", "--json"};
        argumentos.insert(argumentos.end(), lado_.begin(), lado_.end());
        Resultado json = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
        std::vector<std::string> deRuvek = {"-im.ply", "-os.c"};
        deRuvek.insert(deRuvek.end(), lado_.begin(), lado_.end());
        Ejecutar(carpeta, deRuvek);
        const std::set<Celda> delJuego = CeldasMalDelJuego(carpeta, m);
        EXPECT_EQ(ListaDelJson(json.salida), delJuego) << json.salida;
        EXPECT_EQ(json.estado == 0, delJuego.empty()) << json.salida;
        malas += !delJuego.empty();
    }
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
    const int estimadoAlta = Revisar(carpeta.Ruta() + "/m.ply", std::nullopt).lado;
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
