// Radix sorting of reals and hashing of positions: the import's share of a large source's
// time was mostly std::sort and tree inserts.
#include "comun/ordenacion.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The bits of v as an unsigned number that orders as v does: negative values have every bit
// flipped, positive ones only the sign.
uint64_t Clave(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return (b >> 63) != 0 ? ~b : b | (uint64_t(1) << 63);
}

double DeClave(uint64_t c) {
    const uint64_t b = (c >> 63) != 0 ? c & ~(uint64_t(1) << 63) : ~c;
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

uint64_t Mezcla(uint64_t x, uint64_t y, uint64_t z) {
    uint64_t h =
        (x * 0x9E3779B97F4A7C15ULL) ^ (y * 0xC2B2AE3D27D4EB4FULL) ^ (z * 0x165667B19E3779F9ULL);
    return h ^ (h >> 29);
}

uint64_t Bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return v == 0 ? 0 : b; // -0 and 0 are one position
}

uint64_t Hash(const Punto& p) {
    return Mezcla(Bits(p.x), Bits(p.y), Bits(p.z));
}

std::size_t PotenciaPara(std::size_t elementos) {
    std::size_t tamano = 16;
    while (tamano < 2 * elementos) tamano *= 2;
    return tamano;
}

} // namespace

void OrdenarReales(std::vector<double>& valores) {
    const std::size_t n = valores.size();
    // Below some thousands of values the four passes over 65536 counters cost more than a
    // comparison sort (-0 and 0 then in either order, which no caller tells apart).
    if (n < (1 << 14)) {
        std::sort(valores.begin(), valores.end());
        return;
    }
    std::vector<uint64_t> a(n), b(n);
    for (std::size_t i = 0; i < n; ++i) a[i] = Clave(valores[i]);
    std::vector<std::size_t> cuenta(1 << 16);
    for (int pasada = 0; pasada < 4; ++pasada) {
        const int desplazamiento = 16 * pasada;
        std::fill(cuenta.begin(), cuenta.end(), 0);
        for (uint64_t c : a) ++cuenta[(c >> desplazamiento) & 0xFFFF];
        std::size_t total = 0;
        for (std::size_t& c : cuenta) {
            const std::size_t antes = c;
            c = total;
            total += antes;
        }
        for (uint64_t c : a) b[cuenta[(c >> desplazamiento) & 0xFFFF]++] = c;
        a.swap(b);
    }
    for (std::size_t i = 0; i < n; ++i) valores[i] = DeClave(a[i]);
}

// The table starts small and doubles as the distinct positions come: a source whose corners
// repeat each position six times needs a sixth of the table, and a table that fits the caches
// is most of the speed.
TablaDePosiciones::TablaDePosiciones(std::size_t posiciones)
    : tabla_(PotenciaPara(std::min<std::size_t>(posiciones, 1 << 12)), UINT32_MAX) {}

void TablaDePosiciones::Crecer(const std::vector<Punto>& puntos) {
    std::vector<uint32_t> mayor(2 * tabla_.size(), UINT32_MAX);
    const std::size_t mascara = mayor.size() - 1;
    for (uint32_t p = 0; p < puntos.size(); ++p) {
        std::size_t i = Hash(puntos[p]) & mascara;
        while (mayor[i] != UINT32_MAX) i = (i + 1) & mascara;
        mayor[i] = p;
    }
    tabla_.swap(mayor);
}

uint32_t TablaDePosiciones::Indice(const Punto& p, std::vector<Punto>& puntos) {
    if (2 * puntos.size() >= tabla_.size()) Crecer(puntos);
    const uint64_t x = Bits(p.x), y = Bits(p.y), z = Bits(p.z);
    const std::size_t mascara = tabla_.size() - 1;
    for (std::size_t i = Mezcla(x, y, z) & mascara;; i = (i + 1) & mascara) {
        if (tabla_[i] == UINT32_MAX) {
            tabla_[i] = uint32_t(puntos.size());
            puntos.push_back(p);
            return tabla_[i];
        }
        const Punto& q = puntos[tabla_[i]];
        if (Bits(q.x) == x && Bits(q.y) == y && Bits(q.z) == z) return tabla_[i];
    }
}

std::size_t Distintos(const std::vector<std::array<int64_t, 3>>& triples) {
    std::vector<uint32_t> tabla(PotenciaPara(triples.size()), UINT32_MAX);
    const std::size_t mascara = tabla.size() - 1;
    std::size_t distintos = 0;
    for (uint32_t t = 0; t < triples.size(); ++t) {
        const auto& [x, y, z] = triples[t];
        for (std::size_t i = Mezcla(uint64_t(x), uint64_t(y), uint64_t(z)) & mascara;;
             i = (i + 1) & mascara) {
            if (tabla[i] == UINT32_MAX) {
                tabla[i] = t;
                ++distintos;
                break;
            }
            if (triples[tabla[i]] == triples[t]) break;
        }
    }
    return distintos;
}

std::vector<double> Agrupar(std::vector<double> valores, double eps) {
    OrdenarReales(valores);
    std::vector<double> medias;
    double suma = 0;
    int n = 0;
    for (std::size_t i = 0; i < valores.size(); ++i) {
        if (n > 0 && valores[i] - valores[i - 1] > eps) {
            medias.push_back(suma / n);
            suma = 0;
            n = 0;
        }
        suma += valores[i];
        ++n;
    }
    if (n > 0) medias.push_back(suma / n);
    return medias;
}

double Amplitud(const std::vector<double>& valores) {
    auto [menor, mayor] = std::minmax_element(valores.begin(), valores.end());
    return *mayor - *menor;
}
