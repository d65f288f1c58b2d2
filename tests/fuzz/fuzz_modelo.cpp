// Fuzz target: ruvek-terreno importar on fuzzer-made files of one format (RUVEK_FORMATO, set by
// the build: the models obj, ply, gltf, glb, fbx, 3ds, dae; the rasters tif, asc, ter, hgt read
// by GDAL; the raw maps r16). The file goes through the verb itself, from a file as a user
// gives it, so the model library or GDAL reads it in the same child process as the program
// does: the library's crashes and exhausted limits come back as one line. Every
// input must end in a mesh text or an ErrorTerreno; anything else in this process (a crash, a
// sanitizer report, another exception), or memory our own code in the child loses, is a find.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "carpeta_temporal.h"
#include "comun/error.h"
#include "importar/aislamiento.h"
#include "importar/importar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t longitud) {
    if (longitud > (1 << 16)) return 0;
    OpcionesImportar o;
    o.entrada = EscribirEntrada(datos, longitud, RUVEK_FORMATO);
    o.salida = (CarpetaTemporal() / "salida.ply").string();
    o.celdas = 158; // resampled rather than refused, so that large grids reach the writer
    try {
        Importar(o);
    } catch (const ErrorTerreno& e) {
        // The child's own leak, told by the start of the message: the rest may quote the
        // file, and the fuzzer learns the program's strings.
        const std::string fuga = "no se puede leer " + o.entrada + ": " + kFugaEnElLector;
        if (std::string(e.what()).rfind(fuga, 0) == 0) std::abort();
    }
    return 0;
}
