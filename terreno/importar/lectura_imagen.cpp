// Heightmap pictures decoded: PNG, JPEG, BMP, GIF, PSD and TGA through stb_image, Netpbm maps
// and Radiance HDR here.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "comun/error.h"
#include "importar/importar.h"
#include "importar/lectura.h"
#include "importar/lectura_hdr.h"
#include "importar/stb.h"

namespace {

// Far more bytes than any heightmap the tables could take, even resampled.
constexpr std::uintmax_t kMayorImagen = std::uintmax_t(1) << 30;
// The most pixels a picture may have: far beyond any grid the tables hold, even resampled.
constexpr uint64_t kMayoresPixeles = uint64_t(1) << 26;
// The largest number a Netpbm header may hold here: a side or a maximum sample far beyond any
// image the import takes.
constexpr long kMayorNumero = 1L << 26;

// Why stb_image gave up, in our words; its own short reason kept behind.
std::string MotivoStb() {
    const char* motivo = stb::Motivo();
    if (motivo != nullptr && std::strcmp(motivo, "too large") == 0)
        return "es demasiado grande para leerla (stb_image: too large)";
    return std::string("el archivo está dañado, cortado o en una variante que no se lee") +
           (motivo != nullptr && *motivo != '\0' ? " (stb_image: " + std::string(motivo) + ")"
                                                 : "");
}

struct Liberar {
    void operator()(void* p) const { stb::Liberar(p); }
};

template <typename Muestra>
Reticula DeMuestras(const Muestra* muestras, int ancho, int alto, int canales, double maximo,
                    double altura, std::vector<Problema>* avisos) {
    Reticula r;
    r.celdasX = ancho - 1;
    r.celdasZ = alto - 1;
    r.ladoCelda = 1.0; // a pixel
    r.alturas.resize(std::size_t(ancho) * alto);
    bool color = false;
    for (std::size_t p = 0; p < r.alturas.size(); ++p) {
        const Muestra* pixel = muestras + p * std::size_t(canales);
        r.alturas[p] = pixel[0] / maximo * altura;
        // Grey stored as colour has its three channels equal; alpha does not count.
        if (canales >= 3) color = color || pixel[1] != pixel[0] || pixel[2] != pixel[0];
    }
    // A picture in colour is rarely a heightmap: more often heights coded in several channels
    // (Mapbox's or Terrarium's tiles), which the red one alone gets wrong.
    if (color && avisos != nullptr)
        avisos->push_back(
            {"la imagen es de color: sus alturas son las de su canal rojo; una de alturas "
             "codificadas en varios canales (las teselas de Mapbox o de Terrarium) se "
             "decodifica antes, a gris de 16 bits o a un ráster",
             {}});
    return r;
}

} // namespace

Reticula DeNetpbm(std::span<const uint8_t> mapa, const std::string& nombre,
                  std::optional<double> alturaDada, std::vector<Problema>* avisos) {
    const uint8_t* datos = mapa.data();
    const std::size_t longitud = mapa.size();
    const double altura = alturaDada.value_or(kAlturaImagen);
    const char tipo = char(datos[1]);
    std::size_t p = 2;
    auto error = [&](const std::string& que) {
        return ErrorTerreno("no se puede leer la imagen " + nombre + ": " + que);
    };
    // Header numbers, with the white space and # comments between them; campo names the one read.
    auto numero = [&](const char* campo) {
        for (;;) {
            while (p < longitud && std::isspace(datos[p])) ++p;
            if (p < longitud && datos[p] == '#')
                while (p < longitud && datos[p] != '\n') ++p;
            else
                break;
        }
        if (p >= longitud || !std::isdigit(datos[p]))
            throw error(std::string("cabecera incompleta: falta ") + campo);
        // Every digit is taken; a number beyond any the format allows is refused as it grows.
        long valor = 0;
        while (p < longitud && std::isdigit(datos[p])) {
            valor = valor * 10 + (datos[p++] - '0');
            if (valor > kMayorNumero)
                throw error(std::string("el ") + campo + " de la cabecera pasa de " +
                            std::to_string(kMayorNumero));
        }
        return valor;
    };
    const long ancho = numero("ancho"), alto = numero("alto"), maximo = numero("valor máximo");
    if (maximo < 1 || maximo > 65535) throw error("valor máximo fuera de 1 a 65535");
    RechazarImagenPequena(ancho, alto, nombre);
    if (uint64_t(ancho) * uint64_t(alto) > kMayoresPixeles)
        throw error("demasiado grande: " + std::to_string(ancho) + " x " + std::to_string(alto) +
                    " píxeles");
    const int canales = (tipo == '3' || tipo == '6') ? 3 : 1;
    const bool binario = tipo == '5' || tipo == '6';
    const std::size_t bytes = maximo > 255 ? 2 : 1;
    const std::size_t cuantas = std::size_t(ancho) * std::size_t(alto) * std::size_t(canales);
    if (binario) ++p; // the one white space character after the maximum
    // A sample above the maximum is taken as the maximum, in text and binary maps alike.
    // The data must be there before anything is allocated for it: binary samples take their
    // bytes, text ones at least a digit and a separator each.
    const std::size_t resto = longitud > p ? longitud - p : 0;
    if (binario ? resto / bytes < cuantas : (resto + 1) / 2 < cuantas)
        throw error("datos incompletos: la cabecera dice " + std::to_string(ancho) + " x " +
                    std::to_string(alto) + " píxeles y faltan bytes");
    std::vector<int> muestras(cuantas);
    if (binario) {
        for (std::size_t m = 0; m < muestras.size(); ++m, p += bytes)
            muestras[m] =
                std::min<int>(bytes == 2 ? (datos[p] << 8) | datos[p + 1] : datos[p], int(maximo));
    } else {
        for (int& m : muestras) m = int(std::min(numero("una muestra"), maximo));
    }
    return DeMuestras(muestras.data(), int(ancho), int(alto), canales, double(maximo), altura,
                      avisos);
}

