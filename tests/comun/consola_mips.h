// The console's CPU for the tests: C consumers built by the MIPS cross compiler and run under
// qemu-mipsel, one set of flags for every test that holds the console's heights to the host's.
#pragma once

#include <string>
#include <vector>

#include "comun/ejecutar.h"

// How a build for the console treats floating point.
enum class ComaFlotante {
    conFpu, // hard float on 32-bit registers (-mfp32), as the R3000's coprocessor has them
    sinFpu, // -msoft-float: every float operation a library call, as on a core without an FPU
};

// One build for the console: its sources (paths, relative to the folder or absolute), the
// float unit, the optimisation and whatever else the caller wants on the line (-I, warnings).
struct ObraDeConsola {
    std::vector<std::string> fuentes;
    ComaFlotante coma = ComaFlotante::conFpu;
    std::string optimizacion = "-O2";
    std::string opciones;
};

// What the console's check lacks on this machine: the first of the host's gcc (whose build the
// console's is held against), the cross compiler, its nm and the emulator that is not on the
// PATH, said for GTEST_SKIP; empty when all are there.
std::string FaltaParaLaConsola();

// The cross compiler with the console's flags, the float unit's and the optimisation's, then
// the caller's options: the start of a command line, without sources.
std::string CompiladorDeLaConsola(const ObraDeConsola& obra);

// The sources built into the static program programa in the folder: the status, and the
// compiler's and linker's messages in errores.
Resultado CompilarParaLaConsola(const Carpeta& carpeta, const ObraDeConsola& obra,
                                const std::string& programa);

// The sources compiled to objects (-c, each source's name with .o) in the folder and the
// symbols those objects leave undefined, in salida as nm -u lists them, object by object in the
// sources' order; the status of the whole, the compiler's messages in errores.
Resultado IndefinidosEnLaConsola(const Carpeta& carpeta, const ObraDeConsola& obra);

// The program run in the folder under qemu-mipsel, its standard input the file entrada: what it
// wrote to standard output and to standard error, and its exit status.
Resultado EjecutarEnLaConsola(const Carpeta& carpeta, const std::string& programa,
                              const std::string& entrada);
