// 3D Studio files (.3ds) read here: each object's vertex list and faces, as the file stores them.
//
// A 3DS file keeps its vertices in world space, where the scene was made; the matrix beside
// them says how to get back to the object's own frame, and the keyframer's node of the object
// where the scene shows it at its first frame. A node with tracks of position, rotation or
// scale places the object by them: the vertices are taken back through the matrix and then
// through the node (its pivot, its first keys, its parents'), as 3ds Max shows them. A node
// without tracks, or none, leaves the vertices where they are stored, as most writers other
// than 3ds Max leave a scaled matrix beside no keyframer scale (the model library undid the
// matrix there and brought the object in at its inverse size).
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <vector>

#include "comun/error.h"
#include "importar/lectura.h"

namespace {

// The chunks that lead to the geometry; every other one is stepped over by its length.
constexpr uint16_t kPrincipal = 0x4D4D, kEditor = 0x3D3D, kObjeto = 0x4000, kMalla = 0x4100,
                   kVertices = 0x4110, kCaras = 0x4120, kMatriz = 0x4160;
// The keyframer: its object nodes, each with its name and parent, pivot and tracks.
constexpr uint16_t kAnimacion = 0xB000, kNodo = 0xB002, kCabeceraDeNodo = 0xB010, kPivote = 0xB013,
                   kPistaPosicion = 0xB020, kPistaGiro = 0xB021, kPistaEscala = 0xB022;

// An affine transform: three rows of a rotation-scale and a translation column.
using Afin = std::array<double, 12>;
constexpr Afin kIdentidad = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

Afin Producto(const Afin& a, const Afin& b) {
    Afin c{};
    for (int f = 0; f < 3; ++f) {
        for (int k = 0; k < 4; ++k) {
            double v = k == 3 ? a[f * 4 + 3] : 0;
            for (int j = 0; j < 3; ++j) v += a[f * 4 + j] * b[j * 4 + k];
            c[f * 4 + k] = v;
        }
    }
    return c;
}

// The inverse of an affine transform; the identity for one that has none.
Afin Inversa(const Afin& m) {
    const double a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9],
                 i = m[10];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (!(std::fabs(det) > 1e-30) || !std::isfinite(det)) return kIdentidad;
    Afin r = {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det, 0,
              (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det, 0,
              (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det, 0};
    for (int fila = 0; fila < 3; ++fila)
        r[fila * 4 + 3] = -(r[fila * 4] * m[3] + r[fila * 4 + 1] * m[7] + r[fila * 4 + 2] * m[11]);
    return r;
}

Afin Traslacion(double x, double y, double z) {
    return {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z};
}

// A turn of angulo radians about an axis (normalised here); none for a null axis.
Afin Giro(double angulo, double x, double y, double z) {
    const double n = std::sqrt(x * x + y * y + z * z);
    if (!(n > 0) || !std::isfinite(angulo)) return kIdentidad;
    x /= n, y /= n, z /= n;
    const double c = std::cos(angulo), s = std::sin(angulo), t = 1 - c;
    return {t * x * x + c,     t * x * y - s * z, t * x * z + s * y, 0,
            t * x * y + s * z, t * y * y + c,     t * y * z - s * x, 0,
            t * x * z - s * y, t * y * z + s * x, t * z * z + c,     0};
}

// An object's node in the keyframer.
struct Nodo {
    std::string nombre;
    int padre = -1;
    double pivote[3] = {0, 0, 0};
    bool conPistas = false;
    Afin local = kIdentidad; // position, turn and scale of the first keys
};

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

// A track's first key: after the track's flags (2 bytes), two unused words (8) and the key
// count (4), a key is its frame (4), its spline flags (2) and a float for each flag set, then
// n floats of value. False when the track holds no key.
bool PrimeraClave(const Bytes& b, size_t cuerpo, size_t fin, int n, double* valores) {
    if (fin - cuerpo < 14) return false;
    const uint32_t claves = b.U32(cuerpo + 10);
    size_t en = cuerpo + 14;
    if (claves == 0 || fin - en < 6) return false;
    const uint16_t banderas = b.U16(en + 4);
    en += 6;
    for (int bit = 0; bit < 5; ++bit)
        if (banderas & (1u << bit)) en += 4;
    if (en > fin || (fin - en) / 4 < size_t(n)) return false;
    for (int i = 0; i < n; ++i) valores[i] = b.F32(en + 4 * size_t(i));
    return true;
}

Nodo LeerNodo(const Bytes& b, size_t desde, size_t hasta) {
    Nodo nodo;
    Afin posicion = kIdentidad, giro = kIdentidad, escala = kIdentidad;
    Trozos(b, desde, hasta, [&](uint16_t id, size_t cuerpo, size_t fin) {
        double v[4];
        if (id == kCabeceraDeNodo) {
            const void* cero = std::memchr(b.datos.data() + cuerpo, '\0', fin - cuerpo);
            if (cero == nullptr) b.Roto("el nombre de un nodo 3DS no termina");
            nodo.nombre.assign(b.datos.data() + cuerpo, static_cast<const char*>(cero));
            const size_t tras = cuerpo + nodo.nombre.size() + 1;
            if (fin - tras >= 6) nodo.padre = int16_t(b.U16(tras + 4));
        } else if (id == kPivote && fin - cuerpo >= 12) {
            for (int i = 0; i < 3; ++i) nodo.pivote[i] = b.F32(cuerpo + 4 * size_t(i));
        } else if (id == kPistaPosicion && PrimeraClave(b, cuerpo, fin, 3, v)) {
            posicion = Traslacion(v[0], v[1], v[2]), nodo.conPistas = true;
        } else if (id == kPistaGiro && PrimeraClave(b, cuerpo, fin, 4, v)) {
            giro = Giro(v[0], v[1], v[2], v[3]), nodo.conPistas = true;
        } else if (id == kPistaEscala && PrimeraClave(b, cuerpo, fin, 3, v)) {
            escala = {v[0], 0, 0, 0, 0, v[1], 0, 0, 0, 0, v[2], 0};
            nodo.conPistas = true;
        }
    });
    nodo.local = Producto(posicion, Producto(giro, escala));
    return nodo;
}

// The keyframer's object nodes, in the file's order (their parents are indices into it).
std::vector<Nodo> LeerNodos(const Bytes& b, size_t desde, size_t hasta) {
    std::vector<Nodo> nodos;
    Trozos(b, desde, hasta, [&](uint16_t id, size_t cuerpo, size_t fin) {
        if (id == kNodo) nodos.push_back(LeerNodo(b, cuerpo, fin));
    });
    return nodos;
}

// Where a node places its object: its chain of parents and its own first keys.
Afin DelNodo(const std::vector<Nodo>& nodos, int n) {
    Afin m = kIdentidad;
    for (int paso = 0; n >= 0 && n < int(nodos.size()) && paso < 64; ++paso) {
        m = Producto(nodos[std::size_t(n)].local, m);
        n = nodos[std::size_t(n)].padre;
    }
    return m;
}

void LeerMalla(const Bytes& b, size_t desde, size_t hasta, uint32_t pieza, Nube& nube,
               Afin& matriz) {
    const auto base = uint32_t(nube.puntos.size());
    uint32_t vertices = 0;
    Trozos(b, desde, hasta, [&](uint16_t id, size_t cuerpo, size_t fin) {
        if (id == kMatriz && fin - cuerpo >= 48) {
            // Stored by columns of the rotation-scale, then the translation.
            for (int columna = 0; columna < 4; ++columna)
                for (int fila = 0; fila < 3; ++fila)
                    matriz[fila * 4 + columna] = b.F32(cuerpo + 4 * size_t(columna * 3 + fila));
        } else if (id == kVertices) {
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

// Each mesh object's first vertex, last vertex (one past) and matrix, by name.
struct Tramo {
    uint32_t desde, hasta;
    Afin matriz;
};

void LeerObjeto(const Bytes& b, size_t desde, size_t hasta, Nube& nube,
                std::multimap<std::string, Tramo>& tramos) {
    const char* inicio = b.datos.data() + desde;
    const void* cero = std::memchr(inicio, '\0', hasta - desde);
    if (cero == nullptr) b.Roto("el nombre de un objeto 3DS no termina");
    const std::string nombre(inicio, static_cast<const char*>(cero));
    const size_t tras = desde + nombre.size() + 1;
    Trozos(b, tras, hasta, [&](uint16_t id, size_t cuerpo, size_t fin) {
        if (id != kMalla) return; // lights and cameras make no ground
        nube.piezas.push_back(nombre.empty() ? "objeto " + std::to_string(nube.piezas.size() + 1)
                                             : nombre);
        Tramo tramo{uint32_t(nube.puntos.size()), 0, kIdentidad};
        LeerMalla(b, cuerpo, fin, uint32_t(nube.piezas.size() - 1), nube, tramo.matriz);
        tramo.hasta = uint32_t(nube.puntos.size());
        tramos.insert({nombre, tramo});
    });
}

} // namespace

bool Es3ds(std::span<const uint8_t> bytes) {
    // The main chunk's id, little-endian, and its length.
    return bytes.size() >= 6 && (bytes[0] | bytes[1] << 8) == kPrincipal;
}

Nube Leer3ds(const std::string& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    if (!archivo) throw ErrorTerreno("no se puede abrir " + ruta);
    const std::vector<char> datos{std::istreambuf_iterator<char>(archivo), {}};
    const Bytes b{datos, ruta};
    if (!Es3ds(std::span(reinterpret_cast<const uint8_t*>(datos.data()), datos.size())))
        b.Roto("no empieza como un archivo 3DS (el trozo 4D4D)");
    Nube nube;
    std::multimap<std::string, Tramo> tramos;
    std::vector<Nodo> nodos;
    Trozos(b, 0, datos.size(), [&](uint16_t id, size_t cuerpo, size_t fin) {
        if (id != kPrincipal) return;
        Trozos(b, cuerpo, fin, [&](uint16_t id, size_t cuerpo, size_t fin) {
            if (id == kAnimacion) nodos = LeerNodos(b, cuerpo, fin);
            if (id != kEditor) return;
            Trozos(b, cuerpo, fin, [&](uint16_t id, size_t cuerpo, size_t fin) {
                if (id == kObjeto) LeerObjeto(b, cuerpo, fin, nube, tramos);
            });
        });
    });
    if (nube.caras.empty()) throw ErrorTerreno(ruta + " no contiene ninguna malla");
    // Each object whose node has tracks, placed where the node shows it.
    for (std::size_t n = 0; n < nodos.size(); ++n) {
        if (!nodos[n].conPistas) continue;
        const auto [primero, ultimo] = tramos.equal_range(nodos[n].nombre);
        for (auto t = primero; t != ultimo; ++t) {
            const double* p = nodos[n].pivote;
            const Afin m =
                Producto(DelNodo(nodos, int(n)),
                         Producto(Traslacion(-p[0], -p[1], -p[2]), Inversa(t->second.matriz)));
            for (uint32_t v = t->second.desde; v < t->second.hasta; ++v) {
                Punto& q = nube.puntos[v];
                q = {m[0] * q.x + m[1] * q.y + m[2] * q.z + m[3],
                     m[4] * q.x + m[5] * q.y + m[6] * q.z + m[7],
                     m[8] * q.x + m[9] * q.y + m[10] * q.z + m[11]};
            }
        }
    }
    nube.origen = nube.puntos;
    return nube;
}
