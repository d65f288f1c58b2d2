// The output files of the verbs: written whole or not at all, never over the input or over
// anything that is not a regular file; and what the signals that end a run do meanwhile, or
// while a source is read in a child process.
#pragma once

#include <sys/types.h>

#include <string>

// Writes texto to ruta through a temporary file in the same folder and a rename, so that a
// failure leaves no half file and keeps an existing one. An existing ruta that is not a regular
// file (a device, a FIFO, a folder) is refused and left as it is. SIGINT, SIGTERM and SIGHUP
// during the write remove the temporary file and end the process with 128 + the signal.
// Throws ErrorTerreno.
void EscribirAtomico(const std::string& ruta, const std::string& texto);

// Whether the two paths name the same file, however written, a link too.
bool MismoArchivo(const std::string& a, const std::string& b);

// Throws ErrorTerreno when salida names the file entrada (however written, a link too):
// writing there would destroy what is being read.
void RechazarSalidaIgualAEntrada(const std::string& salida, const std::string& entrada);

// SIGINT, SIGTERM and SIGHUP while a source is read in a child process: they kill the child and
// its process group, reap it and end this process with 128 + the signal, as during a write.
// Made before the fork, it holds those signals back in its thread until Vigilar names the child:
// one read at a time, every call from the thread that made it.
class SenalesDuranteLaLectura {
  public:
    SenalesDuranteLaLectura();
    // The handlers and the mask of before put back; a child still watched is killed and reaped.
    ~SenalesDuranteLaLectura();
    SenalesDuranteLaLectura(const SenalesDuranteLaLectura&) = delete;
    SenalesDuranteLaLectura& operator=(const SenalesDuranteLaLectura&) = delete;

    // The child's first step after the fork: the handlers and the mask it had before.
    void EnElHijo() const;
    // The parent's after the fork: from here on a signal ends this child.
    void Vigilar(pid_t hijo);
    // Whether the child has ended (reaped, its wait status in estado; or not there to wait for,
    // estado untouched); never blocks.
    bool Recoger(int& estado);
    // The child and its process group killed, the child reaped.
    void Terminar();
};

// Why a file operation failed with the system's error, in the program's own words ("el disco está
// lleno").
std::string MotivoDeArchivo(int error);
