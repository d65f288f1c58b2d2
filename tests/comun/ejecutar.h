// Runs the built ruvek in a temporary folder and collects what it wrote.
#pragma once

#include <optional>
#include <string>
#include <vector>

// A fresh temporary folder, removed with everything in it at the end of the test.
class Carpeta {
  public:
    Carpeta();
    ~Carpeta();
    const std::string& Ruta() const { return ruta_; }
    void Escribir(const std::string& nombre, const std::string& contenido) const;
    std::optional<std::string> Leer(const std::string& nombre) const;
    std::vector<std::string> Archivos() const;          // names of the files in it, sorted
    static std::string LeerDe(const std::string& ruta); // every byte of a file anywhere

  private:
    std::string ruta_;
};

struct Resultado {
    std::string salida;  // every byte of standard output
    int estado = -1;     // exit status
    std::string errores; // every byte of standard error
};

// ruvek with these arguments, run in the folder, standard input fed with entrada and then
// closed.
Resultado Ejecutar(const Carpeta& carpeta, const std::vector<std::string>& argumentos,
                   const std::string& entrada = "");
// A program of this project (built for the target CPU, run under its emulator where CMake
// names one).
Resultado EjecutarDelProyecto(const Carpeta& carpeta, const std::string& programa,
                              const std::vector<std::string>& argumentos,
                              const std::string& entrada = "");
// The shell words that start ruvek, the emulator's first where there is one.
std::string OrdenDeRuvek();
// Whether a program is on the PATH. Where it is not, the check that needs it is left out,
// unless RUVEK_SIN_OMITIR is set (CI sets it): then a missing program fails the test.
bool Hay(const char* programa);
// A shell command run in the folder: its status as std::system gives it.
int EnCarpeta(const Carpeta& carpeta, const std::string& orden);
// The same for any program of the host.
Resultado EjecutarPrograma(const Carpeta& carpeta, const std::string& programa,
                           const std::vector<std::string>& argumentos,
                           const std::string& entrada = "");
