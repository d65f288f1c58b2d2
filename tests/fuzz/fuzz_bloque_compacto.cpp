// Fuzz target: the game's readers of a compact table from its disc, TablaCompactaValida and
// AlturaSueloCompacta, alone and as the one tile of a world read through the tiles' layer.
// Whatever the bytes, a table the check accepts is queried with no read outside it (the
// sanitizers watch) and gives heights within the console's 32 bits, and the tiles' layer, given the
// same bytes as a tile's file with its header and huella right, takes it exactly where the check
// does and its origin is the tile's (0, 0), and finds the very same heights.
//
// The input is the block. Its points asked for: the grid's corners, the middle of its edges
// and of the grid, a step outside each edge, and points from the input's last bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "altura_suelo_compacta.h"
#include "teselas.h"

namespace {

struct Archivo {
    const std::vector<unsigned char>* bytes;
};

long Leer(void* juego, const char*, void* destino, long capacidad) {
    const auto& bytes = *static_cast<Archivo*>(juego)->bytes;
    if (long(bytes.size()) > capacidad) return -1;
    std::memcpy(destino, bytes.data(), bytes.size());
    return long(bytes.size());
}

void Palabra(std::vector<unsigned char>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// The block as tile f000c000's file of a world of that one tile.
std::vector<unsigned char> ArchivoDeTesela(const std::vector<unsigned char>& tabla,
                                           const CabeceraCompacta& c) {
    std::vector<unsigned char> b;
    for (uint32_t v : {0x544B5652u, uint32_t(TESELA_VERSION), uint32_t(TESELA_COMPACTA),
                       uint32_t(TESELA_BYTES_CABECERA), 0u, uint32_t(tabla.size()),
                       uint32_t(HuellaDeTesela(tabla.data(), long(tabla.size()))), 0u, 0u, 0u, 0u,
                       uint32_t(c.celdasX), uint32_t(c.celdasZ)})
        Palabra(b, v);
    b.insert(b.end(), tabla.begin(), tabla.end());
    return b;
}

std::vector<std::pair<long, long>> Puntos(const CabeceraCompacta& c, const uint8_t* datos,
                                          size_t longitud) {
    const long x0 = c.origenX, z0 = c.origenZ;
    const long ancho = long(c.celdasX) * c.lado, largo = long(c.celdasZ) * c.lado;
    std::vector<std::pair<long, long>> p;
    for (long i : {0L, 1L, 2L})
        for (long k : {0L, 1L, 2L}) p.push_back({x0 + ancho * i / 2, z0 - largo * k / 2});
    p.push_back({x0 - 1, z0});
    p.push_back({x0, z0 + 1});
    p.push_back({x0 + ancho + 1, z0});
    p.push_back({x0, z0 - largo - 1});
    // Each 4 bytes from the end, two 16-bit shares of the grid's width and length.
    for (size_t n = 0; n < 16 && 4 * (n + 1) <= longitud; ++n) {
        const uint8_t* q = datos + longitud - 4 * (n + 1);
        const long a = q[0] | q[1] << 8, b = q[2] | q[3] << 8;
        p.push_back(
            {x0 + long(double(ancho) * a / 65535.0), z0 - long(double(largo) * b / 65535.0)});
    }
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t longitud) {
    if (longitud > (1u << 22)) return 0;
    // Memory aligned as a game's buffer of EnteroCompacto is, of the input's bytes.
    std::vector<EnteroCompacto> memoria(longitud / 4 + 1);
    std::memcpy(memoria.data(), datos, longitud);
    const auto* tabla = reinterpret_cast<const CabeceraCompacta*>(memoria.data());
    const bool valida = TablaCompactaValida(tabla, static_cast<unsigned long>(longitud)) != 0;
    if (!valida) return 0;
    const CabeceraCompacta c = *tabla;
    const auto puntos = Puntos(c, datos, longitud);

    // The tiles' layer on the same bytes, the table's own bytes (its size) as the tile's.
    const std::vector<unsigned char> bloque(datos, datos + c.bytes);
    const std::vector<unsigned char> archivo = ArchivoDeTesela(bloque, c);
    const EntradaTesela entrada = {"f000c000.bin",
                                   long(archivo.size()),
                                   HuellaDeTesela(bloque.data(), long(bloque.size())),
                                   0,
                                   0,
                                   0.0f,
                                   0.0f,
                                   c.celdasX,
                                   c.celdasZ};
    IndiceTeselas indice{};
    indice.teselas = &entrada;
    indice.ladoFijo = c.lado;
    indice.mayorTesela = long(archivo.size());
    indice.clase = TESELA_COMPACTA;
    indice.teselasX = indice.teselasZ = 1;
    indice.celdasPorTesela = c.celdasX > c.celdasZ ? c.celdasX : c.celdasZ;
    indice.celdasX = c.celdasX;
    indice.celdasZ = c.celdasZ;
    indice.fraccion = c.fraccion;
    MundoTeselas mundo;
    HuecoTesela hueco;
    std::vector<long> slot(archivo.size() / sizeof(long) + 2);
    Archivo leido{&archivo};
    if (!MundoACargar(&mundo, &indice, &hueco, 1, slot.data(), long(slot.size() * sizeof(long)),
                      Leer, &leido))
        std::abort();
    const bool suya = c.origenX == 0 && c.origenZ == 0;
    for (auto [x, z] : puntos) {
        long y = 0, yMundo = 0;
        const int hallada = AlturaSueloCompacta(tabla, x, z, &y);
        // On the console a long is 32 bits: a height past them would have wrapped there, where
        // here, in 64, it does not.
        if (hallada && (y < INT32_MIN || y > INT32_MAX)) std::abort();
        // The world's frame is the tile's: a point there is the table's own.
        const int enMundo = AlturaMundoFija(&mundo, x - c.origenX, z - c.origenZ, &yMundo);
        if (suya) {
            if (enMundo != hallada || (hallada && yMundo != y)) std::abort();
        } else if (enMundo || (mundo.error != TESELA_OTRA_TABLA && mundo.error != TESELA_FUERA)) {
            std::abort();
        }
    }
    return 0;
}
