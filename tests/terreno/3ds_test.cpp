// ruvek-terreno importar, black box: 3D Studio files, read by the project's own reader, come in
// at the scene's size however the modeller scaled their objects.
#include <gtest/gtest.h>

#include <string>

#include "comun/ejecutar.h"
#include "fuentes.h"
#include "malla_rejilla.h"

namespace {

const std::string kTerreno = RUVEK_TERRENO_BIN;

// A 3DS scene whose object is scaled by 2, as a modeller writes it (the vertices in world
// space, the matrix beside them), comes in at the scene's size, the mesh the same scene gives
// as glTF. (The model library undid the matrix and came in at half.)
TEST(Importar, UnTresDeEscaladoTieneElTamanoDeLaEscena) {
    const Rejilla r = Relieve(6, 6, 10);
    Carpeta carpeta;
    Escribir3ds(carpeta, "escena.3ds", r, 2);
    IdaYVuelta(carpeta, "escena.3ds", Escalada(r, 2));
    EXPECT_EQ(carpeta.Leer("malla.ply"), [&] {
        Carpeta otra;
        otra.Escribir("fuente.obj", ObjDe(Escalada(r, 2), {true, false, false, 0}));
        EXPECT_TRUE(Exportar(otra, "fuente.obj", "escena.gltf", "gltf2"));
        IdaYVuelta(otra, "escena.gltf", Escalada(r, 2));
        return otra.Leer("malla.ply");
    }());
}

// An object scaled in the scene as 3ds Max writes it: its vertices and matrix at its own size,
// its node's first scale key 2 about a pivot: it comes in at the scene's size, as the same
// scene does as glTF.
TEST(Importar, UnTresDeConNodoEscaladoTieneElTamanoDeLaEscena) {
    const Rejilla r = Relieve(6, 6, 10);
    Carpeta carpeta;
    Escribir3ds(carpeta, "escena.3ds", r, 1, 2, 0);
    IdaYVuelta(carpeta, "escena.3ds", Escalada(r, 2));
    // About a pivot at the grid's corner (30, -30) the ground moves by it too: (x - 30) * 2.
    Escribir3ds(carpeta, "pivote.3ds", r, 1, 2, 30);
    const Resultado resumen =
        EjecutarDelProyecto(carpeta, kTerreno, {"importar", "pivote.3ds", "-o", "p.ply"});
    ASSERT_EQ(resumen.estado, 0) << resumen.errores;
    EXPECT_NE(resumen.salida.find("extensión: X de -60 a 60"), std::string::npos) << resumen.salida;
}

} // namespace
