// The mesh loader against the tables it fills: blocks, markers, counts and lenient reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "con_tablas.h"
#include "mesh/cargador.h"
#include "tables/tablas.h"

namespace {

struct Esperado {
    bool contadores, vertices, normales, poligonos; // what each operation returns
    std::vector<uint32_t> cuentas;                  // nVertices, nNormales, nPoligonos
    std::vector<float> coordenadas;                 // x y z of aVertices from 0
    std::vector<float> componentes;                 // x y z of aNormales from 0
    std::vector<uint32_t> indices;                  // vertice0..2, normal of aPoligonos from 0
};

class Cargador : public ConTablas {
  protected:
    void Comprobar(const std::string& texto, const Esperado& e) {
        SCOPED_TRACE(texto);
        AbrirMalla(texto);
        EXPECT_EQ(BuscarContadores(), e.contadores);
        EXPECT_EQ(std::vector<uint32_t>({nVertices, nNormales, nPoligonos}), e.cuentas);
        EXPECT_EQ(CargarVertices(), e.vertices);
        EXPECT_EQ(CargarNormales(), e.normales);
        EXPECT_EQ(CargarPoligonos(), e.poligonos);
        // Everything listed, and zeros behind it, as far as the counts reach and one further.
        for (std::size_t i = 0; i < 3 * (nVertices + 1); ++i) {
            float v = (&aVertices[0].x)[i];
            EXPECT_EQ(v, i < e.coordenadas.size() ? e.coordenadas[i] : 0.0f) << "vertice " << i;
        }
        for (std::size_t i = 0; i < 3 * (nNormales + 1); ++i) {
            float v = (&aNormales[0].x)[i];
            EXPECT_EQ(v, i < e.componentes.size() ? e.componentes[i] : 0.0f) << "normal " << i;
        }
        for (std::size_t i = 0; i < 4 * (nPoligonos + 1); ++i) {
            uint32_t v = (&aPoligonos[0].vertice0)[i];
            EXPECT_EQ(v, i < e.indices.size() ? e.indices[i] : 0u) << "poligono " << i;
        }
    }
};

const std::string kEjemplo = "surface example\n"
                             "# Numbers of vertices, normals, polygons\n"
                             "4 2 2\n"
                             "# Vertices\n"
                             "0.0 0.0 0.0\n100.0 0.0 0.0\n0.0 0.0 -100.0\n100.0 5.0 -100.0\n"
                             "# Normals\n"
                             "0.0 1.0 0.0\n-0.049875 0.997509 0.049875\n"
                             "# Polygons\n"
                             "0 0 1 2 0 0\n"
                             "0 1 3 2 0 1 0 0 0\n";

const Esperado kCargaEjemplo{true,
                             true,
                             true,
                             true,
                             {4, 2, 2},
                             {0, 0, 0, 100, 0, 0, 0, 0, -100, 100, 5, -100},
                             {0, 1, 0, -0.049875f, 0.997509f, 0.049875f},
                             {0, 1, 2, 0, 1, 3, 2, 1}};

std::string ConCrLf(const std::string& texto) {
    std::string r;
    for (char c : texto) r += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return r;
}

TEST_F(Cargador, EjemploDeUnaCelda) {
    Comprobar(kEjemplo, kCargaEjemplo);
}

TEST_F(Cargador, CrLfYFinDeTextoFinalLeenIgual) {
    Comprobar(ConCrLf(kEjemplo) + "\x1a", kCargaEjemplo);
}

TEST_F(Cargador, BloquesEnCualquierOrden) {
    Comprobar("# Polygons\n0 0 1 2 0 0\n0 1 3 2 0 1\n"
              "# Normals\n0 1 0 -0.049875 0.997509 0.049875\n"
              "# Vertices\n0 0 0 100 0 0 0 0 -100 100 5 -100\n"
              "# Numbers of\n4 2 2\n",
              kCargaEjemplo);
}

TEST_F(Cargador, Marcas) {
    struct Caso {
        std::string texto;
        Esperado esperado;
    } casos[] = {
        // Words behind a marker are skipped; a marker after a blank, or in lower case, is not one.
        {"# Numbers of things\n1 1 0\n # Vertices\n9 9 9\n# vertices\n8 8 8\n# Vertices here\n1 2 "
         "3\n"
         "# Normals\n4 5 6\n",
         {true, true, true, false, {1, 1, 0}, {1, 2, 3}, {4, 5, 6}, {}}},
        // A marker at position N, 2N... of a long line is found; elsewhere on it, not.
        {"# Numbers of\n0 1 0\n123456789# Normals\n7 7 7\n",
         {true, false, true, false, {0, 1, 0}, {}, {7, 7, 7}, {}}},
        {"# Numbers of\n0 1 0\n12345678# Normals\n7 7 7\n",
         {true, false, false, false, {0, 1, 0}, {}, {}, {}}},
        // Numbers on the counts marker line are skipped.
        {"# Numbers of 4 2 2\n5 6 7\n", {true, false, false, false, {5, 6, 7}, {}, {}, {}}},
        // 0x1A hides all behind it.
        {"# Numbers of\n1 0 0\n\x1a# Vertices\n1 2 3\n",
         {true, false, false, false, {1, 0, 0}, {}, {}, {}}},
        {"\x1a# Numbers of\n1 0 0\n", {false, false, false, false, {0, 0, 0}, {}, {}, {}}},
        // Text that ends right after the marker line.
        {"# Numbers of\n2 0 0\n# Vertices\n", {true, true, false, false, {2, 0, 0}, {}, {}, {}}},
        {"# Numbers of\n2 0 0\n# Vertices", {true, true, false, false, {2, 0, 0}, {}, {}, {}}},
        // A marker of the right length read across a CR that vanishes.
        {"# Numbers of\n1 0 0\n# Ver\rtices\n4 5 6\n",
         {true, true, false, false, {1, 0, 0}, {4, 5, 6}, {}, {}}},
    };
    for (const Caso& c : casos) {
        ReiniciarTablas();
        Comprobar(c.texto, c.esperado);
    }
}

TEST_F(Cargador, LecturasIndulgentes) {
    struct Caso {
        std::string texto;
        Esperado esperado;
    } casos[] = {
        // More vertices announced than given: the next marker's number sign stops the reads.
        {"# Numbers of\n3 1 0\n# Vertices\n1 2 3\n4 5\n# Normals\n0 1 0\n",
         {true, true, true, false, {3, 1, 0}, {1, 2, 3, 4, 5}, {0, 1, 0}, {}}},
        // A comma: x is 1, the rest of the block stays zero.
        {"# Numbers of\n2 0 0\n# Vertices\n1,5 2 3\n4 5 6\n",
         {true, true, false, false, {2, 0, 0}, {1}, {}, {}}},
        // Text between a marker line and its data stops every read of the block.
        {"# Numbers of\nthree 1 1\n", {true, false, false, false, {0, 0, 0}, {}, {}, {}}},
        // In the polygons block: a stray word costs the rest of its polygon only.
        {"# Numbers of\n0 0 3\n# Polygons\n1 2 x 4 5 6\n0 7 8 9 0 10\n0 11 12 13 0 14 99 99\n",
         {true, false, false, true, {0, 0, 3}, {}, {}, {2, 0, 0, 0, 7, 8, 9, 10, 11, 12, 13, 14}}},
        // Blank lines between polygons; five numbers take the sixth from the next line.
        {"# Numbers of\n0 0 3\n# Polygons\n0 1 2 3 0 4\n\n\n0 5 6 7 0\n0 8 9 10 0 11\n0 12 13 14 0 "
         "15\n",
         {true, false, false, true, {0, 0, 3}, {}, {}, {1, 2, 3, 4, 5, 6, 7, 0, 12, 13, 14, 15}}},
        // Text before the first polygon costs it, and the others land one entry further on.
        {"# Numbers of\n0 0 2\n# Polygons\nlabel\n0 1 2 3 0 4\n",
         {true, false, false, true, {0, 0, 2}, {}, {}, {0, 0, 0, 0, 1, 2, 3, 4}}},
        // A rest of line longer than 254 characters is read as the next polygon.
        {"# Numbers of\n0 0 2\n# Polygons\n0 1 2 3 0 4" + std::string(254, ' ') + "0 5 6 7 0 8\n",
         {true, false, false, true, {0, 0, 2}, {}, {}, {1, 2, 3, 4, 5, 6, 7, 8}}},
        // Signs on indices: modulo 2^32.
        {"# Numbers of\n0 0 1\n# Polygons\n0 -1 +2 4294967296 0 -2\n",
         {true, false, false, true, {0, 0, 1}, {}, {}, {4294967295u, 2, 0, 4294967294u}}},
        // Reals: infinities, negative zero; a sign before a blank costs z, so 3 lands one on.
        {"# Numbers of\n2 0 0\n# Vertices\n1e40 -0.0 - 3 4 5 6\n",
         {true, true, false, false, {2, 0, 0}, {INFINITY, -0.0f, 0, 3, 4, 5}, {}, {}}},
    };
    for (const Caso& c : casos) {
        ReiniciarTablas();
        Comprobar(c.texto, c.esperado);
    }
    // The sign of the negative zero survives.
    EXPECT_TRUE(std::signbit(aVertices[0].y));
}

TEST_F(Cargador, SinMarcaDeContadoresNadaCambia) {
    AbrirMalla("# Vertices\n1 2 3\n");
    EXPECT_FALSE(BuscarContadores());
    EXPECT_EQ(nVertices + nNormales + nPoligonos, 0u);
}

} // namespace
