// Centroids, planes and the surface figures, with the extended precision they depend on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "analysis/analisis.h"
#include "comun/texto_esperado.h"
#include "con_tablas.h"
#include "tables/tablas.h"

namespace {

// Fills small polygon tables by hand, runs CalcularCoeficientes over them and compares the integer
// centroids, the plane coefficients and the printed progress with exact values. Triangulo appends
// to the shared global tables and raises their counts, so the polygon at index i comes from call i
// of the test, and a later CalcularCoeficientes covers the earlier polygons again. Tests of bad
// indices, side length and mean height write the tables and counts directly instead. The base
// fixture resets the tables and captures the console for each test.
class Analisis : public ConTablas {
  protected:
    // One triangle over three new vertices, with its own normal.
    void Triangulo(Vertice a, Vertice b, Vertice c, Normal n) {
        uint32_t v = nVertices;
        aVertices[v] = a;
        aVertices[v + 1] = b;
        aVertices[v + 2] = c;
        nVertices += 3;
        aNormales[nNormales] = n;
        // The polygon stores nNormales before it is raised, so it points at the normal just
        // written.
        aPoligonos[nPoligonos] = Poligono{v, v + 1, v + 2, nNormales};
        ++nNormales;
        ++nPoligonos;
    }
};

const Normal kArriba{0, 1, 0};

TEST_F(Analisis, CentroidesTruncadosDesdeElCocienteExtendido) {
    const float casiUno = std::nextafter(1.0f, 0.0f); // 0.99999994
    struct Caso {
        float x0, x1, x2;
        int32_t media;
    } casos[] = {
        {1, 1, casiUno, 0}, // the quotient 0.99999998 rounded to float would be 1
        {-1, -1, -2, -1},   // toward zero, not down
        {3, 3, 3, 3},       {0, 10, 0, 3}, {10, 10, 0, 6}, {-3, -3, -3, -3},
    };
    // The same numbers go into x and z, so one expected value checks both axes. For {10, 10, 0}
    // the quotient is 6.67 and both centroids are 6; for {-1, -1, -2} it is -1.33, which a floor
    // would turn into -2.
    for (const Caso& c : casos)
        Triangulo({c.x0, 0, c.x0}, {c.x1, 0, c.x1}, {c.x2, 0, c.x2}, kArriba);
    CalcularCoeficientes();
    for (uint32_t i = 0; i < nPoligonos; ++i) {
        EXPECT_EQ(aMediasX[i], casos[i].media) << i;
        EXPECT_EQ(aMediasZ[i], casos[i].media) << i;
        EXPECT_EQ(aPlanos[i].mediaX, float(casos[i].media)) << i;
        EXPECT_EQ(aPlanos[i].mediaZ, float(casos[i].media)) << i;
    }
}

#ifdef RUVEK_EXTENDIDO_X87
// The integer part read from the bits of the extended format is the compiler's truncation.
TEST_F(Analisis, ParteEnteraDelFormatoExtendido) {
    std::mt19937_64 azar(31);
    std::vector<Extendido> valores = {0.0L,
                                      -0.0L,
                                      0.5L,
                                      -0.5L,
                                      1.0L,
                                      -1.0L,
                                      2.999999999L,
                                      -1.3333333333L,
                                      2147483647.75L,
                                      -2147483648.0L,
                                      std::nextafter(1.0L, 0.0L),
                                      std::nextafter(-3.0L, 0.0L),
                                      std::ldexp(1.0L, -16000),
                                      9.2e18L};
    for (int i = 0; i < 100000; ++i) {
        // The quotient lies in [-1, 1) and the scale runs from 2^-2 to 2^61, so no value exceeds
        // 2^61 in magnitude and the cast to int64_t below stays defined.
        Extendido v =
            std::ldexp(Extendido(int64_t(azar())) / 9223372036854775808.0L, int(azar() % 64) - 2);
        valores.push_back(v);
    }
    for (Extendido v : valores)
        ASSERT_EQ(ParteEnteraExtendido(v), static_cast<int64_t>(v)) << double(v);
}
#endif

TEST_F(Analisis, CeldaDeDiezPorDiez) {
    Triangulo({0, 0, 0}, {10, 0, 0}, {0, 0, 10}, kArriba);
    Triangulo({10, 0, 0}, {10, 0, 10}, {0, 0, 10}, kArriba);
    CalcularCoeficientes();
    // The x sums are 0 + 10 + 0 and 10 + 10 + 0: thirds of 3.33 and 6.67, truncated to 3 and 6.
    EXPECT_EQ(aMediasX[0], 3);
    EXPECT_EQ(aMediasZ[0], 3);
    EXPECT_EQ(aMediasX[1], 6);
    EXPECT_EQ(aMediasZ[1], 6);
    EXPECT_EQ(Consola(), Cp437("■ Coeficientes 0%...  \r■ Coeficientes 50%...  \r"));
}

TEST_F(Analisis, PlanoYDesplazamiento) {
    Triangulo({4, 0, 7}, {5, 0, 7}, {4, 0, 8}, kArriba);              // flat at 0: D is -0
    Triangulo({1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {0, 2, 0});            // not unit: D scales
    Triangulo({1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0});            // zero normal
    Triangulo({2, 3, 5}, {0, 0, 0}, {0, 0, 0}, {0.5f, 0.25f, -1.0f}); // -(1 + 0.75 - 5)
    CalcularCoeficientes();
    EXPECT_EQ(aPlanos[0].D, 0.0f);
    // -0 compares equal to 0, so the check above cannot see the sign; signbit can.
    EXPECT_TRUE(std::signbit(aPlanos[0].D));
    EXPECT_EQ(aPlanos[0].B, 1.0f);
    EXPECT_EQ(aPlanos[1].D, -4.0f);
    EXPECT_EQ(aPlanos[1].B, 2.0f);
    EXPECT_EQ(aPlanos[2].D, 0.0f);
    EXPECT_EQ(aPlanos[3].D, 3.25f);
    EXPECT_EQ(aPlanos[3].C, -1.0f);
}

TEST_F(Analisis, SumaEnElOrdenDado) {
    // S = (x·A + y·B) + z·C. With x = 2^64, y = 1, z = -2^64 the first sum 2^64 + 1 rounds to
    // 2^64 in the 64-bit significand, so S = 0; with 2^62 it is exact and S = 1.
    const float grande = std::ldexp(1.0f, 64);
    Triangulo({grande, 1, -grande}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1});
    CalcularCoeficientes();
    EXPECT_EQ(aPlanos[0].D, 0.0f);
    // This becomes polygon 1, and the next call computes polygon 0 again as well.
    Triangulo({std::ldexp(1.0f, 62), 1, -std::ldexp(1.0f, 62)}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1});
    CalcularCoeficientes();
    EXPECT_EQ(aPlanos[1].D, -1.0f);
}

