// ruvek-terreno importar, black box: ruvek's own mesh text as a source, read by the tool's own
// loader, comes back at the side revisar proposes and is then ordered right.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "comun/ejecutar.h"
#include "fuentes.h"
#include "malla_rejilla.h"

namespace {

const std::string kTerreno = RUVEK_TERRENO_BIN;

std::vector<std::array<double, 3>> Ordenados(std::vector<std::array<double, 3>> v) {
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

// Cells of 1 are too small for the integer centroids: revisar says so and proposes a side, and
// the import of the same file at that side gives its vertices scaled, which revisar then finds
// right. The generator's first line starts with "ply", as a Stanford PLY file's is "ply" alone.
TEST(MallaDeRuvek, SeImportaConElLadoQueProponeRevisar) {
    Carpeta carpeta;
    Rejilla r;
    r.celdasX = 6;
    r.celdasZ = 5;
    r.lado = 1;
    r.altura = [](double x, double z) { return 0.25 * x - 0.5 * z; };
    const std::string fuente = MallaRejilla(r);
    ASSERT_EQ(fuente.rfind("ply ", 0), 0u);
    carpeta.Escribir("uno.ply", fuente);
    const Resultado revisar =
        EjecutarDelProyecto(carpeta, kTerreno, {"revisar", "uno.ply", "-x10"});
    EXPECT_EQ(revisar.estado, 1);
    const std::string propuesta = "ruvek-terreno importar --lado 2)";
    ASSERT_NE(revisar.salida.find(propuesta), std::string::npos) << revisar.salida;
    const Resultado importar = EjecutarDelProyecto(
        carpeta, kTerreno, {"importar", "uno.ply", "-o", "dos.ply", "--lado", "2"});
    ASSERT_EQ(importar.estado, 0) << importar.errores;
    EXPECT_NE(importar.salida.find("formato: malla de texto de ruvek\n"), std::string::npos)
        << importar.salida;
    std::vector<std::array<double, 3>> escalados = VerticesDeLaMalla(fuente);
    for (auto& v : escalados)
        for (double& c : v) c *= 2;
    EXPECT_EQ(Ordenados(VerticesDeLaMalla(*carpeta.Leer("dos.ply"))), Ordenados(escalados));
    EXPECT_EQ(EjecutarDelProyecto(carpeta, kTerreno, {"revisar", "dos.ply", "-x10"}).estado, 0);
}

// What ruvek would stop on, and a triangle beyond the vertex table, are refused in one line; a
// file without the counts' block is no such text and goes to the model library, as before.
TEST(MallaDeRuvek, LoQueRuvekNoCargaSeRechaza) {
    struct Caso {
        const char* nombre;
        std::string texto, error;
    };
    const std::string como = "ruvek-terreno: no se puede leer m.ply como malla de texto de ruvek: ";
    const Caso casos[] = {
        {"más polígonos de los que caben",
         "x\n# Numbers of vertices, normals, polygons\n3 1 50001\n",
         como + "hay 50001 polígonos. Máximo 50000: ruvek se detiene\n"},
        {"un vértice fuera de la tabla",
         "x\n# Numbers of vertices, normals, polygons\n3 1 1\n# Vertices\n0 0 0\n1 0 0\n0 0 "
         "-1\n# Normals\n0 1 0\n# Polygons\n3 0 1 7 0 0\n",
         como + "un triángulo nombra un vértice que no está en su tabla\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Carpeta carpeta;
        carpeta.Escribir("m.ply", c.texto);
        const Resultado r =
            EjecutarDelProyecto(carpeta, kTerreno, {"importar", "m.ply", "-o", "n.ply"});
        EXPECT_EQ(r.estado, 1);
        EXPECT_EQ(r.errores, c.error);
        EXPECT_FALSE(carpeta.Leer("n.ply").has_value());
    }
    Carpeta carpeta;
    carpeta.Escribir("m.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n");
    const Resultado r =
        EjecutarDelProyecto(carpeta, kTerreno, {"importar", "m.ply", "-o", "n.ply"});
    EXPECT_EQ(r.errores, "ruvek-terreno: no se puede leer m.ply: la cabecera PLY no termina "
                         "(falta end_header)\n");
}