namespace {

// A floating-point image's samples as heights: as they are, or the largest at altura.
Reticula DeFlotantes(const float* muestras, int ancho, int alto, int canales,
                     std::optional<double> altura, const std::string& nombre) {
    double mayor = 0;
    for (std::size_t p = 0; p < std::size_t(ancho) * alto; ++p) {
        const double v = muestras[p * std::size_t(canales)];
        if (!std::isfinite(v))
            throw ErrorTerreno("la imagen " + nombre + " tiene una muestra que no es finita");
        mayor = std::max(mayor, std::fabs(v));
    }
    if (altura && mayor > 0)
        return DeMuestras(muestras, ancho, alto, canales, mayor, *altura, nullptr);
    return DeMuestras(muestras, ancho, alto, canales, 1.0, 1.0, nullptr);
}

// Far beyond any grid the tables hold, even resampled: refused before it is decoded.
void RechazarSiEsGrande(uint64_t ancho, uint64_t alto, const std::string& nombre) {
    if (ancho * alto > kMayoresPixeles)
        throw ErrorTerreno("la imagen " + nombre + " es demasiado grande: " +
                           std::to_string(ancho) + " x " + std::to_string(alto) + " píxeles");
}

void ComprobarTamano(int ancho, int alto, const std::string& nombre) {
    RechazarImagenPequena(ancho, alto, nombre);
    RechazarSiEsGrande(uint64_t(ancho), uint64_t(alto), nombre);
}

} // namespace

void RechazarImagenPequena(long ancho, long alto, const std::string& nombre) {
    if (ancho < 2 || alto < 2)
        throw ErrorTerreno("la imagen " + nombre + " es de " + std::to_string(ancho) + " x " +
                           std::to_string(alto) + " píxeles: hacen falta al menos 2 x 2");
}

std::string BytesDeImagen(const std::string& ruta) {
    std::error_code error;
    if (std::filesystem::file_size(ruta, error) > kMayorImagen)
        throw ErrorTerreno("la imagen " + ruta + " es demasiado grande");
    std::ifstream archivo(ruta, std::ios::binary);
    if (!archivo) throw ErrorTerreno("no se puede abrir " + ruta);
    return std::string((std::istreambuf_iterator<char>(archivo)), std::istreambuf_iterator<char>());
}

