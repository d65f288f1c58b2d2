// The generated file in use: it compiles as strict C and as C++, and a game that looks the
// ground height up in aABCD finds the terrain's own height at every sampled point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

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

bool Hay(const char* programa) {
    return std::system((std::string("command -v ") + programa + " >/dev/null 2>&1").c_str()) == 0;
}

int EnCarpeta(const Carpeta& carpeta, const std::string& orden) {
    return std::system(("cd '" + carpeta.Ruta() + "' && " + orden).c_str());
}

TEST(UsoDelArchivo, LaAlturaDelSueloSaleDeLosPlanos) {
    if (!Hay("gcc") || !Hay("g++")) GTEST_SKIP() << "gcc and g++ are needed to compile the file";
    const std::string consumidor = RUVEK_CONSUMIDOR;
    const Terreno terrenos[] = {
        {"plano", 1, 1, 10, 0, 0, 0},
        {"pendiente", 7, 5, 10, 0, 0, 0},
        {"relieve", 7, 5, 12.5, -40, 30, 0},
        {"relieve", 40, 40, 25, 0, 0, 0},
        {"relieve", 40, 40, 25, 0, 0, 12345},
        {"pendiente", 60, 20, 3, 100, -50, 7},
        {"relieve", 158, 158, 25, -1975, 1975, 0},
        {"relieve", 158, 158, 25, 0, 0, 99},
    };
    std::mt19937 azar(8);
    long muestras = 0;
    double peor = 0;
    for (const Terreno& t : terrenos) {
        SCOPED_TRACE(t.nombre + " " + std::to_string(t.celdasX) + "x" + std::to_string(t.celdasZ) +
                     " lado " + std::to_string(t.lado) + (t.barajar ? " barajada" : ""));
        Rejilla rejilla;
        rejilla.celdasX = t.celdasX;
        rejilla.celdasZ = t.celdasZ;
        rejilla.lado = t.lado;
        rejilla.origenX = t.origenX;
        rejilla.origenZ = t.origenZ;
        rejilla.altura = ::Terreno(t.nombre);
        rejilla.barajar = t.barajar;

        Carpeta carpeta;
        carpeta.Escribir("malla.ply", MallaRejilla(rejilla));
        Resultado r =
            Ejecutar(carpeta, {"-imalla.ply", "-osuelo.c", "-x" + std::to_string(2 * t.celdasZ)});
        ASSERT_NE(r.salida.find(Cp437("\a■ Archivo suelo.c creado Ok!\n")), std::string::npos);

        const std::string estricto = "-Wall -Wextra -Werror -Wno-missing-braces";
        ASSERT_EQ(
            EnCarpeta(carpeta, "gcc -std=c89 -pedantic " + estricto + " -c suelo.c -o suelo.o"), 0);
        ASSERT_EQ(EnCarpeta(carpeta, "g++ -std=c++17 -pedantic " + estricto +
                                         " -x c++ -c suelo.c -o suelo_cpp.o"),
                  0);
        ASSERT_EQ(EnCarpeta(carpeta, "gcc -std=c89 -pedantic " + estricto + " -I'" + consumidor +
                                         "' suelo.o '" + consumidor + "/altura_suelo.c' '" +
                                         RUVEK_MUESTREO + "' -lm -o muestreo"),
                  0);

        // In every cell: both centroids, the corners' neighbourhood and random points.
        std::ostringstream puntos;
        puntos.precision(9);
        puntos << t.origenX << " " << t.origenZ << " " << t.lado << " " << t.celdasX << " "
               << t.celdasZ << "\n";
        std::vector<std::pair<double, double>> lista;
        std::uniform_real_distribution<double> dentro(0.02, 0.98);
        for (int k = 0; k < t.celdasZ; ++k)
            for (int q = 0; q < t.celdasX; ++q) {
                double x0 = t.origenX + q * t.lado, z0 = t.origenZ - k * t.lado;
                lista.push_back({x0 + t.lado / 3, z0 - t.lado / 3});
                lista.push_back({x0 + 2 * t.lado / 3, z0 - 2 * t.lado / 3});
                lista.push_back({x0 + 0.01 * t.lado, z0 - 0.01 * t.lado});
                lista.push_back({x0 + 0.99 * t.lado, z0 - 0.99 * t.lado});
                for (int m = 0; m < 4; ++m)
                    lista.push_back({x0 + dentro(azar) * t.lado, z0 - dentro(azar) * t.lado});
            }
        for (auto [x, z] : lista) puntos << float(x) << " " << float(z) << "\n";
        carpeta.Escribir("puntos.txt", puntos.str());
        ASSERT_EQ(EnCarpeta(carpeta, "./muestreo < puntos.txt > alturas.txt"), 0);

        std::istringstream alturas(carpeta.Leer("alturas.txt").value_or(""));
        int fallos = 0;
        for (auto [x, z] : lista) {
            std::string texto;
            ASSERT_TRUE(alturas >> texto);
            ASSERT_NE(texto, "none") << x << " " << z;
            double hallada = std::stod(texto);
            double xf = float(x), zf = float(z);
            double esperada = AlturaDeLaMalla(rejilla, xf, zf);
            double tolerancia = Tolerancia(xf, esperada, zf);
            if (std::fabs(hallada - esperada) > tolerancia && ++fallos <= 5)
                ADD_FAILURE() << "(" << x << ", " << z << "): " << hallada << " against "
                              << esperada << ", tolerance " << tolerancia;
            ++muestras;
            peor = std::max(peor, std::fabs(hallada - esperada) / tolerancia);
        }
        EXPECT_EQ(fallos, 0);
    }
    std::printf("%ld points sampled, largest error %.3f of the tolerance\n", muestras, peor);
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
