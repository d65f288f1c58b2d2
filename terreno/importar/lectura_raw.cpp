// Raw heightmaps (.raw, .r16): samples with no header, row by row, 8 or 16 bits; the size is
// given (--tamano), or a square one is found from the file's length.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "comun/error.h"
#include "importar/importar.h"
#include "importar/lectura.h"

namespace {

// The largest raw map read: far beyond any grid the tables hold, even resampled.
constexpr std::uintmax_t kMayorRaw = std::uintmax_t(1) << 28;

std::string Dimensiones(long ancho, long alto) {
    return std::to_string(ancho) + " x " + std::to_string(alto);
}

// A sample of the file: 8 bits, or 16 in either byte order.
double Muestra(const std::vector<unsigned char>& datos, std::size_t p, int porMuestra,
               bool mayorPrimero) {
    if (porMuestra == 1) return datos[p];
    const unsigned a = datos[2 * p], b = datos[2 * p + 1];
    return double(mayorPrimero ? (a << 8) | b : a | (b << 8));
}

// The roughness of the samples read in one byte order, as rows of ancho: the sum of the
// differences between neighbours along rows (where filas) and along columns.
double Aspereza(const std::vector<unsigned char>& datos, std::size_t ancho, std::size_t alto,
                int porMuestra, bool mayorPrimero, bool filas = true) {
    auto valor = [&](std::size_t p) { return Muestra(datos, p, porMuestra, mayorPrimero); };
    double suma = 0;
    for (std::size_t k = 0; k < alto; ++k)
        for (std::size_t i = 0; i < ancho; ++i) {
            const std::size_t p = k * ancho + i;
            if (filas && i + 1 < ancho) suma += std::fabs(valor(p + 1) - valor(p));
            if (k + 1 < alto) suma += std::fabs(valor(p + ancho) - valor(p));
        }
    return suma;
}

// A warning when the other byte order gives a surface far smoother than the one read: a
// terrain's neighbouring samples differ little, noise's by much.
std::string OtroOrdenMasSuave(const std::vector<unsigned char>& datos, std::size_t ancho,
                              std::size_t alto, bool mayorPrimero) {
    const double leida = Aspereza(datos, ancho, alto, 2, mayorPrimero);
    const double otra = Aspereza(datos, ancho, alto, 2, !mayorPrimero);
    if (!(otra * 4 < leida)) return "";
    return std::string("con el byte ") + (mayorPrimero ? "mayor" : "menor") +
           " primero la superficie es ruido: con el byte " + (mayorPrimero ? "menor" : "mayor") +
           " primero sale " + Cifra(std::round(10 * leida / std::max(otra, 1.0)) / 10) +
           " veces más suave (" + (mayorPrimero ? "sin --mayor-primero" : "--mayor-primero") + ")";
}

// A warning when the size given the other way round gives a surface far smoother: rows of the
// wrong width put samples far apart in the picture one above the other, so that the columns,
// smooth in a terrain, become noise.
std::string OtroTamanoMasSuave(const std::vector<unsigned char>& datos, std::size_t ancho,
                               std::size_t alto, int porMuestra, bool mayorPrimero) {
    if (ancho == alto) return "";
    // Each the mean over its pairs of a sample and the one below it.
    const double leida =
        Aspereza(datos, ancho, alto, porMuestra, mayorPrimero, false) / double(ancho * (alto - 1));
    const double otra =
        Aspereza(datos, alto, ancho, porMuestra, mayorPrimero, false) / double(alto * (ancho - 1));
    if (!(otra * 4 < leida)) return "";
    const std::string dado = std::to_string(ancho) + "x" + std::to_string(alto);
    const std::string vuelta = std::to_string(alto) + "x" + std::to_string(ancho);
    return "con --tamano " + dado + " las columnas de la superficie son ruido: con --tamano " +
           vuelta + " salen " + Cifra(std::round(10 * leida / std::max(otra, 1e-9)) / 10) +
           " veces más suaves (--tamano " + vuelta + ")";
}

} // namespace