// The 16-bit samples where the picture has them, else its 8-bit ones.
Reticula DeStb(std::span<const uint8_t> bytes, const std::string& nombre,
               std::optional<double> alturaDada, std::vector<Problema>* avisos) {
    const double altura = alturaDada.value_or(kAlturaImagen);
    int ancho = 0, alto = 0, canales = 0;
    if (!stb::Info(bytes, &ancho, &alto, &canales))
        throw ErrorTerreno("no se puede leer la imagen " + nombre + ": " + MotivoStb());
    ComprobarTamano(ancho, alto, nombre);
    if (stb::De16Bits(bytes)) {
        std::unique_ptr<uint16_t, Liberar> m(stb::Muestras16(bytes, &ancho, &alto, &canales));
        if (!m) throw ErrorTerreno("no se puede leer la imagen " + nombre + ": " + MotivoStb());
        return DeMuestras(m.get(), ancho, alto, canales, 65535.0, altura, avisos);
    }
    std::unique_ptr<uint8_t, Liberar> m(stb::Muestras8(bytes, &ancho, &alto, &canales));
    if (!m) throw ErrorTerreno("no se puede leer la imagen " + nombre + ": " + MotivoStb());
    return DeMuestras(m.get(), ancho, alto, canales, 255.0, altura, avisos);
}

Reticula DePng(std::span<const uint8_t> bytes, const std::string& nombre,
               std::optional<double> altura, std::vector<Problema>* avisos) {
    // Its size is in its header, where stb_image refuses a large one as if it were damaged.
    if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
        auto grande = [&](int p) {
            return (uint32_t(bytes[p]) << 24) | (uint32_t(bytes[p + 1]) << 16) |
                   (uint32_t(bytes[p + 2]) << 8) | uint32_t(bytes[p + 3]);
        };
        const uint32_t w = grande(16), h = grande(20);
        if (w > 0 && h > 0) RechazarSiEsGrande(w, h, nombre);
    }
    return DeStb(bytes, nombre, altura, avisos);
}

namespace {

// The byte at p, or 0 past the end, as stb_image reads a short file.
uint8_t Byte(std::span<const uint8_t> bytes, std::size_t p) {
    return p < bytes.size() ? bytes[p] : 0;
}

// The Huffman tables of a JPEG's DHT segments, each at most 256 codes: stb_image before 2.28
// writes a table of more past its arrays (a JPEG of the fuzzing's, under the sanitizers). The
// segments are walked as the decoder meets them, a scan's coded data stepped over to the
// marker that ends it.
void ComprobarHuffman(std::span<const uint8_t> bytes, const std::string& nombre) {
    std::size_t p = 2; // after the start of image
    while (p + 1 < bytes.size()) {
        const uint8_t marca = bytes[p + 1];
        if (bytes[p] != 0xFF || marca == 0xFF) {
            ++p;
            continue;
        }
        if (marca == 0xD9) return; // the end of image
        if (marca == 0x01 || (marca >= 0xD0 && marca <= 0xD8)) {
            p += 2;
            continue;
        }
        const std::size_t fin = p + 2 + (std::size_t(Byte(bytes, p + 2)) << 8 | Byte(bytes, p + 3));
        for (std::size_t t = p + 4; marca == 0xC4 && t < fin && t < bytes.size();) {
            std::size_t codigos = 0;
            for (std::size_t i = 1; i <= 16; ++i) codigos += Byte(bytes, t + i);
            // Refused in the words of the decoders that check it themselves.
            if (codigos > 256)
                throw ErrorTerreno("no se puede leer la imagen " + nombre +
                                   ": el archivo está dañado, cortado o en una variante que no se "
                                   "lee (stb_image: bad code lengths)");
            t += 17 + codigos;
        }
        p = fin;
        if (marca != 0xDA) continue;
        // A scan's coded data runs to the next marker that is not a restart (FF 00 is a byte).
        while (p + 1 < bytes.size() && !(bytes[p] == 0xFF && bytes[p + 1] != 0 &&
                                         (bytes[p + 1] < 0xD0 || bytes[p + 1] > 0xD7)))
            ++p;
    }
}

} // namespace

Reticula DeJpeg(std::span<const uint8_t> bytes, const std::string& nombre,
                std::optional<double> altura, std::vector<Problema>* avisos) {
    ComprobarHuffman(bytes, nombre);
    return DeStb(bytes, nombre, altura, avisos);
}

Reticula DeHdr(std::span<const uint8_t> bytes, const std::string& nombre,
               std::optional<double> altura, std::vector<Problema>*) {
    const CabeceraHdr cabecera = LeerCabeceraHdr(bytes.data(), bytes.size(), nombre);
    ComprobarTamano(cabecera.ancho, cabecera.alto, nombre);
    const std::vector<float> rojos = RojosDeHdr(bytes.data(), bytes.size(), cabecera, nombre);
    return DeFlotantes(rojos.data(), cabecera.ancho, cabecera.alto, 1, altura, nombre);
}
