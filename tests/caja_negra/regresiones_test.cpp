// Every fault found so far, as a small repro: each folder of tests/regresiones holds a mesh, the
// arguments of the run, and the exact console bytes, exit status and output file it must give.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "comun/ejecutar.h"

namespace {

// Replays the case folders in name order: each mesh is copied into a new Carpeta, the program runs
// there with the words of argumentos, and its console, status and remaining files are compared
// with what the case folder holds.
std::vector<std::string> Palabras(const std::string& linea) {
    std::istringstream texto(linea);
    std::vector<std::string> palabras;
    for (std::string p; texto >> p;) palabras.push_back(p);
    return palabras;
}

std::vector<std::filesystem::path> Casos() {
    std::vector<std::filesystem::path> casos;
    for (const auto& e : std::filesystem::directory_iterator(RUVEK_REGRESIONES))
        if (e.is_directory()) casos.push_back(e.path());
    // directory_iterator promises no order; sorting makes the cases run, and their failures
    // appear, in the same order each time.
    std::sort(casos.begin(), casos.end());
    return casos;
}

TEST(Regresiones, CadaCasoDaSusBytes) {
    const std::vector<std::filesystem::path> casos = Casos();
    // Without this, a folder with no cases would skip the loop and pass.
    ASSERT_FALSE(casos.empty());
    for (const std::filesystem::path& caso : casos) {
        SCOPED_TRACE(caso.filename().string());
        auto leer = [&](const char* nombre) { return Carpeta::LeerDe((caso / nombre).string()); };
        const std::string malla = leer("malla.ply");
        Carpeta carpeta;
        carpeta.Escribir("malla.ply", malla);
        Resultado r = Ejecutar(carpeta, Palabras(leer("argumentos")));

        EXPECT_EQ(r.salida, leer("consola"));
        // estado is compared as text with its line end: a status of 0 matches "0\n", not "0".
        EXPECT_EQ(std::to_string(r.estado) + "\n", leer("estado"));
        EXPECT_EQ(carpeta.Leer("malla.ply"), malla) << "the input changed";
        // The presence of salida.c is itself an expectation: in a case without it, the run must
        // leave nothing beside the mesh.
        const bool haySalida = std::filesystem::exists(caso / "salida.c");
        const std::vector<std::string> archivos =
            haySalida ? std::vector<std::string>{"malla.ply", "salida.c"}
                      : std::vector<std::string>{"malla.ply"};
        EXPECT_EQ(carpeta.Archivos(), archivos);
        if (haySalida) {
            EXPECT_EQ(carpeta.Leer("salida.c"), leer("salida.c"));
        }
    }
}

} // namespace
