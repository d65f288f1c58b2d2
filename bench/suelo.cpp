// One strtof pass over the mesh text.
#include "suelo.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

std::string LeerArchivo(const char* nombre) {
    std::ifstream entrada(nombre, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>());
}

uint64_t PasadaStrtof(const std::string& texto, double* suma) {
    uint64_t numeros = 0;
    const char* p = texto.c_str();
    while (*p != '\0') {
        char* fin;
        float valor = std::strtof(p, &fin);
        if (fin == p) {
            ++p;
            continue;
        }
        *suma += valor;
        ++numeros;
        p = fin;
    }
    return numeros;
}