Reticula LeerRaw(const std::string& ruta, std::optional<std::pair<int, int>> tamano,
                 bool mayorPrimero, std::optional<double> altura, std::string* como,
                 std::vector<Problema>* avisos) {
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(ruta, error);
    if (error) throw ErrorTerreno("no se puede abrir " + ruta);
    if (bytes > kMayorRaw) throw ErrorTerreno("la imagen " + ruta + " es demasiado grande");
    long ancho = 0, alto = 0;
    int porMuestra = 0;
    if (tamano) {
        ancho = tamano->first, alto = tamano->second;
        const std::uintmax_t muestras = std::uintmax_t(ancho) * std::uintmax_t(alto);
        porMuestra = bytes == muestras ? 1 : bytes == 2 * muestras ? 2 : 0;
        if (porMuestra == 0)
            throw ErrorTerreno(Problema{"la imagen " + ruta + " tiene " + std::to_string(bytes) +
                                            " bytes, y " + Dimensiones(ancho, alto) +
                                            " muestras de 8 o 16 " + "bits son " +
                                            std::to_string(muestras) + " o " +
                                            std::to_string(2 * muestras) + " (--tamano ANCHOxALTO)",
                                        {{"--tamano", std::nullopt, {}, true}}});
    } else {
        // A square of 16-bit samples, the usual form of an engine's heightmap, else of 8.
        for (int b : {2, 1}) {
            const long porLado = std::lround(std::sqrt(double(bytes / b)));
            if (porLado >= 2 && std::uintmax_t(porLado) * std::uintmax_t(porLado) * b == bytes) {
                ancho = alto = porLado, porMuestra = b;
                break;
            }
        }
        if (porMuestra == 0)
            throw ErrorTerreno(
                Problema{"la imagen " + ruta + " tiene " + std::to_string(bytes) +
                             " bytes, que no son un cuadrado de muestras de 8 o 16 bits: "
                             "--tamano ANCHOxALTO da su tamaño",
                         {{"--tamano", std::nullopt, {}, true}}});
    }
    RechazarImagenPequena(ancho, alto, ruta);
    std::ifstream archivo(ruta, std::ios::binary);
    std::vector<unsigned char> datos((std::istreambuf_iterator<char>(archivo)),
                                     std::istreambuf_iterator<char>());
    if (datos.size() != bytes) throw ErrorTerreno("no se puede leer " + ruta);
    const double maximo = porMuestra == 2 ? 65535.0 : 255.0;
    const double alto_ = altura.value_or(kAlturaImagen);
    Reticula r;
    if (avisos != nullptr) {
        const std::string orden =
            porMuestra == 2 ? OtroOrdenMasSuave(datos, ancho, alto, mayorPrimero) : "";
        // Only the byte order not asked for is an option to add.
        if (!orden.empty())
            avisos->push_back({orden, mayorPrimero ? std::vector<Remedio>{}
                                                   : std::vector<Remedio>{
                                                         {"--mayor-primero", std::nullopt, {}}}});
        const std::string vuelta = std::to_string(alto) + "x" + std::to_string(ancho);
        const std::string forma =
            orden.empty() && tamano
                ? OtroTamanoMasSuave(datos, ancho, alto, porMuestra, mayorPrimero)
                : "";
        if (!forma.empty()) avisos->push_back({forma, {{"--tamano", vuelta, {}}}});
    }
    r.celdasX = int(ancho - 1);
    r.celdasZ = int(alto - 1);
    r.ladoCelda = 1.0;
    r.alturas.resize(std::size_t(ancho) * std::size_t(alto));
    for (std::size_t p = 0; p < r.alturas.size(); ++p) {
        unsigned v = datos[p * porMuestra];
        if (porMuestra == 2)
            v = mayorPrimero ? (v << 8) | datos[2 * p + 1] : v | (unsigned(datos[2 * p + 1]) << 8);
        r.alturas[p] = v / maximo * alto_;
    }
    *como = "RAW de " + Dimensiones(ancho, alto) + " muestras de " +
            std::to_string(8 * porMuestra) + " bits" + (tamano ? "" : " (tamaño hallado)") +
            (porMuestra == 2 ? mayorPrimero ? ", byte mayor primero (--mayor-primero)"
                                            : ", byte menor primero (--mayor-primero para el otro)"
                             : "");
    return r;
}
