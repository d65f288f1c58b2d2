// Fuzz target: one whole run of the tool, in process, on a fuzzer-made argument line and mesh.
//
// The input's first line is the argument list, split at blanks; the rest is the mesh file.
// The run always gets the mesh as -i and a file of its own as -o, ahead of the fuzzer's
// arguments, so those two are found first and every other option comes from the input.
// A word @N of the first line is not an argument: it puts N line feeds (at most 1 MB) ahead
// of the mesh, so that a small input can reach the reader's buffer boundaries (every 256 KB).
//
// A run that does not reach the mesh is the harness's fault, not a pass: the paths are held
// against the tool's own option search before the run, and the console text after it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "carpeta_temporal.h"
#include "console/sistema/terminal.h"
#include "run/ejecucion.h"

namespace {

constexpr size_t kRellenoMaximo = size_t(1) << 20;

[[noreturn]] void FalloDelArnes(const std::string& motivo) {
    std::fprintf(stderr, "fuzz_ejecucion: %s\n", motivo.c_str());
    std::abort();
}

bool EscribirTodo(int descriptor, const char* datos, size_t longitud) {
    while (longitud > 0) {
        ssize_t n = write(descriptor, datos, longitud);
        if (n <= 0) return false;
        datos += n;
        longitud -= size_t(n);
    }
    return true;
}

void EscribirMalla(const std::string& ruta, size_t relleno, const uint8_t* datos, size_t longitud) {
    static const std::string saltos(kRellenoMaximo, '\n');
    int descriptor = open(ruta.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (descriptor < 0) FalloDelArnes("cannot write " + ruta);
    bool escrito = EscribirTodo(descriptor, saltos.data(), relleno) &&
                   EscribirTodo(descriptor, reinterpret_cast<const char*>(datos), longitud);
    close(descriptor);
    if (!escrito) FalloDelArnes("cannot write " + ruta);
}

// "@N", N decimal digits only.
bool EsRelleno(const std::string& palabra, size_t& relleno) {
    if (palabra.size() < 2 || palabra[0] != '@') return false;
    size_t n = 0;
    for (size_t i = 1; i < palabra.size(); ++i) {
        if (palabra[i] < '0' || palabra[i] > '9') return false;
        n = n > kRellenoMaximo ? n : n * 10 + size_t(palabra[i] - '0');
    }
    relleno = n < kRellenoMaximo ? n : kRellenoMaximo;
    return true;
}

// The tool lower-cases its arguments and finds an option anywhere in them: the paths it is
// handed must come through that search as they are, naming no other option, or the run opens
// some other file or takes an option the input did not ask for.
void ComprobarRutas(const std::vector<std::string>& textos, const std::string& malla,
                    const std::string& salida) {
    std::vector<std::string> copia(textos.begin(), textos.begin() + 3);
    std::vector<char*> argv;
    for (std::string& t : copia) argv.push_back(t.data());
    const int argc = int(argv.size());
    const bool intactas = BuscarArgumento("-i", argc, argv.data()) == 1 &&
                          BuscarArgumento("-o", argc, argv.data()) == 2 &&
                          BuscarArgumento("-v", argc, argv.data()) == 0 &&
                          BuscarArgumento("-x", argc, argv.data()) == 0 &&
                          copia[1] == "-i" + malla && copia[2] == "-o" + salida;
    if (!intactas)
        FalloDelArnes("the tool would not take " + malla +
                      " as given (capitals or an option text in the temporary folder's path; "
                      "set TMPDIR to a lower-case folder)");
}

int ConsolaEnMemoria() {
    int descriptor = memfd_create("consola", 0);
    if (descriptor < 0) FalloDelArnes("no memory file for the console");
    return descriptor;
}

std::string LeerConsola(int descriptor) {
    std::string texto;
    char bloque[4096];
    lseek(descriptor, 0, SEEK_SET);
    for (ssize_t n; (n = read(descriptor, bloque, sizeof bloque)) > 0;)
        texto.append(bloque, size_t(n));
    return texto;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t longitud) {
    static const int nulo = open("/dev/null", O_RDWR);
    static const int consola = ConsolaEnMemoria();
    static const std::string malla = (CarpetaTemporal() / "malla.ply").string();
    static const std::string salida = (CarpetaTemporal() / "salida.c").string();

    const uint8_t* finLinea = static_cast<const uint8_t*>(std::memchr(datos, '\n', longitud));
    size_t largoLinea = finLinea ? size_t(finLinea - datos) : 0;
    std::string linea(reinterpret_cast<const char*>(datos), largoLinea);
    size_t inicioMalla = finLinea ? largoLinea + 1 : 0;

    std::vector<std::string> textos = {"ruvek", "-i" + malla, "-o" + salida};
    size_t relleno = 0;
    for (size_t p = 0; p < linea.size() && textos.size() < 40;) {
        size_t fin = linea.find(' ', p);
        if (fin == std::string::npos) fin = linea.size();
        std::string palabra = linea.substr(p, fin - p);
        if (!palabra.empty() && !EsRelleno(palabra, relleno)) textos.push_back(palabra);
        p = fin + 1;
    }
    ComprobarRutas(textos, malla, salida);
    EscribirMalla(malla, relleno, datos + inicioMalla, longitud - inicioMalla);

    std::vector<char*> argv;
    for (std::string& t : textos) argv.push_back(t.data());
    argv.push_back(nullptr);

    if (ftruncate(consola, 0) != 0) FalloDelArnes("cannot empty the console file");
    lseek(consola, 0, SEEK_SET);
    ReiniciarNucleo();
    IniciarConsolaEn(consola, nulo);
    EjecutarRuvek(static_cast<int>(textos.size()), argv.data());
    if (LeerConsola(consola).find("Error abriendo archivo") != std::string::npos)
        FalloDelArnes("the tool did not open its mesh " + malla);
    return 0;
}
