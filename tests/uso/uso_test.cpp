// The generated file in use: it compiles as strict C and as C++, and a game that looks the
// ground height up in aABCD finds the terrain's own height at every sampled point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "comun/consola_mips.h"
#include "comun/ejecutar.h"
#include "comun/superficie.h"
#include "comun/texto_esperado.h"
#include "malla_rejilla.h"

namespace {

struct Terreno {
    std::string nombre;
    int celdasX, celdasZ;
    double lado, origenX, origenZ;
    unsigned barajar;
};

std::string Nombre(const Terreno& t) {
    return t.nombre + " " + std::to_string(t.celdasX) + "x" + std::to_string(t.celdasZ) + " lado " +
           std::to_string(t.lado) + (t.barajar ? " barajada" : "");
}

Rejilla RejillaDe(const Terreno& t) {
    Rejilla rejilla;
    rejilla.celdasX = t.celdasX;
    rejilla.celdasZ = t.celdasZ;
    rejilla.lado = t.lado;
    rejilla.origenX = t.origenX;
    rejilla.origenZ = t.origenZ;
    rejilla.altura = ::Terreno(t.nombre);
    rejilla.barajar = t.barajar;
    return rejilla;
}

// ruvek's file for the terrain, as suelo.c in the folder.
void GenerarSuelo(const Carpeta& carpeta, const Terreno& t) {
    carpeta.Escribir("malla.ply", MallaRejilla(RejillaDe(t)));
    Resultado r =
        Ejecutar(carpeta, {"-imalla.ply", "-osuelo.c", "-x" + std::to_string(2 * t.celdasZ)});
    ASSERT_NE(r.salida.find(Cp437("\a■ Archivo suelo.c creado Ok!\n")), std::string::npos);
}

struct Punto {
    float x, z;
    bool enLaRejilla;
};

// In every cell both centroids, the corners' neighbourhood and random points; every lattice
// point, the far edges included; points just outside each side, and not-a-number.
std::vector<Punto> PuntosDeMuestra(const Terreno& t, std::mt19937& azar) {
    std::vector<Punto> lista;
    std::uniform_real_distribution<double> dentro(0.02, 0.98);
    auto poner = [&](double x, double z, bool en) { lista.push_back({float(x), float(z), en}); };
    for (int k = 0; k < t.celdasZ; ++k)
        for (int q = 0; q < t.celdasX; ++q) {
            double x0 = t.origenX + q * t.lado, z0 = t.origenZ - k * t.lado;
            poner(x0 + t.lado / 3, z0 - t.lado / 3, true);
            poner(x0 + 2 * t.lado / 3, z0 - 2 * t.lado / 3, true);
            poner(x0 + 0.01 * t.lado, z0 - 0.01 * t.lado, true);
            poner(x0 + 0.99 * t.lado, z0 - 0.99 * t.lado, true);
            for (int m = 0; m < 4; ++m)
                poner(x0 + dentro(azar) * t.lado, z0 - dentro(azar) * t.lado, true);
        }
    for (int k = 0; k <= t.celdasZ; ++k)
        for (int q = 0; q <= t.celdasX; ++q)
            poner(t.origenX + q * t.lado, t.origenZ - k * t.lado, true);
    const double fuera = t.lado / 100, xFin = t.origenX + t.celdasX * t.lado,
                 zFin = t.origenZ - t.celdasZ * t.lado, xMedio = (t.origenX + xFin) / 2,
                 zMedio = (t.origenZ + zFin) / 2;
    poner(t.origenX - fuera, zMedio, false);
    poner(xFin + fuera, zMedio, false);
    poner(xMedio, t.origenZ + fuera, false);
    poner(xMedio, zFin - fuera, false);
    poner(std::nan(""), zMedio, false);
    poner(xMedio, std::nan(""), false);
    return lista;
}

// The sampler's input: the grid, then one point a line.
std::string TextoDePuntos(const Terreno& t, const std::vector<Punto>& lista) {
    std::ostringstream texto;
    texto.precision(9);
    texto << t.origenX << " " << t.origenZ << " " << t.lado << " " << t.celdasX << " " << t.celdasZ
          << "\n";
    for (const Punto& p : lista) texto << p.x << " " << p.z << "\n";
    return texto.str();
}

const std::vector<Terreno> kTerrenos = {
    {"plano", 1, 1, 10, 0, 0, 0},
    {"pendiente", 7, 5, 10, 0, 0, 0},
    {"relieve", 7, 5, 12.5, -40, 30, 0},
    {"relieve", 40, 40, 25, 0, 0, 0},
    {"relieve", 40, 40, 25, 0, 0, 12345},
    {"pendiente", 60, 20, 3, 100, -50, 7},
    {"relieve", 158, 158, 25, -1975, 1975, 0},
    {"relieve", 158, 158, 25, 0, 0, 99},
};

// The generated file builds warning-free as strict C89 and C++ with gcc, and with clang and tcc
// where they are found; the consumer builds clean of every implicit conversion and links from C
// and from C++ alike; and the heights it finds are the terrain's own.
TEST(UsoDelArchivo, LaAlturaDelSueloSaleDeLosPlanos) {
    if (!Hay("gcc") || !Hay("g++")) GTEST_SKIP() << "gcc and g++ are needed to compile the file";
    const std::string consumidor = RUVEK_CONSUMIDOR;
    const std::string estricto = "-Wall -Wextra -Werror -Wno-missing-braces";
    const std::string conversiones = "-Wdouble-promotion -Wbad-function-cast -Wconversion";
    // The lines of docs/compilar.md's compiler table for clang: from clang 15 on, -pedantic and
    // -Weverything flag the code page 437 bytes of the header comment; clang 14 knows no such
    // flag, and the first one keeps it from refusing the line.
    const std::string utf8 = " -Wno-unknown-warning-option -Wno-invalid-utf8";
    const std::string todo =
        "-Weverything -Werror -Wno-missing-braces -Wno-implicit-float-conversion "
        "-Wno-missing-variable-declarations" +
        utf8;
    const bool hayClang = Hay("clang"), hayTcc = Hay("tcc");
    if (!hayClang) std::printf("clang not found: the file is not compiled with it\n");
    if (!hayTcc) std::printf("tcc not found: the file is not compiled with it\n");
    std::mt19937 azar(8);
    long muestras = 0;
    double peor = 0;
    for (const Terreno& t : kTerrenos) {
        SCOPED_TRACE(Nombre(t));
        const Rejilla rejilla = RejillaDe(t);
        Carpeta carpeta;
        ASSERT_NO_FATAL_FAILURE(GenerarSuelo(carpeta, t));

        ASSERT_EQ(
            EnCarpeta(carpeta, "gcc -std=c89 -pedantic " + estricto + " -c suelo.c -o suelo.o"), 0);
        ASSERT_EQ(EnCarpeta(carpeta, "g++ -std=c++17 -pedantic " + estricto +
                                         " -x c++ -c suelo.c -o suelo_cpp.o"),
                  0);
        if (hayClang) {
            EXPECT_EQ(EnCarpeta(carpeta, "clang -std=c89 -pedantic " + estricto + utf8 +
                                             " -c suelo.c -o suelo_clang.o"),
                      0);
            EXPECT_EQ(EnCarpeta(carpeta, "clang " + todo + " -c suelo.c -o suelo_todo.o"), 0);
            EXPECT_EQ(EnCarpeta(carpeta, "clang++ -std=c++17 " + todo +
                                             " -x c++ -c suelo.c -o suelo_clang_cpp.o"),
                      0);
            // Every pointer subscript is an "unsafe buffer access" to clang 16 and later: a
            // hardening check for C++ code, which C has no other way to write.
            EXPECT_EQ(
                EnCarpeta(carpeta, "clang -std=c89 -pedantic -Weverything -Werror "
                                   "-Wno-unknown-warning-option -Wno-unsafe-buffer-usage -c '" +
                                       consumidor + "/altura_suelo.c' -o altura_clang.o"),
                0);
        }
        if (hayTcc) {
            EXPECT_EQ(EnCarpeta(carpeta, "tcc -Werror -c suelo.c -o suelo_tcc.o"), 0);
        }
        ASSERT_EQ(EnCarpeta(carpeta, "gcc -std=c89 -pedantic " + estricto + " " + conversiones +
                                         " -c '" + consumidor + "/altura_suelo.c' -o altura.o"),
                  0);
        ASSERT_EQ(EnCarpeta(carpeta, "gcc -std=c89 -pedantic " + estricto + " " + conversiones +
                                         " -I'" + consumidor + "' suelo.o altura.o '" +
                                         RUVEK_MUESTREO + "' -o muestreo"),
                  0);
        ASSERT_EQ(EnCarpeta(carpeta, "g++ -std=c++17 -pedantic " + estricto + " -I'" + consumidor +
                                         "' -x c++ '" + RUVEK_MUESTREO +
                                         "' -x none suelo.o altura.o -o muestreo_cpp"),
                  0);

        const std::vector<Punto> lista = PuntosDeMuestra(t, azar);
        carpeta.Escribir("puntos.txt", TextoDePuntos(t, lista));
        ASSERT_EQ(EnCarpeta(carpeta, "./muestreo < puntos.txt > alturas.txt"), 0);
        ASSERT_EQ(EnCarpeta(carpeta, "./muestreo_cpp < puntos.txt > alturas_cpp.txt"), 0);
        const std::string alturasC = carpeta.Leer("alturas.txt").value_or("");
        EXPECT_EQ(alturasC, carpeta.Leer("alturas_cpp.txt").value_or("-"))
            << "the C++ game finds other heights";

        std::istringstream alturas(alturasC);
        int fallos = 0;
        for (const Punto& p : lista) {
            std::string texto;
            ASSERT_TRUE(alturas >> texto);
            if (!p.enLaRejilla) {
                EXPECT_EQ(texto, "none") << p.x << " " << p.z;
                continue;
            }
            ASSERT_NE(texto, "none") << p.x << " " << p.z;
            double hallada = std::stod(texto);
            double esperada = AlturaDeLaMalla(rejilla, p.x, p.z);
            double tolerancia = Tolerancia(p.x, esperada, p.z);
            if (std::fabs(hallada - esperada) > tolerancia && ++fallos <= 5)
                ADD_FAILURE() << "(" << p.x << ", " << p.z << "): " << hallada << " against "
                              << esperada << ", tolerance " << tolerancia;
            ++muestras;
            peor = std::max(peor, std::fabs(hallada - esperada) / tolerancia);
        }
        EXPECT_EQ(fallos, 0);
    }
    std::printf("%ld points sampled, largest error %.3f of the tolerance\n", muestras, peor);
}

// The double-precision routines of libgcc (__adddf3, __extendsfdf2, __fixdfsi...) and libm's
// double functions: what double arithmetic costs a core without an FPU.
bool LlamaARutinasDouble(const std::string& indefinidos) {
    std::istringstream palabras(indefinidos);
    for (std::string p; palabras >> p;) {
        // libgcc names its double routines with "df" (__adddf3, __fixdfsi, __floatsidf), its
        // float ones with "sf".
        if (p.rfind("__", 0) == 0 && p.find("df") != std::string::npos) return true;
        for (const char* doble : {"floor", "ceil", "trunc", "sqrt", "fabs", "fmod", "pow"})
            if (p == doble) return true;
    }
    return false;
}

// The file and the consumer built for the console's CPU and run under qemu find the host's
// heights bit for bit; built with soft float, they call no double-precision routine.
TEST(UsoDelArchivo, EnLaCpuDeLaConsola) {
    if (const std::string falta = FaltaParaLaConsola(); !falta.empty()) GTEST_SKIP() << falta;
    const std::string consumidor = RUVEK_CONSUMIDOR;
    const std::string opciones = "-I'" + consumidor + "'";
    const std::vector<std::string> fuentes = {"suelo.c", consumidor + "/altura_suelo.c",
                                              RUVEK_MUESTREO};
    std::mt19937 azar(21);
    for (const Terreno& t : {kTerrenos[2], kTerrenos[4], kTerrenos[5], kTerrenos[6]}) {
        SCOPED_TRACE(Nombre(t));
        Carpeta carpeta;
        ASSERT_NO_FATAL_FAILURE(GenerarSuelo(carpeta, t));
        ASSERT_EQ(EnCarpeta(carpeta, "gcc -O2 -I'" + consumidor + "' suelo.c '" + consumidor +
                                         "/altura_suelo.c' '" + std::string(RUVEK_MUESTREO) +
                                         "' -o anfitrion"),
                  0);
        const Resultado obra = CompilarParaLaConsola(
            carpeta, {fuentes, ComaFlotante::conFpu, "-O2", opciones}, "consola");
        ASSERT_EQ(obra.estado, 0) << obra.errores;
        carpeta.Escribir("puntos.txt", TextoDePuntos(t, PuntosDeMuestra(t, azar)));
        ASSERT_EQ(EnCarpeta(carpeta, "./anfitrion < puntos.txt > anfitrion.txt"), 0);
        const Resultado corrida = EjecutarEnLaConsola(carpeta, "consola", "puntos.txt");
        ASSERT_EQ(corrida.estado, 0) << corrida.errores;
        const std::string enAnfitrion = carpeta.Leer("anfitrion.txt").value_or("");
        EXPECT_GT(enAnfitrion.size(), 0u);
        EXPECT_TRUE(enAnfitrion == corrida.salida)
            << "the console's heights differ from the host's";
    }

    Carpeta carpeta;
    ASSERT_NO_FATAL_FAILURE(GenerarSuelo(carpeta, kTerrenos[3]));
    for (const std::string optimizacion : {"-O0", "-O2"}) {
        SCOPED_TRACE(optimizacion);
        const Resultado simbolos =
            IndefinidosEnLaConsola(carpeta, {{"suelo.c", consumidor + "/altura_suelo.c"},
                                             ComaFlotante::sinFpu,
                                             optimizacion,
                                             opciones});
        ASSERT_EQ(simbolos.estado, 0) << simbolos.errores;
        const std::string& indefinidos = simbolos.salida;
        // The soft-float build does call float routines, so the list is the real one.
        EXPECT_NE(indefinidos.find("__divsf3"), std::string::npos) << indefinidos;
        EXPECT_FALSE(LlamaARutinasDouble(indefinidos)) << indefinidos;
    }
    EXPECT_TRUE(LlamaARutinasDouble("         U __extendsfdf2\n         U floor"));
}

// The consumer on grids whose origin and side binary floats cannot hold, as a game gives
// them: the grid's floats, and points on its edges worked out in double and rounded, in float
// arithmetic, or read from nine printed digits. Every point of the closed grid finds the row of
// its edge cell, far edges and corners included; clearly outside, none. A probe
// array whose row n holds the height n says which row the consumer read.
TEST(UsoDelArchivo, LasOrillasDeRejillasSinFormaBinaria) {
    if (!Hay("gcc")) GTEST_SKIP() << "gcc is needed to build the consumer";
    const struct {
        double origenX, origenZ, lado;
        int celdasX, celdasZ;
    } rejillas[] = {
        {-120.000139, 38.000139, 1.0 / 3600, 3600, 2}, // an SRTM tile's arc-second lattice
        {-120.000139, 38.000139, 1.0 / 3600, 2, 3600},
        {0.1, -0.1, 0.1, 1000, 3},
        {27000.3, -27000.7, 7.3, 3, 1000},
        {-1975.1, 1975.1, 0.3, 2000, 2},
        {1e-3, 3e4, 1.0 / 3, 2, 2000},
    };
    const std::string consumidor = RUVEK_CONSUMIDOR;
    for (const auto& g : rejillas) {
        SCOPED_TRACE(std::to_string(g.origenX) + " " + std::to_string(g.origenZ) + " lado " +
                     std::to_string(g.lado));
        Carpeta carpeta;
        const int filas = 2 * g.celdasX * g.celdasZ;
        std::string sonda = "float aABCD[" + std::to_string(filas) + "][4] = {\n";
        for (int n = 0; n < filas; ++n) sonda += "{0, -1, 0, " + std::to_string(n) + "},\n";
        carpeta.Escribir("sonda.c", sonda + "};\n");
        ASSERT_EQ(EnCarpeta(carpeta, "gcc -std=c89 -pedantic -O2 -I'" + consumidor + "' sonda.c '" +
                                         consumidor + "/altura_suelo.c' '" + RUVEK_MUESTREO +
                                         "' -o muestreo"),
                  0);
        const float ox = float(g.origenX), oz = float(g.origenZ), l = float(g.lado);
        // A lattice coordinate three ways: exact and rounded, in float arithmetic, from text.
        auto formas = [](double origen, double paso, int n, float o, float lf, float signo) {
            char texto[32];
            std::snprintf(texto, sizeof texto, "%.9g", origen + signo * paso * n);
            return std::vector<float>{float(origen + signo * paso * n), o + signo * float(n) * lf,
                                      std::strtof(texto, nullptr)};
        };
        struct Pregunta {
            float x, z;
            int columna, fila; // the cell expected, -1 for either; -2: outside, no height
        };
        std::vector<Pregunta> preguntas;
        const std::vector<int> filasDelBorde = {0, 1, g.celdasZ / 2, g.celdasZ - 1, g.celdasZ};
        const std::vector<int> columnasDelBorde = {0, 1, g.celdasX / 2, g.celdasX - 1, g.celdasX};
        for (int k : filasDelBorde)
            for (float z : formas(g.origenZ, g.lado, k, oz, l, -1))
                for (int borde : {0, g.celdasX})
                    for (float x : formas(g.origenX, g.lado, borde, ox, l, 1))
                        preguntas.push_back({x, z, borde == 0 ? 0 : g.celdasX - 1,
                                             k == 0           ? 0
                                             : k == g.celdasZ ? g.celdasZ - 1
                                                              : -1});
        for (int q : columnasDelBorde)
            for (float x : formas(g.origenX, g.lado, q, ox, l, 1))
                for (int borde : {0, g.celdasZ})
                    for (float z : formas(g.origenZ, g.lado, borde, oz, l, -1))
                        preguntas.push_back({x, z,
                                             q == 0           ? 0
                                             : q == g.celdasX ? g.celdasX - 1
                                                              : -1,
                                             borde == 0 ? 0 : g.celdasZ - 1});
        // Outside by a tenth of a cell, or by twice the rounding the consumer allows at the
        // edges (2^-21 of |origen| + celdas * lado) where a tenth of a cell is less.
        const double xMedio = g.origenX + g.lado * g.celdasX / 2,
                     zMedio = g.origenZ - g.lado * g.celdasZ / 2;
        auto fuera = [&](double origen, int celdas) {
            return std::max(0.1 * g.lado, std::ldexp(std::fabs(origen) + celdas * g.lado, -20));
        };
        for (double x : {g.origenX - fuera(g.origenX, g.celdasX),
                         g.origenX + g.celdasX * g.lado + fuera(g.origenX, g.celdasX)})
            preguntas.push_back({float(x), float(zMedio), -2, -2});
        for (double z : {g.origenZ + fuera(g.origenZ, g.celdasZ),
                         g.origenZ - g.celdasZ * g.lado - fuera(g.origenZ, g.celdasZ)})
            preguntas.push_back({float(xMedio), float(z), -2, -2});

        std::ostringstream texto;
        texto.precision(9);
        texto << ox << " " << oz << " " << l << " " << g.celdasX << " " << g.celdasZ << "\n";
        for (const Pregunta& p : preguntas) texto << p.x << " " << p.z << "\n";
        carpeta.Escribir("puntos.txt", texto.str());
        ASSERT_EQ(EnCarpeta(carpeta, "./muestreo < puntos.txt > filas.txt"), 0);
        std::istringstream leidas(carpeta.Leer("filas.txt").value_or(""));
        int fallos = 0;
        for (const Pregunta& p : preguntas) {
            std::string fila;
            ASSERT_TRUE(leidas >> fila);
            const int celda = fila == "none" ? -1 : std::atoi(fila.c_str()) / 2;
            const bool bien =
                p.columna == -2 ? fila == "none"
                                : celda >= 0 && (p.columna < 0 || celda % g.celdasX == p.columna) &&
                                      (p.fila < 0 || celda / g.celdasX == p.fila);
            if (!bien && ++fallos <= 5)
                ADD_FAILURE() << std::setprecision(9) << "(" << p.x << ", " << p.z << "): " << fila
                              << ", expected the cell of column " << p.columna << ", row "
                              << p.fila;
        }
        EXPECT_EQ(fallos, 0);
    }
}

// Cells too small for integer centroids, and the other diagonal split: the tool says so in its
// verdict, since no grid position finds its triangle.
TEST(UsoDelArchivo, RejillasQueElOrdenNoAdmite) {
    Rejilla pequena;
    pequena.celdasX = pequena.celdasZ = 4;
    pequena.lado = 2; // centroids x0 + 0.67 and x0 + 1.33 truncate onto each other across 0
    pequena.origenX = -4;
    Carpeta carpeta;
    carpeta.Escribir("malla.ply", MallaRejilla(pequena));
    Resultado r = Ejecutar(carpeta, {"-imalla.ply", "-os.c"});
    EXPECT_NE(r.salida.find(Cp437("■ El archivo s.c NO se ha creado correctamente \n")),
              std::string::npos);

    // The same cell split along its other diagonal.
    carpeta.Escribir("otra.ply",
                     "# Numbers of\n4 2 2\n# Vertices\n0 0 0\n10 0 0\n0 0 -10\n10 0 -10\n"
                     "# Normals\n0 1 0\n0 1 0\n# Polygons\n3 0 1 3 0 0\n3 0 3 2 0 1\n");
    r = Ejecutar(carpeta, {"-iotra.ply", "-os.c"});
    EXPECT_NE(r.salida.find(Cp437("■ El archivo s.c NO se ha creado correctamente \n")),
              std::string::npos);
}

} // namespace
