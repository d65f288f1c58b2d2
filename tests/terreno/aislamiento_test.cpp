// The model read's child process: what comes back, and how each way of failing is told.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "comun/error.h"
#include "importar/aislamiento.h"

namespace {

// Gives the message of the ErrorTerreno that LeerAparte throws, or an empty string when the read
// succeeds, so an unexpected success fails the comparison of texts. Another exception type passes
// through and fails the test.
std::string ErrorDe(const LimitesDeLectura& limites, const std::function<Nube()>& leer) {
    try {
        LeerAparte("m.obj", limites, leer);
    } catch (const ErrorTerreno& e) {
        return e.what();
    }
    return "";
}

const LimitesDeLectura kLimites{1ULL << 30, 2, 64, 60};

TEST(Aislamiento, LaNubeVuelveEntera) {
    Nube nube;
    for (int i = 0; i < 1000; ++i) {
        nube.puntos.push_back({i * 0.5, -i * 1e-3, 1e30 / (i + 1)});
        nube.origen.push_back({double(i), 2.0 * i, -3.0 * i});
    }
    nube.caras = {{0, 1, 2}, {3, 4, 5, 6}, {}, {999, 0, 500}};
    nube.piezas = {"Plane", "", std::string("con\0nulo", 8)};
    nube.piezaDeCara = {0, 2, 1, 0};
    Nube vuelta = LeerAparte("m.obj", kLimites, [&] { return nube; });
    ASSERT_EQ(vuelta.puntos.size(), nube.puntos.size());
    for (std::size_t i = 0; i < nube.puntos.size(); ++i) {
        EXPECT_EQ(vuelta.puntos[i].x, nube.puntos[i].x);
        EXPECT_EQ(vuelta.puntos[i].z, nube.puntos[i].z);
        EXPECT_EQ(vuelta.origen[i].y, nube.origen[i].y);
    }
    EXPECT_EQ(vuelta.caras, nube.caras);
    EXPECT_EQ(vuelta.piezas, nube.piezas);
    EXPECT_EQ(vuelta.piezaDeCara, nube.piezaDeCara);
    // A heightmap's lattice, what was read and its warnings, with their options.
    Nube mapa;
    static_cast<Marco&>(mapa.rejilla) = {2, 1, 10, -5, 7};
    mapa.rejilla.alturas = {1, 2, 3, 4, 5, -1e300};
    mapa.descripcion = "RAW de 3 x 2 muestras";
    mapa.avisos = {{"un aviso", {{"--tamano", "2x3", {}}}}};
    vuelta = LeerAparte("m.raw", kLimites, [&] { return mapa; });
    EXPECT_EQ(vuelta.rejilla.celdasX, 2);
    EXPECT_EQ(vuelta.rejilla.celdasZ, 1);
    EXPECT_EQ(vuelta.rejilla.ladoCelda, 10);
    EXPECT_EQ(vuelta.rejilla.origenX, -5);
    EXPECT_EQ(vuelta.rejilla.origenZ, 7);
    EXPECT_EQ(vuelta.rejilla.alturas, mapa.rejilla.alturas);
    EXPECT_EQ(vuelta.descripcion, mapa.descripcion);
    ASSERT_EQ(vuelta.avisos.size(), 1u);
    EXPECT_EQ(vuelta.avisos[0].mensaje, "un aviso");
    ASSERT_EQ(vuelta.avisos[0].remedios.size(), 1u);
    EXPECT_EQ(vuelta.avisos[0].remedios[0].valor, "2x3");
}

TEST(Aislamiento, CadaFalloEnUnaLinea) {
    EXPECT_EQ(ErrorDe(kLimites, []() -> Nube { throw ErrorTerreno("mensaje del lector"); }),
              "mensaje del lector");
    // A signal the sanitizers leave alone, so that the check holds in their builds too.
    EXPECT_EQ(ErrorDe(kLimites, []() -> Nube { std::abort(); }),
              "no se puede leer m.obj: el lector de modelos falló con la señal 6 (Aborted)");
    EXPECT_EQ(ErrorDe(kLimites,
                      []() -> Nube {
                          volatile unsigned long n = 0;
                          while (true) n = n + 1;
                      }),
              "no se puede leer m.obj: la lectura no termina: pasó de 2 s de CPU (la biblioteca "
              "de importación se ha colgado en él)");
    // A lattice whose heights are not its points is a broken message, whatever cells it
    // claims: more than any count holds (under the sanitizers, an overflow), or cells without
    // heights.
    for (const Marco& marco : {Marco{INT_MAX, INT_MAX, 1, 0, 0}, Marco{2, 1, 1, 0, 0}})
        EXPECT_EQ(ErrorDe(kLimites,
                          [&]() -> Nube {
                              Nube n;
                              static_cast<Marco&>(n.rejilla) = marco;
                              if (marco.celdasX > 2) n.rejilla.alturas = {1, 2, 3, 4};
                              return n;
                          }),
                  "no se puede leer m.obj: el lector de modelos devolvió una malla incompleta");
    EXPECT_EQ(ErrorDe(kLimites, []() -> Nube { std::exit(7); }),
              "no se puede leer m.obj: el lector de modelos terminó sin dar la malla (estado 7)");
}

// A child that waits uses no CPU: the clock ends it, and with it what it started. The child and
// its own child wait on a pipe that this test holds; the grandchild, were it left alive, would
// see the pipe's end when the test lets go of it and write to the witness pipe.
TEST(Aislamiento, ElRelojTerminaAlHijoQueEsperaYASuGrupo) {
    int espera[2], testigo[2];
    ASSERT_EQ(pipe(espera), 0);
    ASSERT_EQ(pipe(testigo), 0);
    LimitesDeLectura limites = kLimites;
    limites.segundosDeReloj = 1;
    const std::string error = ErrorDe(limites, [&]() -> Nube {
        close(espera[1]);
        char c;
        if (fork() == 0) {
            if (read(espera[0], &c, 1) == 0 && write(testigo[1], "v", 1) == 1) _exit(0);
            _exit(1);
        }
        close(testigo[1]);
        if (read(espera[0], &c, 1) < 0) _exit(1);
        return {};
    });
    close(espera[1]);
    close(testigo[1]);
    char c;
    EXPECT_EQ(read(testigo[0], &c, 1), 0) << "the grandchild outlived the limit";
    close(espera[0]);
    close(testigo[0]);
    EXPECT_EQ(error, "no se puede leer m.obj: la lectura no termina: pasó de 1 s de tiempo real "
                     "(la biblioteca de importación se ha quedado esperando)");
}

} // namespace
