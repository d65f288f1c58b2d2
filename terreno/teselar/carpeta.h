// The folder a world is written to: made beside its destination under a temporary name, filled,
// and put in the destination's place whole, so that a refusal, a failure or a signal leaves the
// destination as it was.
#pragma once

#include <string>

class CarpetaDelMundo {
  public:
    // Throws ErrorTerreno when destino cannot take a world, as the constructor does, before the
    // temporary folder is made.
    static void Comprobar(const std::string& destino, const std::string& fuente);

    // Throws ErrorTerreno (see Comprobar) when destino cannot take a world: a file, a link, a
    // folder with files that are not a world's (a previous world written by teselar is replaced,
    // files and all), a folder the source lies in, or a place where no folder can be made.
    CarpetaDelMundo(const std::string& destino, const std::string& fuente);
    // The temporary folder removed with everything in it: the world never put in place, or the
    // one it replaced.
    ~CarpetaDelMundo();
    CarpetaDelMundo(const CarpetaDelMundo&) = delete;
    CarpetaDelMundo& operator=(const CarpetaDelMundo&) = delete;

    // The temporary folder, where the world is written.
    const std::string& Ruta() const { return ruta_; }
    // A file of the world, by its name in the folder. Throws ErrorTerreno naming the destination.
    void Escribir(const std::string& nombre, const std::string& bytes) const;
    // A folder of the world.
    void Crear(const std::string& nombre) const;
    // The world in the destination's place, the previous one removed.
    void Colocar();

  private:
    std::string destino_, ruta_;
};

// SIGINT, SIGTERM and SIGHUP while a world is written are noted, for the work to stop between two
// tiles and the temporary folder to go; the handlers before are put back at the end.
class SenalesDelMundo {
  public:
    SenalesDelMundo();
    ~SenalesDelMundo();
    SenalesDelMundo(const SenalesDelMundo&) = delete;
    SenalesDelMundo& operator=(const SenalesDelMundo&) = delete;
    // The signal received, or 0.
    static int Recibida();
};
