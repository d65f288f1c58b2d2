// PLY and GLB headers held against the file's size.
#include "importar/cabeceras.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "comun/error.h"
#include "comun/tipo_de_archivo.h"

namespace {

// The bytes of a PLY scalar type; 0 for an unknown one.
unsigned long long Bytes(const std::string& tipo) {
    if (tipo == "char" || tipo == "uchar" || tipo == "int8" || tipo == "uint8") return 1;
    if (tipo == "short" || tipo == "ushort" || tipo == "int16" || tipo == "uint16") return 2;
    if (tipo == "int" || tipo == "uint" || tipo == "float" || tipo == "int32" || tipo == "uint32" ||
        tipo == "float32")
        return 4;
    if (tipo == "double" || tipo == "float64") return 8;
    return 0;
}

// The least every row of each element takes: a binary row its scalars and list counts, a
// text row a character and a separator a property.
void ComprobarPly(const std::string& ruta, std::ifstream& archivo, unsigned long long tamano) {
    std::string linea;
    bool binario = false;
    unsigned long long necesarios = 0, fila = 0, filas = 0;
    std::string elemento;
    // Sums and products saturate: a count beyond any file stays beyond it. A row takes a byte
    // at the least, properties or not: the library reads an element of no properties row by
    // row all the same, billions of them from a few hundred bytes.
    auto cerrar = [&] {
        unsigned long long bytes;
        if (__builtin_mul_overflow(filas, std::max(fila, 1ULL), &bytes) ||
            __builtin_add_overflow(necesarios, bytes, &necesarios))
            necesarios = ~0ULL;
    };
    while (std::getline(archivo, linea)) {
        if (!linea.empty() && linea.back() == '\r') linea.pop_back();
        std::istringstream palabras(linea);
        std::string clave;
        palabras >> clave;
        if (clave == "format") {
            std::string formato;
            palabras >> formato;
            binario = formato != "ascii";
        } else if (clave == "element") {
            cerrar();
            palabras >> elemento >> filas;
            fila = 0;
        } else if (clave == "property") {
            std::string tipo;
            palabras >> tipo;
            if (tipo == "list") palabras >> tipo; // the count's type; the items may be none
            fila += binario ? (Bytes(tipo) ? Bytes(tipo) : 1) : 2;
        } else if (clave == "end_header" &&
                   linea.find_first_not_of(" \t", linea.find("end_header") + 10) ==
                       std::string::npos) {
            // Only a line of its own ends the header: the library reads on past one that has
            // more on it.
            cerrar();
            const auto cabecera = static_cast<unsigned long long>(archivo.tellg());
            if (necesarios > tamano - std::min(tamano, cabecera))
                throw ErrorTerreno("no se puede leer " + ruta +
                                   ": la cabecera PLY promete más datos (al menos " +
                                   std::to_string(necesarios) + " bytes) de los " +
                                   std::to_string(tamano - std::min(tamano, cabecera)) +
                                   " que el archivo tiene tras ella");
            return;
        }
    }
    // Without its end the model library reads on through the data in search of one, for
    // minutes on a file of a few kilobytes.
    throw ErrorTerreno("no se puede leer " + ruta +
                       ": la cabecera PLY no termina (falta end_header)");
}

void ComprobarGlb(const std::string& ruta, std::ifstream& archivo, unsigned long long tamano) {
    uint32_t cabecera[3];
    if (!archivo.read(reinterpret_cast<char*>(cabecera), sizeof cabecera)) return;
    if (cabecera[2] > tamano)
        throw ErrorTerreno("no se puede leer " + ruta + ": la cabecera GLB dice " +
                           std::to_string(cabecera[2]) + " bytes y el archivo tiene " +
                           std::to_string(tamano));
    for (unsigned long long posicion = 12; posicion + 8 <= tamano;) {
        uint32_t trozo[2];
        archivo.seekg(std::streamoff(posicion));
        if (!archivo.read(reinterpret_cast<char*>(trozo), sizeof trozo)) return;
        if (trozo[0] > tamano - posicion - 8)
            throw ErrorTerreno("no se puede leer " + ruta + ": un trozo GLB dice " +
                               std::to_string(trozo[0]) + " bytes y pasa del final del archivo");
        posicion += 8 + trozo[0];
    }
}

} // namespace

void ComprobarCabecera(const std::string& ruta) {
    // Looked at before it is opened: a FIFO's open waits for a writer, a device may never end.
    if (const std::string que = NoEsArchivoNormal(ruta); !que.empty())
        throw ErrorTerreno("no se puede abrir " + ruta + ": es " + que + ", no un archivo normal");
    std::ifstream archivo(ruta, std::ios::binary | std::ios::ate);
    if (!archivo) return;
    const auto tamano = static_cast<unsigned long long>(archivo.tellg());
    archivo.seekg(0);
    char firma[4] = {};
    archivo.read(firma, 4);
    archivo.clear();
    archivo.seekg(0);
    // The model library takes any file that begins with "ply", in any case ("PLY", "pLy"), for
    // one.
    const auto minuscula = [](char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    };
    if (minuscula(firma[0]) == 'p' && minuscula(firma[1]) == 'l' && minuscula(firma[2]) == 'y')
        ComprobarPly(ruta, archivo, tamano);
    else if (std::memcmp(firma, "glTF", 4) == 0)
        ComprobarGlb(ruta, archivo, tamano);
}
