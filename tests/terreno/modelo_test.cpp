// ruvek-terreno importar, black box: model files read through the Open Asset Import Library
// (OBJ, PLY, glTF, GLB, FBX, 3DS, Collada, HMP) round-trip through ruvek to their own heights.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "comun/ejecutar.h"
#include "fuentes.h"
#include "malla_rejilla.h"

namespace {

const std::string kTerreno = RUVEK_TERRENO_BIN;

struct Fuente {
    std::string nombre;
    Rejilla rejilla;
    FormaObj forma;
    std::string exportar; // the library's exporter id, or empty for the OBJ itself
    std::string extension;
    // The file's coordinates are the grid's times this: FBX counts in centimetres (the
    // library's exporter writes a UnitScaleFactor of 1), which the import brings to metres.
    double unidades = 1;
};

TEST(Importar, CadaFormatoDeModeloVuelveConSusAlturas) {
    const Fuente fuentes[] = {
        {"OBJ, Y arriba, triángulos", Relieve(9, 9, 10), {}, "", "obj"},
        {"OBJ, Y arriba, otra diagonal, barajado",
         Relieve(8, 6, 4, -12, 20),
         {false, true, false, 7},
         "",
         "obj"},
        {"OBJ, Z arriba, cuadros", Relieve(7, 7, 25, 100, -50), {true, false, true, 0}, "", "obj"},
        {"OBJ, Z arriba, otra diagonal", Relieve(6, 6, 10), {true, true, false, 3}, "", "obj"},
        {"PLY binario", Relieve(6, 5, 10), {}, "plyb", "ply"},
        {"PLY texto", Relieve(6, 6, 10), {true, false, false, 0}, "ply", "ply"},
        {"glTF", Relieve(6, 6, 10), {}, "gltf2", "gltf"},
        {"GLB", Relieve(6, 6, 10), {false, true, false, 0}, "glb2", "glb"},
        {"FBX", Relieve(6, 6, 10), {}, "fbxa", "fbx", 100},
        {"3DS", Relieve(6, 6, 10), {}, "3ds", "3ds"},
        {"Collada", Relieve(6, 6, 10), {true, false, false, 0}, "collada", "dae"},
    };
    for (const Fuente& f : fuentes) {
        SCOPED_TRACE(f.nombre);
        Carpeta carpeta;
        carpeta.Escribir("fuente.obj", ObjDe(Escalada(f.rejilla, f.unidades), f.forma));
        std::string archivo = "fuente.obj";
        if (!f.exportar.empty()) {
            archivo = "terreno." + f.extension;
            ASSERT_TRUE(Exportar(carpeta, "fuente.obj", archivo, f.exportar));
        }
        IdaYVuelta(carpeta, archivo, f.rejilla);
        // The summary names the units where the format has them.
        const std::map<std::string, std::string> unidades = {
            {"gltf", "unidades: metros (glTF)\n"},
            {"glb", "unidades: metros (glTF)\n"},
            {"fbx", "unidades: FBX en unidades de 1 cm (UnitScaleFactor), por 0.01 a metros\n"},
            {"dae", "unidades: metros (Collada, su <unit> aplicada)\n"}};
        const std::string resumen =
            EjecutarDelProyecto(carpeta, kTerreno, {"importar", archivo, "-o", "m.ply"}).salida;
        const auto u = unidades.find(f.extension);
        if (u != unidades.end())
            EXPECT_NE(resumen.find(u->second), std::string::npos) << resumen;
        else
            EXPECT_EQ(resumen.find("unidades:"), std::string::npos) << resumen;
    }
}

// A 3D GameStudio terrain winds its quads clockwise seen from above, but its normals point
// up: the normals are followed, and the terrain is not imported upside down.
TEST(Importar, UnHmpSigueASusNormales) {
    Carpeta carpeta;
    const Rejilla r = EscribirHmp7(carpeta, "t.hmp", Relieve(7, 5, 10));
    IdaYVuelta(carpeta, "t.hmp", r);
    const std::string resumen =
        EjecutarDelProyecto(carpeta, kTerreno, {"importar", "t.hmp", "-o", "m.ply"}).salida;
    EXPECT_NE(resumen.find("ejes: Z arriba"), std::string::npos) << resumen;
}

// A glTF whose buffer lies in the folder above: refused, and read with --leer-fuera.
TEST(Importar, ArchivosFueraDeLaCarpetaConPermiso) {
    const Rejilla r = Relieve(6, 6, 10);
    Carpeta carpeta;
    carpeta.Escribir("fuente.obj", ObjDe(r, {}));
    ASSERT_TRUE(Exportar(carpeta, "fuente.obj", "t.gltf", "gltf2"));
    std::string gltf = carpeta.Leer("t.gltf").value_or("");
    const std::size_t uri = gltf.find("\"t.bin\"");
    ASSERT_NE(uri, std::string::npos) << gltf;
    std::filesystem::create_directory(carpeta.Ruta() + "/sub");
    carpeta.Escribir("sub/t.gltf", gltf.replace(uri, 7, "\"../t.bin\""));
    Resultado rechazo =
        EjecutarDelProyecto(carpeta, kTerreno, {"importar", "sub/t.gltf", "-o", "m.ply"});
    EXPECT_EQ(rechazo.estado, 1);
    EXPECT_NE(rechazo.errores.find("fuera de la carpeta del modelo, y no se lee (--leer-fuera "
                                   "lo permite)"),
              std::string::npos)
        << rechazo.errores;
    IdaYVuelta(carpeta, "sub/t.gltf", r, {"--leer-fuera"});
}

} // namespace
