// A source read in a child process of its own, so that a crash, a hang or a file that asks for
// all the memory ends in one clear line instead of taking the program down.
#pragma once

#include <functional>
#include <string>

#include "comun/reticula.h"

// What the child may take: address space, CPU time, open files, time by the clock.
struct LimitesDeLectura {
    unsigned long long memoria; // bytes of address space
    unsigned segundos;          // of CPU time
    unsigned archivos;          // open at once
    unsigned segundosDeReloj;   // from the fork to the child's end: one waiting uses no CPU
};

// The limits for a source file of this size: 2 GB of address space, or 64 times the file where
// that is more (up to 16 GB); 120 s of CPU; 64 files; 240 s by the clock, twice the CPU's, so
// that only a child that waits (on a FIFO, a device) meets it before the CPU limit.
LimitesDeLectura LimitesPara(unsigned long long bytesDelArchivo);

// The start of the message for a child that lost memory of its own, in builds with the leak
// checker: there the child checks before it ends, the model library's known leaks left out by
// the suppression file the tests and the fuzzing give the checker.
inline constexpr const char* kFugaEnElLector = "el lector de modelos perdió memoria";

// leer() run in a child process under the limits; its cloud comes back through a pipe. A child
// that ends on a signal, runs out of a limit or fails in any other way gives one ErrorTerreno
// naming the file and what happened; an ErrorTerreno of leer() comes back as it was. The child
// leads a process group of its own: past the clock's limit the group is killed and the child
// reaped before the error. Where there is no fork (Windows), leer() runs in this process.
Nube LeerAparte(const std::string& ruta, const LimitesDeLectura& limites,
                const std::function<Nube()>& leer);
