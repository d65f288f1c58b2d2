// One pass over the mesh that converts every number once.
#include "suelo.h"

#include <cstring>

#include "console/lector_texto.h"

uint64_t LeerUnaVez(ArchivoTexto* archivo) {
    Rebobinar(archivo);
    uint64_t numeros = 0;
    bool enteros = false;
    float real;
    uint32_t entero;
    char trozo[256];
    while (!FinDeTexto(archivo)) {
        if (enteros ? LeerSinSigno(archivo, &entero) : LeerReal(archivo, &real)) {
            ++numeros;
            continue;
        }
        int n = LeerTrozo(archivo, trozo, 254);
        if (n >= 10 && std::memcmp(trozo, "# Polygons", 10) == 0) enteros = true;
    }
    return numeros;
}
