// Sorting the centroid lists into the grid's columns and rows, and finding a triangle again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "comun/texto_esperado.h"
#include "con_tablas.h"
#include "ordering/ordenacion.h"
#include "tables/tablas.h"

namespace {

// Tests the sorting of the centroid lists and the lookup of a triangle by its centroid, with small
// hand-worked tables and with random ones checked against slower reference methods. Centroides
// loads the shared tables and rebuilds the index, so it comes before any sort or lookup.
// OrdenarMedias then rewrites the two integer lists in place, while BuscarMedias is checked
// against the float centroids in aPlanos. Reading Consola() also empties it, so each check sees
// just the text printed since the last read.
class Ordenacion : public ConTablas {
  protected:
    // Triangles with these centroids, as the plane stage leaves them.
    void Centroides(const std::vector<std::pair<int32_t, int32_t>>& medias) {
        nPoligonos = static_cast<uint32_t>(medias.size());
        for (std::size_t i = 0; i < medias.size(); ++i) {
            aMediasX[i] = medias[i].first;
            aMediasZ[i] = medias[i].second;
            // The planes hold the centroid as a float, which rounds some integers beyond 2^24,
            // while the integer lists keep the exact value.
            aPlanos[i].mediaX = static_cast<float>(medias[i].first);
            aPlanos[i].mediaZ = static_cast<float>(medias[i].second);
        }
        IndexarPlanos();
    }
    static std::vector<int32_t> Lista(const int32_t* lista, int n) {
        return std::vector<int32_t>(lista, lista + n);
    }
};

// The X lines all come before the Z lines because one list is finished before the other starts.
// The padding gives both texts the same width for the same percentage, so a line ended by \r
// covers the one before it.
std::string LineasDeOrden(const std::vector<int>& valores) {
    std::string x, z;
    for (int v : valores) {
        x += "■ Ordenando " + std::to_string(v) + "%...     \r";
        z += "■ Reorganizando " + std::to_string(v) + "%... \r";
    }
    return Cp437(x + z);
}

// Two triangles for each cell of side 10, with the thirds truncated: 10/3 gives 3 and 20/3 gives
// 6. Each X and each Z value therefore appears twice.
const std::vector<std::pair<int32_t, int32_t>> kRejilla2x2 = {
    {3, -3}, {6, -6}, {13, -3}, {16, -6}, {3, -13}, {6, -16}, {13, -13}, {16, -16}};

TEST_F(Ordenacion, RejillaDeDosPorDos) {
    Centroides(kRejilla2x2);
    OrdenarMedias();
    // Sorted, X is 3 3 6 6 13 13 16 16. The four distinct values move to the front, a 0 closes
    // them at index 4, and indices 5 to 7 keep the sorted leftovers 13 16 16. Index 8 lies past
    // the eight triangles.
    EXPECT_EQ(Lista(aMediasX, 9), std::vector<int32_t>({3, 6, 13, 16, 0, 13, 16, 16, 0}));
    EXPECT_EQ(Lista(aMediasZ, 9), std::vector<int32_t>({-3, -6, -13, -16, 0, -13, -16, -16, 0}));
    EXPECT_EQ(nMediasX, 4);
    // Progress is 100 * i / 8 in whole numbers, so 12.5 prints as 12 and the last line says 87,
    // not 100.
    EXPECT_EQ(Consola(), LineasDeOrden({0, 12, 25, 37, 50, 62, 75, 87}));
}

TEST_F(Ordenacion, ListasPequenas) {
    struct Caso {
        std::vector<std::pair<int32_t, int32_t>> medias;
        std::vector<int32_t> x, z;
        // A centroid can itself be 0, as in the list -1 0 2 0, so the closing 0 alone does not
        // mark the end: this count does.
        int32_t distintos;
    } casos[] = {
        {{}, {0}, {0}, 0},
        {{{4, 4}}, {4, 0}, {4, 0}, 1},
        {{{5, 1}, {5, 1}, {5, 1}, {5, 1}}, {5, 0, 5, 5}, {1, 0, 1, 1}, 1},
        {{{-1, 0}, {2, 0}, {0, 0}, {0, 0}}, {-1, 0, 2, 0}, {0, 0, 0, 0}, 3},
        {{{7, 7}, {-8, -8}, {1, 1}}, {-8, 1, 7, 0}, {7, 1, -8, 0}, 3},
        {{{INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}},
         {INT32_MIN, INT32_MAX, 0},
         {INT32_MAX, INT32_MIN, 0},
         2},
    };
    for (const Caso& c : casos) {
        ReiniciarTablas();
        Centroides(c.medias);
        OrdenarMedias();
        EXPECT_EQ(Lista(aMediasX, int(c.x.size())), c.x);
        EXPECT_EQ(Lista(aMediasZ, int(c.z.size())), c.z);
        EXPECT_EQ(nMediasX, c.distintos);
    }
    // Drops the progress text of the cases above, so the next check covers the three-triangle run
    // alone.
    Consola();
    Centroides({{1, 1}, {2, 2}, {3, 3}});
    OrdenarMedias();
    EXPECT_EQ(Consola(), LineasDeOrden({0, 33, 66}));
}

// Random lists of every spread, from a few repeated values to the whole 32-bit range: the
// sorted lists are those of std::sort with the two comparisons, reduced to distinct values.
TEST_F(Ordenacion, IgualQueUnaOrdenacionPorComparacion) {
    std::mt19937 azar(31);
    for (int ronda = 0; ronda < 60; ++ronda) {
        const uint32_t amplitud[] = {3, 300, 70000, 5000000, 0xFFFFFFFFu};
        const uint32_t a = amplitud[ronda % 5];
        // The first round fills the table to its limit with just four different values, -1 to 2;
        // later rounds may also draw an empty list.
        const int n = ronda == 0 ? int(MAX_POLIGONOS) : int(azar() % 3000);
        std::vector<std::pair<int32_t, int32_t>> medias;
        for (int i = 0; i < n; ++i) {
            // The sum a + 1 is done in 64 bits because in 32 bits the widest spread would wrap to
            // 0 and the remainder would divide by zero.
            auto valor = [&] { return int32_t(uint32_t(azar() % (uint64_t(a) + 1)) - a / 2); };
            medias.push_back({valor(), valor()});
        }
        ReiniciarTablas();
        Centroides(medias);
        // Copied before OrdenarMedias runs, since it overwrites both lists.
        std::vector<int32_t> x(aMediasX, aMediasX + n), z(aMediasZ, aMediasZ + n);
        std::sort(x.begin(), x.end(),
                  [](int32_t p, int32_t q) { return CompararAscendente(&p, &q) < 0; });
        std::sort(z.begin(), z.end(),
                  [](int32_t p, int32_t q) { return CompararDescendente(&p, &q) < 0; });
        std::vector<int32_t> xDistintos = x, zDistintos = z;
        xDistintos.erase(std::unique(xDistintos.begin(), xDistintos.end()), xDistintos.end());
        zDistintos.erase(std::unique(zDistintos.begin(), zDistintos.end()), zDistintos.end());
        OrdenarMedias();
        ASSERT_EQ(nMediasX, int32_t(xDistintos.size())) << ronda;
        EXPECT_EQ(Lista(aMediasX, nMediasX), xDistintos) << ronda;
        EXPECT_EQ(Lista(aMediasZ, int(zDistintos.size())), zDistintos) << ronda;
        EXPECT_EQ(aMediasX[nMediasX], 0);
        // Behind the distinct values, the sorted list as it was.
        if (nMediasX + 1 < n) {
            EXPECT_EQ(Lista(aMediasX + nMediasX + 1, n - nMediasX - 1),
                      std::vector<int32_t>(x.begin() + nMediasX + 1, x.end()))
                << ronda;
        }
        Consola();
    }
}

TEST_F(Ordenacion, TodosDistintosCierranEnLaEntradaDeMas) {
    std::vector<std::pair<int32_t, int32_t>> medias;
    for (int32_t i = 0; i < int32_t(MAX_POLIGONOS); ++i) medias.push_back({50000 - i, 7});
    Centroides(medias);
    // Marks the extra entry of both lists: with all X distinct the closing 0 must land there,
    // while the single Z value closes at index 1 and leaves its mark alone.
    aMediasX[MAX_POLIGONOS] = 99;
    aMediasZ[MAX_POLIGONOS] = 99;
    OrdenarMedias();
    EXPECT_EQ(nMediasX, int32_t(MAX_POLIGONOS));
    EXPECT_EQ(aMediasX[0], 1);
    EXPECT_EQ(aMediasX[MAX_POLIGONOS - 1], 50000);
    EXPECT_EQ(aMediasX[MAX_POLIGONOS], 0);
    EXPECT_EQ(aMediasZ[0], 7);
    EXPECT_EQ(aMediasZ[1], 0);
    EXPECT_EQ(aMediasZ[MAX_POLIGONOS], 99); // the Z list closed long before it
}

TEST_F(Ordenacion, Comparaciones) {
    int32_t a = -5, b = 3;
    EXPECT_LT(CompararAscendente(&a, &b), 0);
    EXPECT_GT(CompararAscendente(&b, &a), 0);
    EXPECT_EQ(CompararAscendente(&a, &a), 0);
    EXPECT_GT(CompararDescendente(&a, &b), 0);
    int32_t minimo = INT32_MIN, maximo = INT32_MAX;
    // A comparison by 32-bit subtraction would wrap here to 1 and give the wrong order.
    EXPECT_LT(CompararAscendente(&minimo, &maximo), 0);
}

TEST_F(Ordenacion, BusquedasDeLaRejilla) {
    Centroides(kRejilla2x2);
    EXPECT_EQ(BuscarMedias(13, -3), 2);
    EXPECT_EQ(BuscarMedias(16, -16), 7);
    EXPECT_EQ(BuscarMedias(3, -3), 0);
    EXPECT_EQ(Consola(), "");
    // Both 13 and -6 occur in the grid, but not in the same triangle. A miss returns 0, which is
    // also a valid index, so nErrores is what tells them apart.
    EXPECT_EQ(BuscarMedias(13, -6), 0);
    EXPECT_EQ(nErrores, 1);
    EXPECT_EQ(BuscarMedias(0, 0), 0);
    EXPECT_EQ(BuscarMedias(-3, 3), 0);
    EXPECT_EQ(nErrores, 3);
    std::string fallos;
    for (int n = 1; n <= 3; ++n)
        fallos += "■ Fallo en función BuscarMedias(), comprobar plano 3D, Nº Errores = " +
                  std::to_string(n) + " \r";
    EXPECT_EQ(Consola(), Cp437(fallos));
}

TEST_F(Ordenacion, CentroideRepetidoDaElIndiceMenor) {
    Centroides({{1, 1}, {5, 5}, {2, 2}, {5, 5}, {5, 5}});
    EXPECT_EQ(BuscarMedias(5, 5), 1);
    EXPECT_EQ(nErrores, 0);
}

TEST_F(Ordenacion, SinPoligonosTodaBusquedaFalla) {
    Centroides({});
    // Asks for (0, 0) because a blank table entry would match it if the triangle count were
    // ignored.
    EXPECT_EQ(BuscarMedias(0, 0), 0);
    EXPECT_EQ(nErrores, 1);
}

TEST_F(Ordenacion, CentroideSinFloatExacto) {
    // The centroid 2^24 + 1 is stored as the float 2^24.
    Centroides({{0, 0}});
    aPlanos[0].mediaX = 16777216.0f;
    aPlanos[0].mediaZ = -5.0f;
    IndexarPlanos();
    // Rounding the argument to float would turn 16777217 into 16777216 and produce a false match.
    EXPECT_EQ(BuscarMedias(16777217, -5), 0);
    EXPECT_EQ(nErrores, 1);
    EXPECT_EQ(BuscarMedias(16777216, -5), 0);
    EXPECT_EQ(nErrores, 1);
    aPlanos[0].mediaX = 2147483648.0f; // a saturated centroid
    IndexarPlanos();
    // INT32_MAX is one less than the stored 2^31, so it must miss.
    EXPECT_EQ(BuscarMedias(INT32_MAX, -5), 0);
    EXPECT_EQ(nErrores, 2);
}

// The scan in index order over every triangle: what every lookup must answer.
int32_t BusquedaLineal(int32_t x, int32_t z, int32_t& errores) {
    // A double holds any int32_t and any float exactly, so no rounding creates a match, and the
    // first hit is the lowest index.
    for (uint32_t i = 0; i < nPoligonos; ++i)
        if (double(aPlanos[i].mediaX) == double(x) && double(aPlanos[i].mediaZ) == double(z))
            return int32_t(i);
    ++errores;
    return 0;
}

TEST_F(Ordenacion, ElIndiceResponde) {
    std::mt19937 azar(2026);
    for (int ronda = 0; ronda < 40; ++ronda) {
        ReiniciarTablas();
        // Small ranges give many repeats; large ones and 2^24 neighbours give misses.
        int rango = ronda % 4 == 0 ? 5 : ronda % 4 == 1 ? 60 : ronda % 4 == 2 ? 2000 : 1 << 25;
        int n = 1 + int(azar() % 3000);
        std::uniform_int_distribution<int32_t> valor(-rango, rango);
        std::vector<std::pair<int32_t, int32_t>> medias;
        for (int i = 0; i < n; ++i) medias.push_back({valor(azar), valor(azar)});
        Centroides(medias);
        int32_t errores = 0;
        for (int i = 0; i < 3000; ++i) {
            // Odd turns take a real X moved by -1, 0 or 1; Z comes from a separately drawn
            // triangle, which mixes hits with near misses.
            int32_t x = i % 2 ? medias[azar() % n].first + int32_t(azar() % 3) - 1 : valor(azar);
            int32_t z = i % 3 ? medias[azar() % n].second : valor(azar);
            ASSERT_EQ(BuscarMedias(x, z), BusquedaLineal(x, z, errores)) << x << "," << z;
            // Compared after each lookup, because a miss and a hit on triangle 0 return the same
            // value.
            ASSERT_EQ(nErrores, errores);
        }
    }
}

} // namespace
