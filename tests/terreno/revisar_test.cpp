// ruvek-terreno revisar and vista, black box: each fault of the grid order named with its cell
// and cause, the verdict agreeing with what the example consumer finds in ruvek's file, and the
// wrong cells drawn in the warning colour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <stb_image.h>

#include "altura_suelo.h"
#include "comun/ejecutar.h"
#include "comun/superficie.h"
#include "revisar/revision.h"
#include "vista/vista.h"

namespace {

const std::string kTerreno = RUVEK_TERRENO_BIN;

using Celda = std::pair<int, int>; // row, column

// A height-field mesh with faults put in on purpose.
struct Malla {
    int celdasX = 6, celdasZ = 6;
    double lado = 10;
    std::set<Celda> otraDiagonal, huecos;
    int faltanNormales = 0;
    unsigned barajar = 0;

    double X(int i) const { return i * lado; }
    double Z(int k) const { return -k * lado; }
    float Altura(int i, int k) const {
        return float(lado * (0.6 * std::sin(i * 0.7) * std::cos(k * 0.5) + 0.05 * i));
    }
    // The surface the mesh stands for, split as each cell is.
    double Verdad(int q, int r, double u, double v) const {
        double a = Altura(q, r), b = Altura(q + 1, r), c = Altura(q, r + 1),
               d = Altura(q + 1, r + 1);
        if (otraDiagonal.count({r, q}))
            return u >= v ? a + u * (b - a) + v * (d - b) : a + v * (c - a) + u * (d - c);
        return u + v <= 1 ? a + u * (b - a) + v * (c - a)
                          : d + (1 - u) * (c - d) + (1 - v) * (b - d);
    }
    std::string Texto() const;
};

std::string Numero(double v) {
    char t[40];
    std::snprintf(t, sizeof t, "%.9g", v == 0 ? 0.0 : v);
    return t;
}

std::string Malla::Texto() const {
    const int columnas = celdasX + 1;
    std::string vertices, normales;
    std::vector<std::string> poligonos;
    for (int k = 0; k <= celdasZ; ++k)
        for (int i = 0; i < columnas; ++i)
            vertices += Numero(X(i)) + " " + Numero(Altura(i, k)) + " " + Numero(Z(k)) + "\n";
    auto punto = [&](int n, double p[3]) {
        p[0] = float(X(n % columnas)), p[1] = Altura(n % columnas, n / columnas),
        p[2] = float(Z(n / columnas));
    };
    auto triangulo = [&](int a, int b, int c) {
        double pa[3], pb[3], pc[3];
        punto(a, pa), punto(b, pb), punto(c, pc);
        double u[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
        double w[3] = {pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]};
        double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                       u[0] * w[1] - u[1] * w[0]};
        double s = (n[1] < 0 ? -1 : 1) / std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        normales += Numero(n[0] * s) + " " + Numero(n[1] * s) + " " + Numero(n[2] * s) + "\n";
        poligonos.push_back("3 " + std::to_string(a) + " " + std::to_string(b) + " " +
                            std::to_string(c) + " 0 " + std::to_string(poligonos.size()) + "\n");
    };
    for (int k = 0; k < celdasZ; ++k)
        for (int i = 0; i < celdasX; ++i) {
            if (huecos.count({k, i})) continue;
            int a = k * columnas + i, b = a + 1, c = a + columnas, d = c + 1;
            if (otraDiagonal.count({k, i}))
                triangulo(a, b, d), triangulo(a, d, c);
            else
                triangulo(a, b, c), triangulo(b, d, c);
        }
    uint64_t estado = barajar;
    for (std::size_t i = poligonos.size(); barajar != 0 && i > 1; --i) {
        estado = estado * 6364136223846793005ULL + 1442695040888963407ULL;
        std::swap(poligonos[i - 1], poligonos[(estado >> 33) % i]);
    }
    std::string texto = "# Numbers of vertices, normals, polygons\n" +
                        std::to_string((celdasX + 1) * (celdasZ + 1)) + " " +
                        std::to_string(poligonos.size() - faltanNormales) + " " +
                        std::to_string(poligonos.size()) + "\n# Vertices\n" + vertices +
                        "# Normals\n";
    std::size_t lineas = 0;
    for (std::size_t p = 0; lineas < poligonos.size() - faltanNormales; ++lineas) {
        std::size_t fin = normales.find('\n', p);
        texto += normales.substr(p, fin + 1 - p);
        p = fin + 1;
    }
    texto += "# Polygons\n";
    for (const std::string& p : poligonos) texto += p;
    return texto;
}

// The cells where the example consumer, on ruvek's file, misses the mesh's own height.
std::set<Celda> CeldasMalDelConsumidor(const Carpeta& carpeta, const Malla& m) {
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
                float x = float(m.X(q) + u * m.lado), z = float(m.Z(r) - v * m.lado), y = 0;
                double esperada = m.Verdad(q, r, u, v);
                if (!AlturaSuelo(reinterpret_cast<float(*)[4]>(planos.data()), &suelo, x, z, &y) ||
                    std::fabs(y - esperada) > Tolerancia(x, esperada, z) * 4)
                    malas.insert({r, q});
            }
        }
    return malas;
}

struct Caso {
    std::string nombre;
    Malla malla;
    std::vector<std::string> lado; // the -x given to both tools, or none
    int estado;
    std::string causa; // the one expected cause, or empty for a right file
    std::string texto; // a part of revisar's text report
};

