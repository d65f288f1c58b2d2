// The verbose listing of -v: the key wait and every section, byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "comun/ejecutar.h"
#include "comun/texto_esperado.h"
#include "esperado.h"
#include "malla_rejilla.h"

namespace {

// Runs the tool with its verbose switch on three small meshes and checks its console bytes against
// texts spelled out here in UTF-8, which Cp437 turns into the tool's own bytes before they are
// compared. Filas builds one section: its header, then n rows, each asked of the callback by its
// index from 0. The grid test checks the whole output, the empty mesh only its end, and the last
// test looks for one section inside the output. Each test runs in a Carpeta of its own.
std::string Filas(const std::string& formato, int n, const std::function<std::string(int)>& fila) {
    std::string texto = formato;
    for (int i = 0; i < n; ++i) texto += fila(i);
    return texto;
}

// The 2 x 2 grid with -v, its key read from an input that is already closed.
TEST(Listado, RejillaDeDosPorDos) {
    Carpeta carpeta;
    carpeta.Escribir("malla.ply", MallaRejilla({}));
    // The switch is a capital here and lower case in the other tests; both must turn the listing
    // on. With no input text the tool meets end of file at the key prompt and must still go on.
    Resultado r = Ejecutar(carpeta, {"-imalla.ply", "-os.c", "-V"});
    EXPECT_EQ(r.estado, 0);

    // X and Z of each centroid, cut toward zero: triangle 0 has corners (0, 0), (10, 0), (0, -10),
    // so 3.33, -3.33 gives 3, -3. Triangle 1 averages 6.67, -6.67 and gives 6, -6, not 7, -7.
    const int medias[8][2] = {{3, -3},  {6, -6},  {13, -3},  {16, -6},
                              {3, -13}, {6, -16}, {13, -13}, {16, -16}};
    // Vertices are numbered three to a row, so the first cell has corners 0, 1, 3, 4 and its two
    // triangles share the edge 1-3.
    const int poligonos[8][3] = {{0, 1, 3}, {1, 4, 3}, {1, 2, 4}, {2, 5, 4},
                                 {3, 4, 6}, {4, 7, 6}, {4, 5, 7}, {5, 8, 7}};
    auto real = [](int v) { return std::to_string(v) + ".000000"; };
    std::string listado =
        "\a■ Pulsa una tecla para continuar... \n" +
        Filas("VERTICES ******************************************************** \n", 9,
              [&](int i) {
                  // Vertex i is in column i % 3 and row i / 3: i = 5 gives 20, 0, -10. The
                  // products are ints, so row 0 cannot show a negative zero.
                  return "Vértices = " + real(10 * (i % 3)) + ", 0.000000, " + real(-10 * (i / 3)) +
                         " \n";
              }) +
        Filas("NORMALES ******************************************************** \n", 8,
              [](int) { return std::string("Normales = 0.000000, 1.000000, 0.000000 \n"); }) +
        Filas("POLIGONOS ******************************************************* \n", 8,
              [&](int i) {
                  return "Poligonos " + std::to_string(poligonos[i][0]) + ", " +
                         std::to_string(poligonos[i][1]) + ", " + std::to_string(poligonos[i][2]) +
                         ", Normal del plano = " + std::to_string(i) + " \n";
              }) +
        Filas("COEFICIENTES DEL PLANO ABCD ************************************* \n", 8,
              [&](int i) {
                  return "XZ= " + real(medias[i][0]) + ", " + real(medias[i][1]) +
                         " ABCD= 0.000000, 1.000000, 0.000000, 0.000000 \n";
              }) +
        Filas("MEDIAS SIN ORDENAR ********************************************** \n", 8,
              [&](int i) {
                  return "Medias XZ Sin Ordenar = " + std::to_string(medias[i][0]) + ", " +
                         std::to_string(medias[i][1]) + " \n";
              });
    // Kept apart from listado because it is printed later, after the sorting and reorganizing
    // progress. Row n pairs the n-th distinct X, ascending, with the n-th distinct Z, descending,
    // so eight centroids give four rows.
    std::string ordenadas = "MEDIAS ORDENADAS ************************************************ \n"
                            "Medias XZ Ordenadas = 3, -3 \n"
                            "Medias XZ Ordenadas = 6, -6 \n"
                            "Medias XZ Ordenadas = 13, -13 \n"
                            "Medias XZ Ordenadas = 16, -16 \n";
    EXPECT_EQ(r.salida, Cp437(Banner() +
                              "■ Nº Poligonos = 8, Vértices = 9, Normales = 8 \n"
                              "■ Usando valor lateral estimado de 4x4 ( 4x2 reales )... \n"
                              "■ Longitud lateral estimada de cada poligono cuadrado = 10.000000 \n"
                              "■ Altura media de los vertices = 0.000000 \n" +
                              Progreso("■ Coeficientes %ld%...  \r", Porcentajes(8)) + listado +
                              Progreso("■ Ordenando %ld%...     \r", Porcentajes(8)) +
                              Progreso("■ Reorganizando %ld%... \r", Porcentajes(8)) + ordenadas +
                              Progreso("■ Generando 'C' %ld%... \r", {0, 0, 50, 50}) +
                              "\a■ Archivo s.c creado Ok!\n"));
}

// Empty tables: the prompt, the wait and the six headers; a key given on the input is taken.
TEST(Listado, TablasVacias) {
    Carpeta carpeta;
    carpeta.Escribir("malla.ply", "# Numbers of\n0 0 0\n");
    Resultado r = Ejecutar(carpeta, {"-imalla.ply", "-os.c", "-v"}, "k");
    EXPECT_EQ(r.estado, 0);
    std::string esperado =
        Cp437("■ Altura media de los vertices = 0.000000 \n"
              "\a■ Pulsa una tecla para continuar... \n"
              "VERTICES ******************************************************** \n"
              "NORMALES ******************************************************** \n"
              "POLIGONOS ******************************************************* \n"
              "COEFICIENTES DEL PLANO ABCD ************************************* \n"
              "MEDIAS SIN ORDENAR ********************************************** \n"
              "MEDIAS ORDENADAS ************************************************ \n"
              "\a■ Archivo s.c creado Ok!\n");
    // Without this check a shorter output would wrap the unsigned subtraction below, and substr
    // would throw.
    ASSERT_GE(r.salida.size(), esperado.size());
    // Only the end is compared; the banner and whatever else comes before the mean height are left
    // open here.
    EXPECT_EQ(r.salida.substr(r.salida.size() - esperado.size()), esperado);
}

// Four columns and three rows: the ordered section has four rows, the last Z being the 0
// that closes the rows.
TEST(Listado, MasColumnasQueFilas) {
    Carpeta carpeta;
    // Each triangle sits on one point, so its centroid is that point.
    carpeta.Escribir("malla.ply",
                     "# Numbers of\n4 0 4\n# Vertices\n1 0 5\n2 0 5\n3 0 6\n4 0 7\n"
                     "# Polygons\n3 0 0 0 0 0\n3 1 1 1 0 0\n3 2 2 2 0 0\n3 3 3 3 0 0\n");
    Resultado r = Ejecutar(carpeta, {"-imalla.ply", "-os.c", "-v"});
    // X has four distinct values, Z only 7, 6 and 5, hence the 0 in row four. The leading \r
    // closes the progress text before the section, and Fallo must follow its last row directly.
    EXPECT_NE(
        r.salida.find(Cp437("\rMEDIAS ORDENADAS ************************************************ \n"
                            "Medias XZ Ordenadas = 1, 7 \n"
                            "Medias XZ Ordenadas = 2, 6 \n"
                            "Medias XZ Ordenadas = 3, 5 \n"
                            "Medias XZ Ordenadas = 4, 0 \n■ Fallo")),
        std::string::npos);
}

} // namespace
