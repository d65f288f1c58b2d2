// A small height-field exporter for the test meshes.
#include "mallas.h"

#include <cmath>
#include <cstdio>

// Builds the text of a mesh file from a Rejilla: a header with the counts, then vertices, normals
// and triangles. The vertex loop fixes the numbering that indice repeats for the triangles, so
// both must change together. Numero writes every coordinate with six decimals and turns a negative
// zero, which the cross product yields even on flat ground, into a plain one.
static std::string Numero(double v) {
    char texto[64];
    std::snprintf(texto, sizeof texto, "%.6f", v == 0 ? 0.0 : v);  // never "-0.000000"
    return texto;
}

std::string MallaRejilla(const Rejilla& r) {
    const int columnas = r.celdasX + 1;
    // With 2 x 2 cells there are 3 columns, so column 1 of row 2 is vertex 7.
    auto indice = [&](int i, int k) { return k * columnas + i; };  // column i, row k
    auto x = [&](int i) { return i * r.lado; };
    auto z = [&](int k) { return -k * r.lado; };

    std::string vertices, normales, poligonos;
    int nVertices = 0, nTriangulos = 0;
    for (int k = 0; k <= r.celdasZ; ++k)
        for (int i = 0; i <= r.celdasX; ++i, ++nVertices)
            vertices += Numero(x(i)) + " " + Numero(r.altura(x(i), z(k))) + " " + Numero(z(k)) + "\n";

    // Takes each corner twice, as vertex number and as position; the two must name the same point,
    // or the normal will not fit the triangle.
    auto triangulo = [&](int a, int b, int c, double ax, double az, double bx, double bz,
                         double cx, double cz) {
        double ay = r.altura(ax, az), by = r.altura(bx, bz), cy = r.altura(cx, cz);
        // The upward normal of the plane through the three points.
        double ux = bx - ax, uy = by - ay, uz = bz - az, vx = cx - ax, vy = cy - ay, vz = cz - az;
        double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        if (ny < 0) nx = -nx, ny = -ny, nz = -nz;
        double largo = std::sqrt(nx * nx + ny * ny + nz * nz);
        normales += Numero(nx / largo) + " " + Numero(ny / largo) + " " + Numero(nz / largo) + "\n";
        poligonos += "3 " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) +
                     " 0 " + std::to_string(nTriangulos) + "\n";
        ++nTriangulos;
    };
    for (int k = 0; k < r.celdasZ; ++k)
        for (int i = 0; i < r.celdasX; ++i) {
            // The first cell of a 2 x 2 grid gives 0 1 3 and then 1 4 3.
            triangulo(indice(i, k), indice(i + 1, k), indice(i, k + 1), x(i), z(k), x(i + 1), z(k),
                      x(i), z(k + 1));
            triangulo(indice(i + 1, k), indice(i + 1, k + 1), indice(i, k + 1), x(i + 1), z(k),
                      x(i + 1), z(k + 1), x(i), z(k + 1));
        }
    int nNormales = r.normales < 0 ? nTriangulos : r.normales;
    std::string recortadas;
    // Keeps the first nNormales lines, or all when there are fewer. The header still states the
    // number asked for, and triangles keep naming their own normal even when it was cut.
    for (std::size_t p = 0, n = 0; n < std::size_t(nNormales) && p < normales.size(); ++n) {
        std::size_t fin = normales.find('\n', p) + 1;
        recortadas += normales.substr(p, fin - p);
        p = fin;
    }
    return "ply test surface\n# Numbers of vertices, normals, polygons\n" +
           std::to_string(nVertices) + " " + std::to_string(nNormales) + " " +
           std::to_string(nTriangulos) + "\n# Vertices\n" + vertices + "# Normals\n" + recortadas +
           "# Polygons\n" + poligonos;
}
