// ruvek-terreno importar, black box: Radiance HDR heightmaps, whose pixels the project's own
// decoder reads, a file cut short included.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "comun/ejecutar.h"

namespace {

const std::string kTerreno = RUVEK_TERRENO_BIN;

// An HDR whose unpacked pixels stop short reads as the same file with black pixels for the
// missing ones, on every stb version: its decoder leaves a pixel past the data's end unset.
TEST(Importar, UnHdrCortoSigueConNegro) {
    std::string corto = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 6 +X 3\n";
    for (int p = 0; p < 7; ++p) // 7 of the 18 pixels, red mantissas of 40..220, exponent 129
        corto += {char(40 + 30 * p), char(1), char(2), char(129)};
    Resultado esperado, obtenido;
    for (const bool completo : {true, false}) {
        Carpeta carpeta;
        carpeta.Escribir("h.hdr", completo ? corto + std::string(4 * 11, '\0') : corto);
        Resultado& r = completo ? esperado : obtenido;
        r = EjecutarDelProyecto(carpeta, kTerreno,
                                {"importar", "h.hdr", "--altura", "50", "-o", "m.ply"});
        r.salida += carpeta.Leer("m.ply").value_or("(no mesh)");
    }
    EXPECT_EQ(esperado.estado, 0) << esperado.errores;
    EXPECT_EQ(obtenido.estado, esperado.estado) << obtenido.errores;
    EXPECT_EQ(obtenido.salida, esperado.salida);
    // The heights are the red samples, mantissa times 2^(129 - 136), the largest at 50; the
    // mesh's vertices run from the picture's bottom row up.
    std::istringstream vertices(esperado.salida.substr(esperado.salida.find("# Vertices\n") + 11));
    for (int v = 0; v < 18; ++v) {
        double x = 0, y = -1, z = 0;
        vertices >> x >> y >> z;
        const int p = (5 - v / 3) * 3 + v % 3;
        EXPECT_NEAR(y, p < 7 ? (40 + 30 * p) / 220.0 * 50 : 0, 1e-5) << "pixel " << p;
    }
}

} // namespace
