// Number texts of the companion's messages.
#include "comun/error.h"

#include <cstdio>

std::string Cifra(double valor) {
    char texto[40];
    std::snprintf(texto, sizeof texto, "%.9g", valor == 0 ? 0.0 : valor);
    return texto;
}

std::string Coordenadas(double x, double y, double z) {
    return "(" + Cifra(x) + ", " + Cifra(y) + ", " + Cifra(z) + ")";
}
