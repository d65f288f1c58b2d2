// Heightmap images through stb_image: PNG and binary PGM/PPM, 8 or 16 bits a sample.
#include <algorithm>
#include <cctype>
#include <memory>

#include <stb_image.h>

#include "comun/error.h"
#include "importar/lectura.h"

namespace {

struct Liberar {
    void operator()(void* p) const { stbi_image_free(p); }
};

template <typename Muestra>
Reticula DeMuestras(const Muestra* muestras, int ancho, int alto, int canales, double maximo,
                    double lado, double altura) {
    Reticula r;
    r.celdasX = ancho - 1;
    r.celdasZ = alto - 1;
    r.lado = lado;
    r.alturas.resize(std::size_t(ancho) * alto);
    for (std::size_t p = 0; p < r.alturas.size(); ++p)
        r.alturas[p] = muestras[p * std::size_t(canales)] / maximo * altura;
    return r;
}

Reticula DeImagen(stbi_uc const* datos, int longitud, const std::string& nombre, double lado,
                  double altura) {
    int ancho = 0, alto = 0, canales = 0;
    if (!stbi_info_from_memory(datos, longitud, &ancho, &alto, &canales))
        throw ErrorTerreno("no se puede leer la imagen " + nombre + ": " + stbi_failure_reason());
    if (ancho < 2 || alto < 2)
        throw ErrorTerreno("la imagen " + nombre + " es de " + std::to_string(ancho) + " x " +
                           std::to_string(alto) + " píxeles: hacen falta al menos 2 x 2");
    // Far beyond any grid the tables hold, even resampled: refused before it is decoded.
    if (int64_t(ancho) * alto > (int64_t(1) << 26))
        throw ErrorTerreno("la imagen " + nombre + " es demasiado grande: " +
                           std::to_string(ancho) + " x " + std::to_string(alto) + " píxeles");
    if (stbi_is_16_bit_from_memory(datos, longitud)) {
        std::unique_ptr<stbi_us, Liberar> m(
            stbi_load_16_from_memory(datos, longitud, &ancho, &alto, &canales, 0));
        if (!m) throw ErrorTerreno("no se puede leer la imagen " + nombre + ": " +
                                   stbi_failure_reason());
        return DeMuestras(m.get(), ancho, alto, canales, 65535.0, lado, altura);
    }
    std::unique_ptr<stbi_uc, Liberar> m(
        stbi_load_from_memory(datos, longitud, &ancho, &alto, &canales, 0));
    if (!m) throw ErrorTerreno("no se puede leer la imagen " + nombre + ": " + stbi_failure_reason());
    return DeMuestras(m.get(), ancho, alto, canales, 255.0, lado, altura);
}

} // namespace

Reticula LeerImagen(const std::string& ruta, double lado, double altura) {
    FILE* archivo = std::fopen(ruta.c_str(), "rb");
    if (archivo == nullptr) throw ErrorTerreno("no se puede abrir " + ruta);
    std::vector<stbi_uc> bytes;
    stbi_uc trozo[65536];
    for (std::size_t n; (n = std::fread(trozo, 1, sizeof trozo, archivo)) > 0;)
        bytes.insert(bytes.end(), trozo, trozo + n);
    std::fclose(archivo);
    if (bytes.size() > std::size_t(1) << 30) throw ErrorTerreno("la imagen " + ruta + " es demasiado grande");
    return DeImagen(bytes.data(), int(bytes.size()), ruta, lado, altura);
}

Reticula LeerImagenDeMemoria(const uint8_t* datos, std::size_t longitud, double lado,
                             double altura) {
    if (longitud > std::size_t(1) << 30) throw ErrorTerreno("la imagen es demasiado grande");
    return DeImagen(datos, int(longitud), "de la entrada", lado, altura);
}

bool EsImagen(const std::string& ruta) {
    std::string extension = ruta.substr(std::min(ruta.size(), ruta.find_last_of('.')));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".png" || extension == ".pgm" || extension == ".ppm" ||
           extension == ".pnm";
}
