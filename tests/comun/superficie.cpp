// The grid's surface and the tolerance of heights read back from the generated file.
#include "comun/superficie.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// The mesh's own surface: the vertex heights as the tool reads them (32-bit floats), and the
// plane through the three vertices of the triangle under the point, as the cell is split.
double AlturaDeLaMalla(const Rejilla& r, double x, double z) {
    int q = std::min(int(std::floor((x - r.origenX) / r.lado)), r.celdasX - 1);
    int k = std::min(int(std::floor((r.origenZ - z) / r.lado)), r.celdasZ - 1);
    auto vertice = [&](int i, int j, double& vx, double& vy, double& vz) {
        vx = float(r.origenX + i * r.lado);
        vz = float(r.origenZ - j * r.lado);
        char texto[64];
        std::snprintf(texto, sizeof texto, "%.9g",
                      r.altura(r.origenX + i * r.lado, r.origenZ - j * r.lado));
        vy = std::strtof(texto, nullptr);
    };
    double u = (x - (r.origenX + q * r.lado)) / r.lado, v = ((r.origenZ - k * r.lado) - z) / r.lado;
    double ax, ay, az, bx, by, bz, cx, cy, cz;
    if (r.otraDiagonal.count({k, q})) {
        vertice(q, k, ax, ay, az);
        vertice(q + 1, k + 1, bx, by, bz);
        if (u >= v)
            vertice(q + 1, k, cx, cy, cz);
        else
            vertice(q, k + 1, cx, cy, cz);
    } else if (u + v <= 1) {
        vertice(q, k, ax, ay, az);
        vertice(q + 1, k, bx, by, bz);
        vertice(q, k + 1, cx, cy, cz);
    } else {
        vertice(q + 1, k, ax, ay, az);
        vertice(q + 1, k + 1, bx, by, bz);
        vertice(q, k + 1, cx, cy, cz);
    }
    // Barycentric interpolation in the X-Z projection.
    double det = (bx - ax) * (cz - az) - (cx - ax) * (bz - az);
    double s = ((x - ax) * (cz - az) - (cx - ax) * (z - az)) / det;
    double t = ((bx - ax) * (z - az) - (x - ax) * (bz - az)) / det;
    return ay + s * (by - ay) + t * (cy - ay);
}

// What 32-bit planes printed with six decimals can promise. Each coefficient of the file is off
// by up to half a unit of its sixth decimal (5e-7) on top of its float rounding (2^-24 of a
// value of at most 1 for A, B, C; D is of the size of the coordinates), and the game's float
// arithmetic adds a few roundings of 2^-24 of the terms it sums. The height
// y = -(A·x + C·z + D) / B therefore moves by at most (5e-7 + 4·2^-24)·(|x| + |z| + |y| + 1) / |B|.
// The upward unit normals of these terrains (slopes below 1.1) have B above 0.5. The
// tolerance is twice that bound.
static constexpr double kBMinimo = 0.5;

double Tolerancia(double x, double y, double z) {
    const double decimal = 5e-7, flotante = std::ldexp(1.0, -24);
    return 2.0 * (decimal + 4 * flotante) * (std::fabs(x) + std::fabs(z) + std::fabs(y) + 1.0) /
           kBMinimo;
}

std::vector<float> CoeficientesDe(const std::string& texto) {
    std::vector<float> valores;
    std::size_t inicio = texto.find("= {");
    if (inicio == std::string::npos) return valores;
    const char* p = texto.c_str() + inicio + 3;
    for (;;) {
        while (*p == ' ' || *p == ',' || *p == '\r' || *p == '\n') ++p;
        char* fin = nullptr;
        float v = std::strtof(p, &fin);
        if (fin == p) break;
        valores.push_back(v);
        p = fin;
    }
    return valores;
}