TEST_F(Analisis, CentroidesMasAllaDeDosALa24) {
    // (2^24 + 2^24 + (2^24 + 4)) / 3 = 2^24 + 1.33: the integer 2^24 + 1 has no float.
    const float base = 16777216.0f;
    Triangulo({base, 0, 0}, {base, 0, 0}, {base + 4, 0, 0}, kArriba);
    CalcularCoeficientes();
    // aMediasX keeps the exact integer, while the float copy in the plane falls on a tie between
    // 2^24 and 2^24 + 2 and goes to the even 2^24.
    EXPECT_EQ(aMediasX[0], 16777217);
    EXPECT_EQ(aPlanos[0].mediaX, 16777216.0f);
}

TEST_F(Analisis, CocientesSinFormaEntera) {
    const float inf = std::numeric_limits<float>::infinity();
    Triangulo({inf, 0, -inf}, {0, 0, 0}, {0, 0, 0}, kArriba);
    Triangulo({inf, 0, 0}, {-inf, 0, 0}, {0, 0, 0}, kArriba); // inf - inf: not a number
    // 3e38 + 3e38 is beyond a float but not beyond the extended type; the third of it, 2e38, is
    // still far outside int32_t, so the centroid stops at the limit of its sign.
    Triangulo({3e38f, 0, -3e38f}, {3e38f, 0, -3e38f}, {0, 0, 0}, kArriba);
    CalcularCoeficientes();
    EXPECT_EQ(aMediasX[0], INT32_MAX);
    EXPECT_EQ(aMediasZ[0], INT32_MIN);
    EXPECT_EQ(aMediasX[1], 0);
    EXPECT_EQ(aMediasX[2], INT32_MAX);
    EXPECT_EQ(aMediasZ[2], INT32_MIN);
    // INT32_MAX has no float of its own; converted, it rounds up to 2^31.
    EXPECT_EQ(aPlanos[0].mediaX, 2147483648.0f);
}

