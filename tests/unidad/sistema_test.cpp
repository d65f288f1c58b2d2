// The output file's life over an existing file: what a run stopped before the close would leave,
// and what the close leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "comun/temporal.h"
#include "console/sistema/sistema.h"

namespace {

std::string Contenido(const std::string& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    std::ostringstream texto;
    texto << archivo.rdbuf();
    return texto.str();
}

void Poner(const std::string& ruta, const std::string& contenido) {
    std::ofstream(ruta, std::ios::binary) << contenido;
}

// Before the close the file holds the bytes written and, where any of the old text is left
// behind them, a line "#error" that makes a C compiler refuse it. After it, the bytes written
// alone.
TEST(CrearParaEscribir, ElTextoViejoNoQueda) {
    const std::string nuevo = "/* nuevo */\r\nfloat a[1] = { 1.0 };\r\n";
    const std::string viejos[] = {"", "x", std::string(30, 'y'), std::string(nuevo.size(), 'z'),
                                  std::string(3 * 4096 + 7, '7') + "}; \r\n"};
    for (const std::string& viejo : viejos) {
        const std::string ruta = ArchivoTemporalNuevo("ruvek-salida");
        Poner(ruta, viejo);
        const int archivo = CrearParaEscribir(ruta.c_str());
        ASSERT_GE(archivo, 0);
        ASSERT_EQ(EscribirBytes(archivo, nuevo.data(), nuevo.size()), long(nuevo.size()));
        const std::string aMedias = Contenido(ruta);
        EXPECT_EQ(aMedias.substr(0, nuevo.size()), nuevo) << viejo.size();
        // The old texts are of characters that neither the new one nor a mark holds.
        const std::string resto = aMedias.substr(std::min(aMedias.size(), nuevo.size()));
        if (resto.find_first_of("xyz7") != std::string::npos) {
            EXPECT_NE(resto.find("\n#error "), std::string::npos) << viejo.size();
        }
        EXPECT_TRUE(CerrarEscrito(archivo));
        EXPECT_EQ(Contenido(ruta), nuevo) << viejo.size();
        std::remove(ruta.c_str());
    }
}

} // namespace
