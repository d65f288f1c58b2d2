// 3D Studio files (.3ds) read here: each object's vertex list and faces, as the file stores them.
//
// A 3DS file keeps its vertices in world space, where the scene shows them; the matrix beside
// them and the keyframer's nodes only say how to get back to the object's own frame. The model
// library undoes the matrix and then applies the keyframer's scale and position, so a file
// whose matrix scales but whose keyframer does not (as most writers other than 3ds Max leave
// it) came in at the matrix's inverse size. The stored vertices are the scene as it was made,
// the same positions the other formats give after their nodes' transforms.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "comun/error.h"
#include "importar/lectura.h"

namespace {

// The chunks that lead to the geometry; every other one is stepped over by its length.
constexpr uint16_t kPrincipal = 0x4D4D, kEditor = 0x3D3D, kObjeto = 0x4000, kMalla = 0x4100,
                   kVertices = 0x4110, kCaras = 0x4120;

struct Bytes {
    const std::vector<char>& datos;
    const std::string& ruta;

    [[noreturn]] void Roto(const std::string& que) const {
        throw ErrorTerreno("no se puede leer " + ruta + ": " + que);
    }
    uint16_t U16(size_t en) const {
        return uint16_t(uint8_t(datos[en]) | uint8_t(datos[en + 1]) << 8);
    }
    uint32_t U32(size_t en) const { return uint32_t(U16(en)) | uint32_t(U16(en + 2)) << 16; }
    float F32(size_t en) const {
        const uint32_t bits = U32(en); // little-endian on every host
        float valor;
        std::memcpy(&valor, &bits, sizeof valor);
        return valor;
    }
};

// Calls cada(id, start of the body, end) for each chunk between desde and hasta; a chunk
// shorter than its header or passing its parent's end is refused.
template <typename Cada> void Trozos(const Bytes& b, size_t desde, size_t hasta, Cada cada) {
    while (desde < hasta) {
        if (hasta - desde < 6) b.Roto("un trozo del archivo 3DS está cortado");
        const uint16_t id = b.U16(desde);
        const uint32_t largo = b.U32(desde + 2);
        if (largo < 6 || largo > hasta - desde)
            b.Roto("un trozo del archivo 3DS dice medir más de lo que hay (" +
                   std::to_string(largo) + " bytes)");
        cada(id, desde + 6, desde + largo);
        desde += largo;
    }
}

// The count that opens a list of elements of this many bytes, held against its chunk.
uint32_t Cuenta(const Bytes& b, size_t cuerpo, size_t fin, size_t bytes, const std::string& que) {
    if (fin - cuerpo < 2) b.Roto("una lista de " + que + " 3DS está cortada");
    const uint32_t n = b.U16(cuerpo);
    if ((fin - cuerpo - 2) / bytes < n)
        b.Roto("una lista de " + que + " 3DS promete " + std::to_string(n) +
               " y no caben en su trozo");
    return n;
}

void LeerMalla(const Bytes& b, size_t desde, size_t hasta, uint32_t pieza, Nube& nube) {
    const auto base = uint32_t(nube.puntos.size());
    uint32_t vertices = 0;
    Trozos(b, desde, hasta, [&](uint16_t id, size_t cuerpo, size_t fin) {
        if (id == kVertices) {
            const uint32_t n = Cuenta(b, cuerpo, fin, 12, "vértices");
            for (uint32_t v = 0; v < n; ++v) {
                const size_t en = cuerpo + 2 + size_t(v) * 12;
                nube.puntos.push_back({b.F32(en), b.F32(en + 4), b.F32(en + 8)});
            }
            vertices += n;
        } else if (id == kCaras) {
            const uint32_t n = Cuenta(b, cuerpo, fin, 8, "caras");
            for (uint32_t f = 0; f < n; ++f) {
                const size_t en = cuerpo + 2 + size_t(f) * 8; // three corners and the edge flags
                // The faces may come before the vertices: checked once both are read.
                nube.caras.push_back(
                    {base + b.U16(en), base + b.U16(en + 2), base + b.U16(en + 4)});
                nube.piezaDeCara.push_back(pieza);
            }
        }
    });
    for (size_t f = nube.piezaDeCara.size(); f-- > 0 && nube.piezaDeCara[f] == pieza;)
        for (uint32_t esquina : nube.caras[f])
            if (esquina - base >= vertices)
                b.Roto("una cara de " + nube.piezas[pieza] + " nombra un vértice que no existe");
}

void LeerObjeto(const Bytes& b, size_t desde, size_t hasta, Nube& nube) {
    const char* inicio = b.datos.data() + desde;
    const void* cero = std::memchr(inicio, '\0', hasta - desde);
    if (cero == nullptr) b.Roto("el nombre de un objeto 3DS no termina");
    const std::string nombre(inicio, static_cast<const char*>(cero));
    const size_t tras = desde + nombre.size() + 1;
    Trozos(b, tras, hasta, [&](uint16_t id, size_t cuerpo, size_t fin) {
        if (id != kMalla) return; // lights and cameras make no ground
        nube.piezas.push_back(nombre.empty() ? "objeto " + std::to_string(nube.piezas.size() + 1)
                                             : nombre);
        LeerMalla(b, cuerpo, fin, uint32_t(nube.piezas.size() - 1), nube);
    });
}

} // namespace

Nube Leer3ds(const std::string& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    if (!archivo) throw ErrorTerreno("no se puede abrir " + ruta);
    const std::vector<char> datos{std::istreambuf_iterator<char>(archivo), {}};
    const Bytes b{datos, ruta};
    if (datos.size() < 6 || b.U16(0) != kPrincipal)
        b.Roto("no empieza como un archivo 3DS (el trozo 4D4D)");
    Nube nube;
    Trozos(b, 0, datos.size(), [&](uint16_t id, size_t cuerpo, size_t fin) {
        if (id != kPrincipal) return;
        Trozos(b, cuerpo, fin, [&](uint16_t id, size_t cuerpo, size_t fin) {
            if (id != kEditor) return;
            Trozos(b, cuerpo, fin, [&](uint16_t id, size_t cuerpo, size_t fin) {
                if (id == kObjeto) LeerObjeto(b, cuerpo, fin, nube);
            });
        });
    });
    if (nube.caras.empty()) throw ErrorTerreno(ruta + " no contiene ninguna malla");
    nube.origen = nube.puntos;
    return nube;
}
