// Fuzz target: the elevation raster read through GDAL in this process, on fuzzer-made files of
// one format (RUVEK_FORMATO: tif, asc, ter, hgt). The program reads rasters in a child, where a
// crash comes back as one line; here the reading runs without it, so that a fault in our code
// or in GDAL's under it shows as the crash it is, and many times faster than through a fork.
// Every input must end in a cloud or an ErrorTerreno.
#include <cstdint>
#include <string>

#include "carpeta_temporal.h"
#include "comun/error.h"
#include "importar/lectura.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t longitud) {
    if (longitud > (1 << 16)) return 0;
    const std::string ruta = EscribirEntrada(datos, longitud, RUVEK_FORMATO);
    // Both filters and both answers to holes, by the input's length, so that the corpus
    // replays each input the same way. A small lattice: most rasters are then read decimated,
    // and each run costs little more than GDAL's own reading.
    const bool cubico = longitud % 2 == 1, rellenar = longitud % 4 >= 2;
    try {
        const Nube nube = LeerDem(ruta, rellenar, 16, cubico);
        if (nube.puntos.empty() || nube.caras.empty()) std::abort();
    } catch (const ErrorTerreno&) {
    }
    return 0;
}
