// New names under the system's temporary folder.
#include "temporal.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <stdlib.h>
#include <unistd.h>

// Makes uniquely named files and folders under the system's temporary folder, where they stay
// until the caller removes them.
static std::string Plantilla(const std::string& prefijo) {
    return (std::filesystem::temp_directory_path() / (prefijo + "-XXXXXX")).string();
}

std::string ArchivoTemporalNuevo(const std::string& prefijo) {
    std::string ruta = Plantilla(prefijo);
    // mkstemp writes the final name over the X's in ruta and creates the file, which keeps the
    // name taken after the close.
    const int descriptor = mkstemp(ruta.data());
    if (descriptor < 0) throw std::runtime_error("mkstemp " + ruta);
    close(descriptor);
    return ruta;
}

std::string CarpetaTemporalNueva(const std::string& prefijo) {
    std::string ruta = Plantilla(prefijo);
    if (mkdtemp(ruta.data()) == nullptr) throw std::runtime_error("mkdtemp " + ruta);
    return ruta;
}
