// Writers of the source files of the import tests, and the checks of the result: the consumer's,
// and the round trip through ruvek.
#include "fuentes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>
#include <sstream>
#include <stb_image_write.h>
#include <utility>
#include <vector>

#include "altura_suelo.h"
#include "comun/superficie.h"

namespace {

// Turns a generator grid into terrain sources (OBJ, 3DS, HMP7) and samples into images, then
// checks what the importer makes of them. The grid writers walk the lattice alike: rows k from
// origenZ toward -Z, X fastest, so point (i, k) is number k * columnas + i. IdaYVuelta drives a
// whole check: importar writes malla.ply, its printed summary supplies the arguments for ruvek,
// and AlturasFuera compares the resulting malla.c with the expected grid. The steps hand files to
// each other through the same Carpeta, so the source must be written there first.
const std::string kTerreno = RUVEK_TERRENO_BIN;

} // namespace

// altura keeps the default Rejilla gives it; Relieve starts from this grid and replaces it.
Rejilla RejillaEn(int celdasX, int celdasZ, double lado, double origenX, double origenZ) {
    Rejilla r;
    r.celdasX = celdasX;
    r.celdasZ = celdasZ;
    r.lado = lado;
    r.origenX = origenX;
    r.origenZ = origenZ;
    return r;
}

Rejilla Relieve(int celdasX, int celdasZ, double lado, double origenX, double origenZ) {
    Rejilla r = RejillaEn(celdasX, celdasZ, lado, origenX, origenZ);
    // Lengths are divided by lado and the result multiplied by it, so the shape depends on the
    // cell count, not the units. With lado 10, x = 31 and z = 0 give 10 * (0.8 * sin(1) + 0.31),
    // about 9.83. lado is captured by value because the grid outlives this call.
    r.altura = [lado](double x, double z) {
        return lado *
               (0.8 * std::sin(x / (3.1 * lado)) * std::cos(z / (2.3 * lado)) + 0.1 * x / lado);
    };
    return r;
}

Rejilla Escalada(const Rejilla& r, double k) {
    Rejilla s = r;
    s.lado = r.lado * k;
    s.origenX = r.origenX * k;
    s.origenZ = r.origenZ * k;
    // The point goes back to r's units before the lookup and the height comes out in the new ones:
    // with k = 2, the height at x = 40 is twice r's at x = 20. k must not be zero.
    s.altura = [altura = r.altura, k](double x, double z) { return k * altura(x / k, z / k); };
    return s;
}

void IdaYVuelta(const Carpeta& carpeta, const std::string& fuente, const Rejilla& esperada,
                const std::vector<std::string>& opciones) {
    std::vector<std::string> argumentos = {"importar", fuente, "-o", "malla.ply"};
    argumentos.insert(argumentos.end(), opciones.begin(), opciones.end());
    Resultado r = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
    // A failed ASSERT leaves only this function; the calling test carries on after it.
    ASSERT_EQ(r.estado, 0) << r.errores;
    std::smatch orden;
    // The dot does not match a line break, so the capture is the rest of that one line.
    ASSERT_TRUE(std::regex_search(r.salida, orden, std::regex("siguiente: ruvek (.*)\n")))
        << r.salida;
    std::vector<std::string> deRuvek;
    std::istringstream palabras(orden[1].str());
    // Splits on white space alone, with no quoting, so no argument in the summary may contain a
    // space.
    for (std::string p; palabras >> p;) deRuvek.push_back(p);
    // A square grid needs two arguments; any other has a third, which is handed on to revisar
    // below.
    EXPECT_EQ(deRuvek.size(), esperada.celdasX == esperada.celdasZ ? 2u : 3u) << orden[1];
    Resultado corrida = Ejecutar(carpeta, deRuvek);
    // Success is judged by the message in the output, and nothing after it makes sense without
    // malla.c.
    ASSERT_NE(corrida.salida.find("malla.c creado Ok!"), std::string::npos) << corrida.salida;
    EXPECT_EQ(AlturasFuera(carpeta, "malla.c", esperada), 0);
    // The check agrees: the same side as ruvek got.
    std::vector<std::string> revisar = {"revisar", "malla.ply"};
    if (deRuvek.size() == 3) revisar.push_back(deRuvek[2]);
    EXPECT_EQ(EjecutarDelProyecto(carpeta, kTerreno, revisar).estado, 0);
}

