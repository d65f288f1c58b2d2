// Fuzz target: one whole run of the tool, in process, on a fuzzer-made argument line and mesh.
//
// The input's first line is the argument list, split at blanks; the rest is the mesh file.
// The run always gets the mesh as -i and a file of its own as -o, ahead of the fuzzer's
// arguments, so those two are found first and every other option comes from the input.
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "carpeta_temporal.h"
#include "console/terminal.h"
#include "run/ejecucion.h"
#include "tables/tablas.h"

namespace {

std::string Carpeta() {
    return CarpetaTemporal().string();
}

void Escribir(const std::string& ruta, const uint8_t* datos, size_t longitud) {
    int descriptor = open(ruta.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (descriptor < 0) return;
    while (longitud > 0) {
        ssize_t n = write(descriptor, datos, longitud);
        if (n <= 0) break;
        datos += n;
        longitud -= size_t(n);
    }
    close(descriptor);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t longitud) {
    static const int nulo = open("/dev/null", O_RDWR);
    const uint8_t* finLinea = static_cast<const uint8_t*>(std::memchr(datos, '\n', longitud));
    size_t largoLinea = finLinea ? size_t(finLinea - datos) : 0;
    std::string linea(reinterpret_cast<const char*>(datos), largoLinea);
    size_t inicioMalla = finLinea ? largoLinea + 1 : 0;

    std::string malla = Carpeta() + "/malla.ply";
    Escribir(malla, datos + inicioMalla, longitud - inicioMalla);

    std::vector<std::string> textos = {"ruvek", "-i" + malla, "-o" + Carpeta() + "/salida.c"};
    for (size_t p = 0; p < linea.size() && textos.size() < 40;) {
        size_t fin = linea.find(' ', p);
        if (fin == std::string::npos) fin = linea.size();
        if (fin > p) textos.push_back(linea.substr(p, fin - p));
        p = fin + 1;
    }
    std::vector<char*> argv;
    for (std::string& t : textos) argv.push_back(t.data());
    argv.push_back(nullptr);

    ReiniciarTablas();
    IniciarConsolaEn(nulo, nulo);
    EjecutarRuvek(static_cast<int>(textos.size()), argv.data());
    return 0;
}
