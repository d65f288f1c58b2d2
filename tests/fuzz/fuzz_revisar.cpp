// Fuzz target: revisar, vista and fijo in process on a fuzzer-made mesh text. The first byte
// chooses a -x (none, or its value from the next byte), whether the picture is drawn and whether
// the integer table is written (its fraction bits from the next byte too); the rest is the mesh
// file. Every input must end in a report, or in an ErrorTerreno; anything else (a
// crash, a sanitizer report, another exception) is a find.
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "carpeta_temporal.h"
#include "comun/error.h"
#include "fijo/fijo.h"
#include "revisar/revision.h"
#include "vista/vista.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t longitud) {
    if (longitud < 2 || longitud > (1 << 20)) return 0;
    static const std::string ruta = (CarpetaTemporal() / "m.ply").string();
    std::ofstream(ruta, std::ios::binary)
        .write(reinterpret_cast<const char*>(datos + 2), std::streamsize(longitud - 2));
    std::optional<std::string> lado;
    if (datos[0] & 1) lado = std::to_string(int(datos[1]) - 8);
    try {
        Revision r = Revisar(ruta, lado);
        InformeTexto(r);
        InformeJson(r);
        // The picture, where vista would draw one, at a size kept small for speed.
        if ((datos[0] & 2) && r.hayMarco && r.marco.celdasX * r.marco.celdasZ <= 400) {
            Tamano t = TamanoDeVista(r);
            LienzoSvg lienzo(t.ancho, t.alto, Color{255, 255, 255});
            DibujarVista(r, lienzo);
            lienzo.Documento();
        }
    } catch (const ErrorTerreno&) {
    }
    if (datos[0] & 4) {
        static const std::string salida = (CarpetaTemporal() / "a.c").string();
        OpcionesFijo o;
        o.malla = ruta;
        o.salida = salida;
        o.textoX = lado;
        o.fraccion = datos[1] % 15;
        try {
            Fijo(o);
        } catch (const ErrorTerreno&) {
        }
    }
    return 0;
}
