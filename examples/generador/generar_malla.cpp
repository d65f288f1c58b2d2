// Writes a height-field mesh file to standard output.
//
//   generar_malla CELDAS_X CELDAS_Z [plano|pendiente|relieve] [LADO] [SEMILLA]
//
// LADO is the cell side (10 unless given); a non-zero SEMILLA shuffles the polygon lines.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "malla_rejilla.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "uso: %s CELDAS_X CELDAS_Z [plano|pendiente|relieve] [LADO] [SEMILLA]\n",
                     argv[0]);
        return 2;
    }
    try {
        Rejilla rejilla;
        rejilla.celdasX = std::atoi(argv[1]);
        rejilla.celdasZ = std::atoi(argv[2]);
        rejilla.altura = Terreno(argc > 3 ? argv[3] : "relieve");
        if (argc > 4) rejilla.lado = std::atof(argv[4]);
        if (argc > 5) rejilla.barajar = static_cast<unsigned>(std::strtoul(argv[5], nullptr, 10));
        std::string texto = MallaRejilla(rejilla);
        std::fwrite(texto.data(), 1, texto.size(), stdout);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    return 0;
}