Malla Con(std::function<void(Malla&)> cambiar) {
    Malla m;
    cambiar(m);
    return m;
}

const std::vector<Caso>& Casos() {
    static const std::vector<Caso> casos = {
        {"correcta",
         Malla{},
         {},
         0,
         "",
         "veredicto: CORRECTO: ruvek escribiría bien las 36 celdas"},
        {"correcta y barajada", Con([](Malla& m) { m.barajar = 9; }), {}, 0, "", "CORRECTO"},
        {"una celda por la otra diagonal",
         Con([](Malla& m) {
             m.otraDiagonal = {{2, 3}};
         }),
         {},
         1,
         "otra-diagonal",
         "  celda de la fila 2, columna 3 (fila 30 del array), centroide pedido (33, -23)"},
        {"dos celdas por la otra diagonal",
         Con([](Malla& m) {
             m.otraDiagonal = {{0, 0}, {5, 5}};
         }),
         {},
         1,
         "otra-diagonal",
         "veredicto: INCORRECTO: 2 de 36 celdas mal"},
        {"un hueco",
         Con([](Malla& m) {
             m.huecos = {{1, 4}};
         }),
         {},
         1,
         "hueco",
         "  celda de la fila 1, columna 4 (fila 20 del array)"},
        {"celdas de 0.5",
         Con([](Malla& m) { m.lado = 0.5; }),
         {},
         1,
         "celdas-pequenas",
         "ruvek diría \"creado Ok!\" sobre un archivo que está mal"},
        {"2:1 sin -x",
         Con([](Malla& m) { m.celdasX = 8, m.celdasZ = 4; }),
         {},
         1,
         "no-cuadrada",
         "-x debe ser 2 · filas = 8, y es 10"},
        {"2:1 con -x8",
         Con([](Malla& m) { m.celdasX = 8, m.celdasZ = 4; }),
         {"-x8"},
         0,
         "",
         "CORRECTO"},
        {"una normal de menos",
         Con([](Malla& m) { m.faltanNormales = 1; }),
         {},
         1,
         "declaracion-corta",
         "aABCD[71] declara menos filas de las 72 que se escriben"},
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
        carpeta.Escribir("m.ply", c.malla.Texto());
        std::vector<std::string> argumentos = {"revisar", "m.ply"};
        argumentos.insert(argumentos.end(), c.lado.begin(), c.lado.end());
        Resultado texto = EjecutarPrograma(carpeta, kTerreno, argumentos);
        EXPECT_EQ(texto.estado, c.estado) << texto.salida;
        EXPECT_NE(texto.salida.find(c.texto), std::string::npos) << texto.salida;
        if (!c.causa.empty())
            EXPECT_NE(texto.salida.find("[" + c.causa + "]"), std::string::npos);
        else
            EXPECT_EQ(texto.salida.find("error ["), std::string::npos) << texto.salida;

        argumentos.push_back("--json");
        Resultado json = EjecutarPrograma(carpeta, kTerreno, argumentos);
        EXPECT_EQ(json.estado, c.estado);
        EXPECT_EQ(json.salida.find("\"correcto\": true") != std::string::npos, c.estado == 0);
        if (!c.causa.empty())
            EXPECT_NE(json.salida.find("\"causa\": \"" + c.causa + "\""), std::string::npos);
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
        carpeta.Escribir("m.ply", c.malla.Texto());
        std::vector<std::string> argumentos = {"revisar", "m.ply", "--json"};
        argumentos.insert(argumentos.end(), c.lado.begin(), c.lado.end());
        Resultado json = EjecutarPrograma(carpeta, kTerreno, argumentos);
        std::vector<std::string> deRuvek = {"-im.ply", "-os.c"};
        deRuvek.insert(deRuvek.end(), c.lado.begin(), c.lado.end());
        Resultado corrida = Ejecutar(carpeta, deRuvek);
        std::set<Celda> delConsumidor = CeldasMalDelConsumidor(carpeta, c.malla);
        EXPECT_EQ(ListaDelJson(json.salida), delConsumidor);
        if (json.estado == 0) EXPECT_TRUE(delConsumidor.empty());
        // The silent case: ruvek's own verdict is Ok while the file is wrong.
        if (c.causa == "celdas-pequenas")
            EXPECT_NE(corrida.salida.find("s.c creado Ok!"), std::string::npos);
    }
}

TEST(Revisar, OrdenMalDado) {
    Carpeta carpeta;
    Resultado r = EjecutarPrograma(carpeta, kTerreno, {"revisar"});
    EXPECT_EQ(r.estado, 2);
    r = EjecutarPrograma(carpeta, kTerreno, {"revisar", "no.ply"});
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("no se puede abrir no.ply"), std::string::npos);
}

TEST(Vista, LasCeldasMalLlevanElColorDeAviso) {
    Malla m;
    m.otraDiagonal = {{2, 3}};
    Carpeta carpeta;
    carpeta.Escribir("m.ply", m.Texto());
    for (bool svg : {false, true}) {
        std::vector<std::string> argumentos = {"vista", "m.ply", "-o", svg ? "v.svg" : "v.png"};
        if (svg) argumentos.push_back("--svg");
        Resultado r = EjecutarPrograma(carpeta, kTerreno, argumentos);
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
    std::string svg = carpeta.Leer("v.svg").value_or("");
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_NE(svg.find("fill=\"#e6143c\""), std::string::npos);
}

} // namespace
