// ruvek-terreno revisar and vista, black box: each fault of the grid order named with its cell
// and cause, the verdict agreeing with what the example consumer finds in ruvek's file, and the
// wrong cells drawn in the warning colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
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

// The cells where the example consumer, on ruvek's file, misses the mesh's own height.
std::set<Celda> CeldasMalDelConsumidor(const Carpeta& carpeta, const Rejilla& m) {
    std::vector<float> planos = CoeficientesDe(carpeta.Leer("s.c").value_or(""));
    std::set<Celda> malas;
    RejillaSuelo suelo{0.0f, 0.0f, float(m.lado), m.celdasX, m.celdasZ};
    for (int r = 0; r < m.celdasZ; ++r)
        for (int q = 0; q < m.celdasX; ++q) {
            if (planos.size() < std::size_t(8) * (r * m.celdasX + q + 1) ||
                m.huecos.count({r, q})) {
                malas.insert({r, q});
                continue;
            }
            for (auto [u, v] : {std::pair{0.3, 0.2}, std::pair{0.2, 0.3}, std::pair{0.8, 0.7},
                                std::pair{0.7, 0.8}}) {
                float x = float((q + u) * m.lado), z = float(-(r + v) * m.lado), y = 0;
                double esperada = AlturaDeLaMalla(m, x, z);
                if (!AlturaSuelo(reinterpret_cast<float(*)[4]>(planos.data()), &suelo, x, z, &y) ||
                    std::fabs(y - esperada) > Tolerancia(x, esperada, z) * 4)
                    malas.insert({r, q});
            }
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

    std::string Malla() const {
        std::string t = MallaRejilla(malla);
        if (retocar) retocar(t);
        return t;
    }
};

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
             m.otraDiagonal = {{2, 3}};
         }),
         {},
         1,
         "otra-diagonal",
         "  celda de la fila 2, columna 3 (fila 30 del array), centroide pedido (33, -23)"},
        {"dos celdas por la otra diagonal",
         Con([](Rejilla& m) {
             m.otraDiagonal = {{0, 0}, {5, 5}};
         }),
         {},
         1,
         "otra-diagonal",
         "veredicto: INCORRECTO: 2 de 36 celdas mal"},
        {"un hueco",
         Con([](Rejilla& m) {
             m.huecos = {{1, 4}};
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
        {"2:1 sin -x",
         Con([](Rejilla& m) { m.celdasX = 8, m.celdasZ = 4; }),
         {},
         1,
         "no-cuadrada",
         "-x debe ser 2 · filas = 8, y es 10"},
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
        {"contadores de más",
         Relieve(),
         {},
         1,
         "contadores",
         "los contadores dicen 50 vértices y el bloque \"# Vertices\" tiene 49",
         [](std::string& t) { t.replace(t.find("\n49 72 72\n"), 10, "\n50 72 72\n"); }},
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
        for (const Celda& celda : c.malla.otraDiagonal)
            EXPECT_TRUE(ListaDelJson(json.salida).count(celda))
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
        std::set<Celda> delConsumidor = CeldasMalDelConsumidor(carpeta, c.malla);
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
    for (bool svg : {false, true}) {
        std::vector<std::string> argumentos = {"vista", "m.ply", "-o", svg ? "v.svg" : "v.png"};
        if (svg) argumentos.push_back("--svg");
        Resultado r = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
        EXPECT_EQ(r.estado, 0) << r.errores;
    }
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
    auto color = [&](int fila, int columna) {
        int x = t.margen + columna * t.pixelesCelda + 4, y = t.margen + fila * t.pixelesCelda + 4;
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

} // namespace
