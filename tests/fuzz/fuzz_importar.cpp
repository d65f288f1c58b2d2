// Fuzz target: the import of ruvek-terreno on fuzzer-made files. The first byte chooses the
// format (OBJ, PLY, glTF, PNG, PGM); the rest is the file. Every input must end in a mesh text
// or an ErrorTerreno; anything else (a crash, a sanitizer report, another exception) is a find.
#include <cstdint>
#include <string>

#include "comun/error.h"
#include "comun/malla_texto.h"
#include "comun/reticula.h"
#include "importar/lectura.h"
#include "importar/remuestreo.h"

namespace {

void Importar(const uint8_t* datos, std::size_t longitud, int formato) {
    Reticula r;
    if (formato >= 3) {
        r = LeerImagenDeMemoria(datos, longitud, 10.0, 100.0);
    } else {
        static const char* const kHint[] = {"obj", "ply", "gltf"};
        Nube nube = LeerModeloDeMemoria(datos, longitud, kHint[formato]);
        char arriba = EjeArriba(nube.puntos);
        nube.puntos = AlMarcoDeRuvek(nube.puntos, arriba);
        if (SentidoDeLasCaras(nube) < 0) nube.puntos = AlMarcoDeRuvek(nube.puntos, 'y', -1);
        Ajuste ajuste;
        r = AjustarReticula(nube, ajuste);
    }
    if (!ExcesoDeCapacidad(r).empty()) r = Remuestrear(r, CeldasQueCaben(r));
    if (ExcesoDeCapacidad(r).empty()) TextoDeMalla(r);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t longitud) {
    if (longitud < 1 || longitud > (1 << 16)) return 0;
    try {
        Importar(datos + 1, longitud - 1, datos[0] % 5);
    } catch (const ErrorTerreno&) {
    }
    return 0;
}
