// Writes a height-field mesh file to standard output.
//
//   generar_malla CELDAS_X CELDAS_Z [plano|pendiente|relieve] [LADO] [SEMILLA] [FILA,COLUMNA...]
//
// LADO is the cell side (10 unless given); a non-zero SEMILLA shuffles the polygon lines; each
// FILA,COLUMNA after it is a cell split along the other diagonal, a fault on purpose for the
// checks of the grid order.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "malla_rejilla.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "uso: %s CELDAS_X CELDAS_Z [plano|pendiente|relieve] [LADO] [SEMILLA] "
                     "[FILA,COLUMNA...]\n",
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
        for (int i = 6; i < argc; ++i) {
            int fila = 0, columna = 0;
            if (std::sscanf(argv[i], "%d,%d", &fila, &columna) != 2) {
                std::fprintf(stderr, "celda no válida: %s (FILA,COLUMNA)\n", argv[i]);
                return 2;
            }
            rejilla.otraDiagonal.insert({fila, columna});
        }
        std::string texto = MallaRejilla(rejilla);
        std::fwrite(texto.data(), 1, texto.size(), stdout);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    return 0;
}
