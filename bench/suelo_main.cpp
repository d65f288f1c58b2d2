// The floor as a whole process: reads a mesh file and converts every number in it with strtof.
//
//   suelo_malla MALLA
#include <cstdio>

#include "suelo.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s MALLA\n", argv[0]);
        return 2;
    }
    double suma = 0;
    unsigned long long numeros = PasadaStrtof(LeerArchivo(argv[1]), &suma);
    std::printf("%llu numbers, sum %g\n", numeros, suma);
    return 0;
}
