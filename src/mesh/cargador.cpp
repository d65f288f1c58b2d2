// The counts, vertices, normals and polygons blocks of the mesh file, read leniently.
#include "mesh/cargador.h"

#include <cstring>

#include "console/numeros/lector_texto.h"
#include "tables/tablas.h"

// Whatever follows a marker on its line, and whatever follows a polygon's sixth number, is
// skipped as one piece of at most this many characters.
constexpr int kRestoDeLinea = 254;

// Reads the text in pieces of the marker's length, each starting where the one before
// stopped: the marker is found at the start of a line, or at a multiple of its length along a
// long one. Then skips the rest of the marker's line.
static bool BuscarMarca(const char* marca) {
    Rebobinar(pEntrada);
    if (!BuscarTrozo(pEntrada, marca, static_cast<int>(std::strlen(marca)))) return false;
    SaltarTrozo(pEntrada, kRestoDeLinea);
    return true;
}

bool BuscarContadores() {
    if (!BuscarMarca("# Numbers of")) return false;
    LeerSinSigno(pEntrada, &nVertices);
    LeerSinSigno(pEntrada, &nNormales);
    LeerSinSigno(pEntrada, &nPoligonos);
    return true;
}

// n entries of three reals, x, y and z, into a table of vertices or of normals.
template <class Terna> static void LeerTernas(Terna* tabla, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        float* const destinos[] = {&tabla[i].x, &tabla[i].y, &tabla[i].z};
        LeerReales(pEntrada, destinos, 3);
    }
}

bool CargarVertices() {
    if (!BuscarMarca("# Vertices")) return false;
    LeerTernas(aVertices, nVertices);
    return true;
}

bool CargarNormales() {
    if (!BuscarMarca("# Normals")) return false;
    LeerTernas(aNormales, nNormales);
    return true;
}

bool CargarPoligonos() {
    if (!BuscarMarca("# Polygons")) return false;
    for (uint32_t i = 0; i < nPoligonos; ++i) {
        Poligono& p = aPoligonos[i];
        // The first and the fifth are read and dropped.
        uint32_t* const destinos[] = {nullptr,     &p.vertice0, &p.vertice1,
                                      &p.vertice2, nullptr,     &p.normal};
        LeerSinSignos(pEntrada, destinos, 6);
        SaltarTrozo(pEntrada, kRestoDeLinea);
    }
    return true;
}