TEST_F(Analisis, IndicesFueraDeLasTablasVenCeros) {
    aVertices[0] = {9, 9, 9};
    aNormales[0] = {1, 1, 1};
    // MAX_VERTICES and 4294967295 lie outside the table and count as a zero vertex, while
    // MAX_VERTICES - 1 is the last real entry, zero since the reset. Vertex 0 holds nines so that
    // a bad index wrongly mapped to it would show.
    aPoligonos[0] = {MAX_VERTICES, 4294967295u, MAX_VERTICES - 1, MAX_NORMALES};
    aPoligonos[1] = {0, 0, 0, 4294967295u};
    nPoligonos = 2;
    CalcularCoeficientes();
    EXPECT_EQ(aMediasX[0], 0);
    EXPECT_EQ(aPlanos[0].A, 0.0f);
    EXPECT_EQ(aPlanos[0].D, 0.0f);
    EXPECT_EQ(aMediasX[1], 9);
    EXPECT_EQ(aPlanos[1].B, 0.0f);
    EXPECT_EQ(LongitudLado(), Extendido(0.0));
    // Only the second vertex is out of range here: its x counts as 0, and the length is |9 - 0| =
    // 9.
    aPoligonos[0] = {0, MAX_VERTICES + 7, 0, 0};
    EXPECT_EQ(LongitudLado(), Extendido(9.0));
}

TEST_F(Analisis, SinPoligonosNadaSeEscribe) {
    CalcularCoeficientes();
    EXPECT_EQ(Consola(), "");
    EXPECT_EQ(aMediasX[0], 0);
}

TEST_F(Analisis, ProgresoDeTresPoligonos) {
    for (int i = 0; i < 3; ++i) Triangulo({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, kArriba);
    CalcularCoeficientes();
    // The percentage is printed before each polygon as the whole part of 100·i/3, so 33 and 66
    // appear and 100 never does.
    EXPECT_EQ(Consola(), Cp437("■ Coeficientes 0%...  \r■ Coeficientes 33%...  \r"
                               "■ Coeficientes 66%...  \r"));
}

TEST_F(Analisis, LadoEstimado) {
    struct Caso {
        uint32_t poligonos;
        int32_t lado;
    } casos[] = {{0, 0},      {1, 0},       {2, 2},       {3, 2},  {8, 4},
                 {5000, 100}, {49999, 316}, {50000, 316}, {18, 6}, {17, 4}};
    // Only the count matters here. The expected sides are twice the whole square root of half the
    // polygons: 18 gives 9, 3 and then 6, while 17 gives 8.5, 2 and then 4.
    for (const Caso& c : casos) {
        nPoligonos = c.poligonos;
        EXPECT_EQ(EstimarLado(), c.lado) << c.poligonos;
    }
}

TEST_F(Analisis, LongitudLado) {
    aVertices[0] = {2.5f, 0, 0};
    aVertices[1] = {-7.5f, 0, 0};
    aVertices[2] = {2.5f, 0, 99};
    aPoligonos[0] = {0, 1, 2, 0};
    EXPECT_EQ(LongitudLado(), Extendido(10.0)); // read even when nPoligonos is 0
    aPoligonos[0] = {1, 0, 2, 0};
    EXPECT_EQ(LongitudLado(), Extendido(10.0));
    // Vertices 0 and 2 share their x and differ by 99 in z, so the zero shows that only x is
    // measured, between the first two vertices of polygon 0.
    aPoligonos[0] = {0, 2, 1, 0};
    EXPECT_EQ(LongitudLado(), Extendido(0.0));
}

TEST_F(Analisis, AlturaMedia) {
    aVertices[0].y = 1;
    aVertices[1].y = 2;
    nVertices = 2;
    EXPECT_EQ(AlturaMedia(), Extendido(1.5));
    nVertices = 3; // the count, not the vertices read, divides
    EXPECT_EQ(AlturaMedia(), Extendido(1.0));
    // An empty table gives 0 instead of the quotient 0/0.
    nVertices = 0;
    EXPECT_EQ(AlturaMedia(), Extendido(0.0));
    // Not rounded to float or double before it is returned.
    aVertices[0].y = 1;
    // 1 + 2^-60 takes 61 significant bits: it fits the 64 of the extended type but not the 53 of a
    // double.
    aVertices[1].y = std::ldexp(1.0f, -60);
    nVertices = 2;
    EXPECT_EQ(AlturaMedia(), (Extendido(1.0) + Extendido(std::ldexp(1.0, -60))) / Extendido(2));
    EXPECT_FALSE(AlturaMedia() == Extendido(0.5)); // 0.5 + 2^-61 needs more than a double holds
}

} // namespace
