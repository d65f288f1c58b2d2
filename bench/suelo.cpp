// One strtof pass over the mesh text, the same as the shared floor program's.
#include "suelo.h"

#include <cstdio>
#include <cstdlib>

// The shared floor's buffer: large enough for any mesh the tables hold, untouched beyond it.
static char buffer[64 << 20];

uint64_t PasadaStrtof(const char* nombre, double* suma) {
    FILE* archivo = std::fopen(nombre, "rb");
    if (archivo == nullptr) return 0;
    std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, archivo);
    std::fclose(archivo);
    buffer[n] = 0;
    uint64_t numeros = 0;
    for (char *p = buffer, *fin = buffer + n; p < fin;) {
        char c = *p;
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
            char* q;
            float valor = std::strtof(p, &q);
            if (q == p) {
                ++p;
                continue;
            }
            *suma += valor;
            ++numeros;
            p = q;
        } else {
            ++p;
        }
    }
    return numeros;
}
