// The MIPS cross build and the qemu run of the console's side of a check, with the flags settled.
#include "consola_mips.h"

#include <sys/wait.h>

#include <cstdlib>

namespace {

const char* const kCompilador = "mipsel-linux-gnu-gcc";
const char* const kNm = "mipsel-linux-gnu-nm";
const char* const kEmulador = "qemu-mipsel";

// The console's CPU: an R3000, MIPS I, little-endian. -march=r3000 names that core where
// -march=mips1 names only its instruction set: gcc 12 gives both the same ISA and cost model
// and emits the same instructions for the consumers (only the assembler's ".module arch" line
// differs), so the core's own name costs nothing and says which CPU the check stands for. No
// PIC calls, no small-data section; no stack protector, whose runtime a console lacks
// (Ubuntu's cross compiler turns it on). The consumers are C89.
const std::string kConsola = "-march=r3000 -mno-abicalls -fno-pic -G0 -fno-stack-protector "
                             "-std=c89 -pedantic";

// The status of std::system as an exit status: 0 only where the command exited with 0.
int Estado(int sistema) {
    if (sistema == -1) return -1;
    return WIFEXITED(sistema) ? WEXITSTATUS(sistema) : 128 + WTERMSIG(sistema);
}

std::string Entrecomillado(const std::string& palabra) {
    return "'" + palabra + "'";
}

std::string Fuentes(const ObraDeConsola& obra) {
    std::string texto;
    for (const std::string& f : obra.fuentes) texto += " " + Entrecomillado(f);
    return texto;
}

// The object -c writes for a source: its own name, in the folder, with .o.
std::string Objeto(const std::string& fuente) {
    std::string nombre = fuente.substr(fuente.find_last_of('/') + 1);
    const std::size_t punto = nombre.rfind('.');
    if (punto != std::string::npos) nombre.resize(punto);
    return nombre + ".o";
}

} // namespace

std::string FaltaParaLaConsola() {
    for (const char* herramienta : {"gcc", kCompilador, kNm, kEmulador})
        if (!Hay(herramienta))
            return std::string(herramienta) +
                   " not found: the console CPU check needs gcc-mipsel-linux-gnu and qemu-user";
    return "";
}

std::string CompiladorDeLaConsola(const ObraDeConsola& obra) {
    // Hard float on 32-bit registers, the R3000's: gcc takes MIPS I with no other (this cross
    // compiler's default is -mfpxx). The run is always a hard-float build, since the cross
    // toolchain's C library has no soft-float build for this core (its <math.h> does not
    // compile with -msoft-float): the soft-float build is compiled and its calls listed.
    const char* coma = obra.coma == ComaFlotante::conFpu ? "-mfp32" : "-msoft-float";
    std::string orden = std::string(kCompilador) + " " + kConsola + " " + coma;
    if (!obra.optimizacion.empty()) orden += " " + obra.optimizacion;
    if (!obra.opciones.empty()) orden += " " + obra.opciones;
    return orden;
}

Resultado CompilarParaLaConsola(const Carpeta& carpeta, const ObraDeConsola& obra,
                                const std::string& programa) {
    // Linked static, so qemu needs no MIPS root; the C library's own objects use PIC calls,
    // which the linker notes and which do not matter for the check.
    const std::string mensajes = programa + "-enlace.txt";
    Resultado r;
    r.estado = Estado(EnCarpeta(carpeta, CompiladorDeLaConsola(obra) + " -static" + Fuentes(obra) +
                                             " -o " + Entrecomillado(programa) + " 2> " +
                                             Entrecomillado(mensajes)));
    r.errores = carpeta.Leer(mensajes).value_or("");
    return r;
}

Resultado IndefinidosEnLaConsola(const Carpeta& carpeta, const ObraDeConsola& obra) {
    std::string objetos;
    for (const std::string& f : obra.fuentes) objetos += " " + Entrecomillado(Objeto(f));
    const std::string mensajes = "indefinidos-errores.txt", lista = "indefinidos.txt";
    Resultado r;
    r.estado = Estado(EnCarpeta(carpeta, CompiladorDeLaConsola(obra) + " -c" + Fuentes(obra) +
                                             " 2> " + Entrecomillado(mensajes) + " && " + kNm +
                                             " -u" + objetos + " > " + Entrecomillado(lista)));
    r.salida = carpeta.Leer(lista).value_or("");
    r.errores = carpeta.Leer(mensajes).value_or("");
    return r;
}

Resultado EjecutarEnLaConsola(const Carpeta& carpeta, const std::string& programa,
                              const std::string& entrada) {
    // Through the shell from a file: the sampled points are more than a pipe holds.
    const std::string salida = programa + "-salida.txt", errores = programa + "-errores.txt";
    Resultado r;
    r.estado =
        Estado(EnCarpeta(carpeta, std::string(kEmulador) + " " + Entrecomillado("./" + programa) +
                                      " < " + Entrecomillado(entrada) + " > " +
                                      Entrecomillado(salida) + " 2> " + Entrecomillado(errores)));
    r.salida = carpeta.Leer(salida).value_or("");
    r.errores = carpeta.Leer(errores).value_or("");
    return r;
}
