// The floor as a whole process: reads a mesh file once, converting every number.
//
//   suelo MALLA
#include <cstdio>

#include "console/lector_texto.h"
#include "suelo.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s MALLA\n", argv[0]);
        return 2;
    }
    ArchivoTexto* archivo = AbrirLectura(argv[1]);
    if (archivo == nullptr) return 1;
    std::printf("%llu\n", static_cast<unsigned long long>(LeerUnaVez(archivo)));
    CerrarLectura(archivo);
    return 0;
}
