// The mesh text of a lattice: counts, vertices, normals and polygons, every number round-trip
// exact.
#include "comun/malla_texto.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "comun/error.h"

namespace {

// Nine significant digits: the float reads back as the same float.
void Anadir(std::string& texto, float valor) {
    texto += Cifra(valor);
}

void AnadirTerna(std::string& texto, float x, float y, float z) {
    Anadir(texto, x);
    texto += ' ';
    Anadir(texto, y);
    texto += ' ';
    Anadir(texto, z);
    texto += '\n';
}

struct Vertice3 {
    float x, y, z;
};

// The upward unit normal of the plane through a, b, c, worked out from the floats the tool
// will read; rounded to float once, at the end.
Vertice3 NormalArriba(Vertice3 a, Vertice3 b, Vertice3 c) {
    double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
    double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    if (ny < 0) nx = -nx, ny = -ny, nz = -nz;
    double largo = std::sqrt(nx * nx + ny * ny + nz * nz);
    return {float(nx / largo), float(ny / largo), float(nz / largo)};
}

} // namespace

std::string TextoDeMalla(const Reticula& r) {
    const int columnas = r.Columnas();
    std::vector<Vertice3> v;
    v.reserve(std::size_t(columnas) * (r.celdasZ + 1));
    for (int k = 0; k <= r.celdasZ; ++k)
        for (int i = 0; i < columnas; ++i)
            v.push_back({float(r.X(i)), float(r.Altura(i, k)), float(r.Z(k))});
    const std::size_t triangulos = 2 * std::size_t(r.celdasX) * r.celdasZ;

    std::string texto = "ruvek-terreno importar\n# Numbers of vertices, normals, polygons\n";
    texto += std::to_string(v.size()) + " " + std::to_string(triangulos) + " " +
             std::to_string(triangulos) + "\n# Vertices\n";
    for (const Vertice3& p : v) AnadirTerna(texto, p.x, p.y, p.z);

    std::string poligonos = "# Polygons\n";
    texto += "# Normals\n";
    std::size_t n = 0;
    auto triangulo = [&](int a, int b, int c) {
        Vertice3 normal = NormalArriba(v[a], v[b], v[c]);
        AnadirTerna(texto, normal.x, normal.y, normal.z);
        poligonos += "3 " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) +
                     " 0 " + std::to_string(n++) + "\n";
    };
    for (int k = 0; k < r.celdasZ; ++k)
        for (int i = 0; i < r.celdasX; ++i) {
            int esquina = k * columnas + i;
            triangulo(esquina, esquina + 1, esquina + columnas);
            triangulo(esquina + 1, esquina + columnas + 1, esquina + columnas);
        }
    return texto + poligonos;
}
