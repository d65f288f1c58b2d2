// Number texts of the companion's messages.
#include "comun/error.h"

#include <cmath>
#include <cstdio>

// Makes numbers, points and whole messages fit to print on one line.
std::string Cifra(double valor) {
    if (std::isnan(valor)) return "nan";
    char texto[40];
    std::snprintf(texto, sizeof texto, "%.9g", valor == 0 ? 0.0 : valor);
    return texto;
}

std::string Coordenadas(double x, double y, double z) {
    return "(" + Cifra(x) + ", " + Cifra(y) + ", " + Cifra(z) + ")";
}

std::string UnaLinea(std::string mensaje) {
    // Compared as unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters.
    for (char& c : mensaje)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return mensaje;
}
