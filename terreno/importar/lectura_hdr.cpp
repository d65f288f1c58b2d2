// Radiance HDR pixels: the header, unpacked and run-length rows, the red sample of each.
#include "importar/lectura_hdr.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "comun/error.h"

namespace {

// The bytes in order, zeros after the end.
class Bytes {
  public:
    Bytes(const uint8_t* datos, std::size_t longitud, std::size_t inicio = 0)
        : datos_(datos), longitud_(longitud), pos_(inicio) {}
    uint8_t Siguiente() { return pos_ < longitud_ ? datos_[pos_++] : 0; }
    bool AlFinal() const { return pos_ >= longitud_; }
    std::size_t Posicion() const { return pos_; }

    // One line without its line feed; stb_image keeps at most 1023 characters of it, and drops
    // the last byte of a file that ends without one.
    std::string Linea() {
        std::string linea;
        char c = char(Siguiente());
        while (!AlFinal() && c != '\n') {
            linea += c;
            if (linea.size() == 1023) {
                while (!AlFinal() && Siguiente() != '\n') {
                }
                break;
            }
            c = char(Siguiente());
        }
        return linea;
    }

  private:
    const uint8_t* datos_;
    std::size_t longitud_, pos_;
};

[[noreturn]] void Danado(const std::string& nombre, const char* motivo) {
    throw ErrorTerreno("no se puede leer la imagen " + nombre + ": " + motivo);
}

// The red sample of one RGBE pixel, as stb_image works it out in float.
float Rojo(const uint8_t rgbe[4]) {
    if (rgbe[3] == 0) return 0.0f;
    const float escala = float(std::ldexp(1.0f, int(rgbe[3]) - (128 + 8)));
    return float(rgbe[0]) * escala;
}

// Unpacked pixels from the one at desde to the last.
void Desempaquetados(Bytes& b, std::vector<float>& rojos, std::size_t desde) {
    for (std::size_t p = desde; p < rojos.size(); ++p) {
        uint8_t rgbe[4];
        for (uint8_t& c : rgbe) c = b.Siguiente();
        rojos[p] = Rojo(rgbe);
    }
}

} // namespace

bool EsHdr(const uint8_t* datos, std::size_t longitud) {
    return (longitud >= 11 && std::memcmp(datos, "#?RADIANCE\n", 11) == 0) ||
           (longitud >= 7 && std::memcmp(datos, "#?RGBE\n", 7) == 0);
}

CabeceraHdr LeerCabeceraHdr(const uint8_t* datos, std::size_t longitud, const std::string& nombre) {
    Bytes b(datos, longitud);
    const std::string firma = b.Linea();
    if (firma != "#?RADIANCE" && firma != "#?RGBE") Danado(nombre, "no es una imagen HDR");
    bool formato = false;
    for (std::string linea = b.Linea(); !linea.empty(); linea = b.Linea())
        formato = formato || linea == "FORMAT=32-bit_rle_rgbe";
    if (!formato) Danado(nombre, "una imagen HDR sin FORMAT=32-bit_rle_rgbe");
    const std::string resolucion = b.Linea();
    const char* t = resolucion.c_str();
    CabeceraHdr c;
    if (std::strncmp(t, "-Y ", 3) != 0) Danado(nombre, "una imagen HDR que no va de arriba abajo");
    char* fin = nullptr;
    const long alto = std::strtol(t + 3, &fin, 10);
    t = fin;
    while (*t == ' ') ++t;
    if (std::strncmp(t, "+X ", 3) != 0)
        Danado(nombre, "una imagen HDR que no va de izquierda a derecha");
    const long ancho = std::strtol(t + 3, nullptr, 10);
    if (ancho < 1 || alto < 1 || ancho > (1 << 24) || alto > (1 << 24))
        Danado(nombre, "una imagen HDR de tamaño no válido");
    c.ancho = int(ancho);
    c.alto = int(alto);
    c.inicio = b.Posicion();
    return c;
}

std::vector<float> RojosDeHdr(const uint8_t* datos, std::size_t longitud, const CabeceraHdr& c,
                              const std::string& nombre) {
    Bytes b(datos, longitud, c.inicio);
    const std::size_t ancho = std::size_t(c.ancho);
    std::vector<float> rojos(ancho * std::size_t(c.alto), 0.0f);
    // Rows are run-length only from 8 to 32767 pixels wide.
    if (c.ancho < 8 || c.ancho >= 32768) {
        Desempaquetados(b, rojos, 0);
        return rojos;
    }
    std::vector<uint8_t> fila(ancho * 4);
    for (std::size_t k = 0; k < std::size_t(c.alto); ++k) {
        uint8_t rgbe[4] = {b.Siguiente(), b.Siguiente(), b.Siguiente(), 0};
        if (rgbe[0] != 2 || rgbe[1] != 2 || (rgbe[2] & 0x80) != 0) {
            // A row without the run-length mark is an unpacked pixel: as stb_image does, the
            // whole image is read unpacked from there on, starting again at its second pixel.
            rgbe[3] = b.Siguiente();
            rojos[0] = Rojo(rgbe);
            Desempaquetados(b, rojos, 1);
            return rojos;
        }
        const std::size_t largo = std::size_t(rgbe[2]) << 8 | b.Siguiente();
        if (largo != ancho) Danado(nombre, "una fila de la imagen HDR no tiene su ancho");
        for (std::size_t canal = 0; canal < 4; ++canal) {
            for (std::size_t i = 0; i < ancho;) {
                std::size_t cuenta = b.Siguiente();
                const bool tramo = cuenta > 128;
                if (tramo) cuenta -= 128;
                if (cuenta == 0 || cuenta > ancho - i)
                    Danado(nombre, "una fila de la imagen HDR no cabe en su ancho");
                const uint8_t valor = tramo ? b.Siguiente() : 0;
                for (; cuenta > 0; --cuenta, ++i)
                    fila[i * 4 + canal] = tramo ? valor : b.Siguiente();
            }
        }
        for (std::size_t i = 0; i < ancho; ++i) rojos[k * ancho + i] = Rojo(&fila[i * 4]);
    }
    return rojos;
}