std::string ObjDe(const Rejilla& r, const FormaObj& f) {
    std::string texto = "# terrain written by the import tests\no terreno\n";
    const int columnas = r.celdasX + 1;
    for (int k = 0; k <= r.celdasZ; ++k)
        for (int i = 0; i < columnas; ++i) {
            // Row k = 0 lies at origenZ and later rows go toward -Z, the order the face indices
            // below rely on.
            double x = r.origenX + i * r.lado, z = r.origenZ - k * r.lado, y = r.altura(x, z);
            // (x, -z, y) is a quarter turn about X, not a mirror, so the winding of the faces
            // stays valid.
            texto += "v " + Numero(x) + " " +
                     (f.zArriba ? Numero(-z) + " " + Numero(y) : Numero(y) + " " + Numero(z)) +
                     "\n";
        }
    std::vector<std::string> caras;
    for (int k = 0; k < r.celdasZ; ++k)
        for (int i = 0; i < r.celdasX; ++i) {
            // OBJ counts from 1. a: (x0, z0), b: (x0 + l, z0), c: (x0, z0 - l), d: the fourth.
            int a = k * columnas + i + 1, b = a + 1, c = a + columnas, d = c + 1;
            auto cara = [&](std::initializer_list<int> v) {
                std::string s = "f";
                for (int n : v) s += " " + std::to_string(n);
                caras.push_back(s + "\n");
            };
            // Counter-clockwise seen from above, as modellers wind a surface's front; a Z-up
            // source is the same turned, so its faces look up too.
            if (f.cuadros)
                cara({a, b, d, c});
            else if (f.otraDiagonal)
                cara({a, b, d}), cara({a, d, c});
            else
                cara({a, b, c}), cara({b, d, c});
        }
    // The generator is written out here so that a seed gives the same order with every standard
    // library, which std::shuffle does not promise. Seed 0 keeps the grid order.
    uint64_t estado = f.barajar;
    for (std::size_t i = caras.size(); f.barajar != 0 && i > 1; --i) {
        estado = estado * 6364136223846793005ULL + 1442695040888963407ULL;
        // Fisher-Yates from the end: face i - 1 swaps with one at or before it. The high bits are
        // used because the low ones of such a generator repeat quickly. Only faces move; vertices
        // stay put, so the indices remain right.
        std::swap(caras[i - 1], caras[(estado >> 33) % i]);
    }
    for (const std::string& c : caras) texto += c;
    return texto;
}

bool Exportar(const Carpeta& carpeta, const std::string& de, const std::string& a,
              const std::string& formato) {
    Assimp::Importer lector;
    // No post-processing flags, so the scene is converted as read. lector owns it and must live
    // until Export is done.
    const aiScene* escena = lector.ReadFile(carpeta.Ruta() + "/" + de, 0);
    if (escena == nullptr) return false;
    Assimp::Exporter escritor;
    return escritor.Export(escena, formato, carpeta.Ruta() + "/" + a) == AI_SUCCESS;
}

