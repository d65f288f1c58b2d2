// Fuzz target: the picture readers in this process, chosen as the import chooses them, on
// fuzzer-made files of one format (RUVEK_FORMATO, set by the build: png, pgm, bmp, tga, jpg, gif,
// psd, hdr). Every input must give a lattice whose size matches the picture's, its heights within 0
// to 100 (the brightest, or a float image's largest, at 100), or an ErrorTerreno; anything else is
// a find.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "carpeta_temporal.h"
#include "comun/error.h"
#include "importar/importar.h"
#include "importar/lectores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t longitud) {
    if (longitud > (1 << 16)) return 0;
    const std::string ruta = EscribirEntrada(datos, longitud, RUVEK_FORMATO);
    OpcionesImportar o;
    o.entrada = ruta;
    o.altura = 100.0;
    try {
        const Reticula r = LeerEnEsteProceso(o).rejilla;
        if (r.celdasX < 1 || r.celdasZ < 1 ||
            r.alturas.size() != std::size_t(r.celdasX + 1) * std::size_t(r.celdasZ + 1))
            std::abort();
        for (double h : r.alturas)
            if (!(h >= 0 && h <= 100)) std::abort();
    } catch (const ErrorTerreno&) {
    }
    return 0;
}
