// Fuzz target: ruvek-terreno importar on fuzzer-made files. The first byte chooses the format
// (OBJ, PLY, glTF, PNG, PGM, or a cloud of small integer points with faces, which reaches the
// lattice search without the model library's slow parsers); the rest is the file. The files
// go through the verb itself, from a file as a user gives them: the library's in-memory read
// takes paths of its own (one crashes on an OBJ that the file read refuses). Every input must
// end in a mesh text or an ErrorTerreno; anything else (a crash, a sanitizer report, another
// exception) is a find.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "carpeta_temporal.h"
#include "comun/error.h"
#include "comun/malla_texto.h"
#include "comun/reticula.h"
#include "importar/importar.h"
#include "importar/remuestreo.h"

namespace {

// One byte the number of points; three signed bytes a point, the last of each scaled by the
// byte after the count; then triples of point numbers as faces.
Nube NubeDeBytes(const uint8_t* datos, std::size_t longitud) {
    Nube nube;
    if (longitud < 2) throw ErrorTerreno("corto");
    const std::size_t puntos = std::min<std::size_t>(datos[0], (longitud - 2) / 3);
    const double escala = 1 + datos[1] / 16.0;
    for (std::size_t p = 0; p < puntos; ++p) {
        const auto* c = reinterpret_cast<const int8_t*>(datos + 2 + 3 * p);
        nube.puntos.push_back({double(c[0]), double(c[1]) / escala, double(c[2])});
    }
    for (std::size_t f = 2 + 3 * puntos; puntos > 0 && f + 3 <= longitud; f += 3)
        nube.caras.push_back({uint32_t(datos[f] % puntos), uint32_t(datos[f + 1] % puntos),
                              uint32_t(datos[f + 2] % puntos)});
    nube.origen = nube.puntos;
    return nube;
}

const std::filesystem::path& Carpeta() {
    return CarpetaTemporal();
}

void ImportarArchivo(const uint8_t* datos, std::size_t longitud, int formato) {
    static const char* const kExtension[] = {".obj", ".ply", ".gltf", ".png", ".pgm"};
    OpcionesImportar o;
    o.entrada = (Carpeta() / (std::string("entrada") + kExtension[formato])).string();
    o.salida = (Carpeta() / "salida.ply").string();
    std::ofstream(o.entrada, std::ios::binary)
        .write(reinterpret_cast<const char*>(datos), std::streamsize(longitud));
    o.celdas = 158; // resampled rather than refused, so that large grids reach the writer
    Importar(o);
}

void ImportarNube(const uint8_t* datos, std::size_t longitud) {
    Nube nube = NubeDeBytes(datos, longitud);
    nube.puntos = AlMarcoDeRuvek(nube.puntos, EjeArriba(nube.puntos));
    if (SentidoDeLasCaras(nube) < 0) nube.puntos = AlMarcoDeRuvek(nube.puntos, 'y', -1);
    Ajuste ajuste;
    Reticula r = AjustarReticula(nube, ajuste);
    if (!ExcesoDeCapacidad(r).empty()) r = Remuestrear(r, CeldasQueCaben(r));
    if (ExcesoDeCapacidad(r).empty()) TextoDeMalla(r);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t longitud) {
    if (longitud < 1 || longitud > (1 << 16)) return 0;
    try {
        const int formato = datos[0] % 6;
        if (formato == 5)
            ImportarNube(datos + 1, longitud - 1);
        else
            ImportarArchivo(datos + 1, longitud - 1, formato);
    } catch (const ErrorTerreno&) {
    }
    return 0;
}