namespace {

// Collects the bytes of one chunk, little-endian whatever the host. Chunks nest by appending a
// finished child's Con to the parent's bytes, so they are built from the inside out: a header
// needs the final length.
struct Trozo3ds {
    std::string bytes;
    // Low byte first: 0x1234 becomes 34 12. Bits above the sixteenth are dropped.
    void U16(unsigned v) { bytes += char(v & 0xFF), bytes += char(v >> 8 & 0xFF); }
    void U32(uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
    void F32(float v) {
        uint32_t bits;
        // Copies the bit pattern; a cast would convert the value to an integer instead.
        std::memcpy(&bits, &v, sizeof bits);
        U32(bits);
    }
    // The chunk with its 6-byte header: id and the length, header included.
    std::string Con(unsigned id) const {
        Trozo3ds t;
        // Two bytes of content give a length of 8.
        t.U16(id), t.U32(uint32_t(bytes.size() + 6));
        return t.bytes + bytes;
    }
};

} // namespace

void Escribir3ds(const Carpeta& carpeta, const std::string& nombre, const Rejilla& r, double escala,
                 double escalaDelNodo, double pivote) {
    const int columnas = r.celdasX + 1;
    Trozo3ds vertices, caras, matriz;
    // Counts and indices are 16 bits wide, so the grid may have at most 65535 points: 255 x 255
    // cells would already make 65536.
    vertices.U16(unsigned(columnas * (r.celdasZ + 1)));
    for (int k = 0; k <= r.celdasZ; ++k)
        for (int i = 0; i < columnas; ++i) {
            const double x = r.origenX + i * r.lado, z = r.origenZ - k * r.lado;
            const double y = r.altura(x, z);
            vertices.F32(float(x * escala)), vertices.F32(float(-z * escala)),
                vertices.F32(float(y * escala));
        }
    caras.U16(unsigned(2 * r.celdasX * r.celdasZ));
    for (int k = 0; k < r.celdasZ; ++k)
        for (int i = 0; i < r.celdasX; ++i) {
            // Indices count from 0 here, unlike those in ObjDe.
            const unsigned a = k * columnas + i, b = a + 1, c = a + columnas, d = c + 1;
            for (unsigned v : {a, b, c, 0u, b, d, c, 0u}) caras.U16(v); // the last: edge flags
        }
    // Four rows of three: escala on the diagonal, and a last row, the translation, that stays zero
    // because fila 3 never equals columna.
    for (int fila = 0; fila < 4; ++fila)
        for (int columna = 0; columna < 3; ++columna)
            matriz.F32(fila == columna ? float(escala) : 0.0f);
    // The keyframer names the object's node and gives it no scale track, as writers other
    // than 3ds Max leave it.
    Trozo3ds nombreDelNodo, nodo, animacion;
    // The terminator has to be appended explicitly, as std::string does not count the one of the
    // literal.
    nombreDelNodo.bytes = std::string("terreno") + '\0';
    nombreDelNodo.U16(0), nombreDelNodo.U16(0), nombreDelNodo.U16(0xFFFF); // flags, no parent
    nodo.bytes = nombreDelNodo.Con(0xB010);
    // Zero means no pivot and no tracks at all, not a scale of zero.
    if (escalaDelNodo != 0) {
        // A track of one key: flags, two unused words, the count; the key's frame, its spline
        // flags, its value.
        auto pista = [](unsigned id, std::initializer_list<float> valor) {
            Trozo3ds t;
            t.U16(0), t.U32(0), t.U32(0), t.U32(1), t.U32(0), t.U16(0);
            for (float v : valor) t.F32(v);
            return t.Con(id);
        };
        Trozo3ds centro;
        // The ground point x = z = pivote, turned to Z-up as the vertices are: (x, -z, 0). It is
        // not multiplied by escala.
        for (float v : {float(pivote), float(-pivote), 0.0f}) centro.F32(v);
        nodo.bytes +=
            centro.Con(0xB013) + pista(0xB020, {0, 0, 0}) + pista(0xB021, {0, 0, 0, 1}) +
            pista(0xB022, {float(escalaDelNodo), float(escalaDelNodo), float(escalaDelNodo)});
    }
    animacion.bytes = nodo.Con(0xB002);
    Trozo3ds malla, objeto, editor, principal;
    malla.bytes = vertices.Con(0x4110) + caras.Con(0x4120) + matriz.Con(0x4160);
    objeto.bytes = std::string("terreno") + '\0' + malla.Con(0x4100);
    editor.bytes = objeto.Con(0x4000);
    principal.bytes = editor.Con(0x3D3D) + animacion.Con(0xB000);
    carpeta.Escribir(nombre, principal.Con(0x4D4D));
}

Rejilla EscribirHmp7(const Carpeta& carpeta, const std::string& nombre, const Rejilla& r) {
    const int columnas = r.celdasX + 1, filas = r.celdasZ + 1;
    Trozo3ds hmp; // the same little-endian writer
    hmp.bytes = "HMP7";
    hmp.U32(7);
    for (int i = 0; i < 7; ++i) hmp.F32(0); // scale, scale_origin, bounding radius: unread
    // The row count is not written on its own; it follows from the point count below divided by
    // the columns.
    hmp.F32(float(r.lado)), hmp.F32(float(r.lado)), hmp.F32(float(columnas));
    for (int32_t v : {0, 0, 0, columnas * filas, 0, 1, 0, 0}) hmp.U32(uint32_t(v));
    hmp.F32(0);
    // 84 bytes are written so far, so this adds 36 zeros and the samples start at byte 120.
    hmp.bytes.resize(120, '\0'); // the frame header the library skips
    std::vector<uint16_t> muestras;
    for (int k = 0; k < filas; ++k)
        for (int i = 0; i < columnas; ++i) {
            const double x = r.origenX + i * r.lado, z = r.origenZ - k * r.lado;
            // Eight sides span the whole range, with height 0 in the middle. A height of 2 sides
            // gives 0.75, stored as 49151 and read back as about 1.99997 sides. Heights beyond 4
            // sides either way are clamped.
            const double fraccion = r.altura(x, z) / (8 * r.lado) + 0.5;
            muestras.push_back(uint16_t(std::lround(std::clamp(fraccion, 0.0, 1.0) * 65535)));
            hmp.U16(muestras.back());
            hmp.U16(0); // the normal's x and y: straight up
        }
    carpeta.Escribir(nombre, hmp.bytes);
    Rejilla leida = r;
    // Captures copies, since the returned grid outlives muestras. It answers with the nearest
    // lattice point's sample and does not interpolate, and the point must lie on the grid because
    // the index is not checked.
    leida.altura = [r, muestras, columnas](double x, double z) {
        const long i = std::lround((x - r.origenX) / r.lado),
                   k = std::lround((r.origenZ - z) / r.lado);
        return (muestras[k * columnas + i] / 65535.0 - 0.5) * 8 * r.lado;
    };
    return leida;
}

void EscribirImagen(const Carpeta& carpeta, const std::string& nombre, int ancho, int alto,
                    const std::vector<int>& muestras) {
    const std::string ruta = carpeta.Ruta() + "/" + nombre;
    // The name must contain a dot: without one rfind gives npos and substr throws.
    const std::string extension = nombre.substr(nombre.rfind('.'));
    // The 8-bit formats take samples of 0..255; only the HDR branch uses the float copy.
    std::vector<unsigned char> bytes(muestras.begin(), muestras.end());
    std::vector<float> reales(muestras.begin(), muestras.end());
    if (extension == ".png")
        stbi_write_png(ruta.c_str(), ancho, alto, 1, bytes.data(), ancho);
    else if (extension == ".bmp")
        stbi_write_bmp(ruta.c_str(), ancho, alto, 1, bytes.data());
    else if (extension == ".tga")
        stbi_write_tga(ruta.c_str(), ancho, alto, 1, bytes.data());
    else if (extension == ".jpg")
        stbi_write_jpg(ruta.c_str(), ancho, alto, 1, bytes.data(), 100);
    else if (extension == ".hdr")
        stbi_write_hdr(ruta.c_str(), ancho, alto, 1, reales.data());
    else
        ADD_FAILURE() << "no writer for " << nombre;
}

void EscribirPgm(const Carpeta& carpeta, const std::string& nombre, int ancho, int alto, int maximo,
                 const std::vector<int>& muestras) {
    std::string texto = "P5\n" + std::to_string(ancho) + " " + std::to_string(alto) + "\n" +
                        std::to_string(maximo) + "\n";
    for (int m : muestras) {
        // A maximum above 255 makes every sample two bytes, small ones too: 300 is written as 01
        // 2C.
        if (maximo > 255) texto += char(m >> 8); // most significant byte first
        texto += char(m & 0xFF);
    }
    carpeta.Escribir(nombre, texto);
}

int AlturasFuera(const Carpeta& carpeta, const std::string& archivoC, const Rejilla& r) {
    // An unreadable file counts as empty text, which the size check below then judges.
    std::vector<float> planos = CoeficientesDe(carpeta.Leer(archivoC).value_or(""));
    // Eight floats a cell: two triangles, each a plane of four coefficients. A 3 x 2 grid needs
    // 48. The -1 cannot be mistaken for a count of points, and a caller expecting 0 still fails.
    if (planos.size() != std::size_t(8) * r.celdasX * r.celdasZ) {
        ADD_FAILURE() << archivoC << " holds " << planos.size() << " coefficients";
        return -1;
    }
    RejillaSuelo suelo{float(r.origenX), float(r.origenZ), float(r.lado), r.celdasX, r.celdasZ};
    int fuera = 0;
    for (int k = 0; k < r.celdasZ; ++k)
        for (int q = 0; q < r.celdasX; ++q)
            for (auto [u, v] : {std::pair{1 / 3.0, 1 / 3.0}, std::pair{2 / 3.0, 2 / 3.0},
                                std::pair{0.05, 0.9}, std::pair{0.9, 0.05}}) {
                // u + v tells the triangle: the centroid (1/3, 1/3) is in one half, (2/3, 2/3) in
                // the other, and the last two points, with a sum of 0.95, sit just short of the
                // diagonal near its ends.
                float x = float(r.origenX + (q + u) * r.lado),
                      z = float(r.origenZ - (k + v) * r.lado);
                float hallada = 0;
                // Taken at the rounded float x and z that the consumer also gets, so rounding the
                // position does not count as an error in height.
                double esperada = AlturaDeLaMalla(r, x, z);
                // The flat vector is viewed as rows of four floats, one plane each. A point where
                // AlturaSuelo finds no ground counts as off too.
                if (!AlturaSuelo(reinterpret_cast<float(*)[4]>(planos.data()), &suelo, x, z,
                                 &hallada) ||
                    std::fabs(hallada - esperada) > Tolerancia(x, esperada, z)) {
                    // Only the first three are reported, but all are counted.
                    if (++fuera <= 3)
                        ADD_FAILURE() << "cell " << q << ", " << k << " at (" << x << ", " << z
                                      << "): " << hallada << " against " << esperada;
                }
            }
    return fuera;
}

std::string GltfConBufer(const std::string& uri) {
    // The view's 48 bytes are 4 points of 3 floats of 4 bytes; the buffer declares 60, so 12 are
    // left over. uri goes in as it is and must already be valid inside a JSON string.
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": )"
           R"([{"mesh": 0}], "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}], )"
           R"("buffers": [{"uri": ")" +
           uri +
           R"(", "byteLength": 60}], "bufferViews": [{"buffer": 0, "byteLength": 48}], )"
           R"("accessors": [{"bufferView": 0, "componentType": 5126, "count": 4, "type": )"
           R"("VEC3", "min": [0, 0, 0], "max": [0, 0, 0]}]})";
}

std::vector<std::array<double, 3>> VerticesDeLaMalla(const std::string& malla) {
    std::vector<std::array<double, 3>> vertices;
    const std::size_t inicio = malla.find("# Vertices\n"), fin = malla.find("# Normals");
    if (inicio == std::string::npos) return vertices;
    std::istringstream numeros(malla.substr(inicio + 11, fin - inicio - 11));
    // 11 is the length of the heading with its line break. Reading stops at the first text that is
    // not a number, or at the end of the block; without a "# Normals" heading the block runs to
    // the end of the text, as substr cuts an excessive length.
    for (double x, y, z; numeros >> x >> y >> z;) vertices.push_back({x, y, z});
    return vertices;
}
