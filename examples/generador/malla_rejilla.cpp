// A small height-field exporter: vertices, normals and polygons of a regular grid.
#include "malla_rejilla.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

std::string Numero(double v) {
    char texto[64];
    std::snprintf(texto, sizeof texto, "%.9g", v == 0 ? 0.0 : v); // never "-0"
    return texto;
}

struct Punto {
    double x, y, z;
};

// The upward unit normal of the plane through a, b, c.
static Punto NormalArriba(Punto a, Punto b, Punto c) {
    double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    Punto n{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    if (n.y < 0) n = {-n.x, -n.y, -n.z};
    double largo = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return {n.x / largo, n.y / largo, n.z / largo};
}

std::string MallaRejilla(const Rejilla& r) {
    const int columnas = r.celdasX + 1;
    std::vector<Punto> puntos;
    for (int k = 0; k <= r.celdasZ; ++k)
        for (int i = 0; i <= r.celdasX; ++i) {
            double x = r.origenX + i * r.lado, z = r.origenZ - k * r.lado;
            puntos.push_back({x, r.altura(x, z), z});
        }
    std::string vertices;
    for (const Punto& p : puntos)
        vertices += Numero(p.x) + " " + Numero(p.y) + " " + Numero(p.z) + "\n";

    std::vector<std::string> normales, poligonos;
    auto triangulo = [&](int a, int b, int c) {
        Punto n = NormalArriba(puntos[a], puntos[b], puntos[c]);
        normales.push_back(Numero(n.x) + " " + Numero(n.y) + " " + Numero(n.z) + "\n");
        poligonos.push_back("3 " + std::to_string(a) + " " + std::to_string(b) + " " +
                            std::to_string(c) + " 0 " + std::to_string(poligonos.size()) + "\n");
    };
    for (int k = 0; k < r.celdasZ; ++k)
        for (int i = 0; i < r.celdasX; ++i) {
            int esquina = k * columnas + i;
            if (r.huecos.count({k, i})) continue;
            if (r.otraDiagonal.count({k, i})) {
                triangulo(esquina, esquina + 1, esquina + columnas + 1);
                triangulo(esquina, esquina + columnas + 1, esquina + columnas);
                continue;
            }
            triangulo(esquina, esquina + 1, esquina + columnas);
            triangulo(esquina + 1, esquina + columnas + 1, esquina + columnas);
        }
    if (r.barajar != 0) {
        uint64_t estado = r.barajar;
        for (std::size_t i = poligonos.size(); i > 1; --i) {
            estado = estado * 6364136223846793005ULL + 1442695040888963407ULL;
            std::swap(poligonos[i - 1], poligonos[(estado >> 33) % i]);
        }
    }
    std::size_t nNormales = r.normales < 0 ? normales.size() : std::size_t(r.normales);
    std::string texto = "ply surface written by generar_malla\n"
                        "# Numbers of vertices, normals, polygons\n" +
                        std::to_string(puntos.size()) + " " + std::to_string(nNormales) + " " +
                        std::to_string(poligonos.size()) + "\n# Vertices\n" + vertices +
                        "# Normals\n";
    for (std::size_t i = 0; i < nNormales && i < normales.size(); ++i) texto += normales[i];
    texto += "# Polygons\n";
    for (const std::string& p : poligonos) texto += p;
    return texto;
}

std::function<double(double, double)> Terreno(const std::string& nombre) {
    if (nombre == "plano") return [](double, double) { return 0.0; };
    if (nombre == "pendiente") return [](double x, double z) { return 0.25 * x - 0.5 * z + 3.0; };
    if (nombre == "relieve")
        return [](double x, double z) {
            return 40.0 * std::sin(x / 90.0) * std::cos(z / 70.0) + 12.0 * std::sin((x + z) / 23.0);
        };
    throw std::invalid_argument("terreno desconocido: " + nombre);
}
