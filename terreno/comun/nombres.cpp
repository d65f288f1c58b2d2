// File names' extensions, in lower case.
#include "comun/nombres.h"

#include <cctype>
#include <filesystem>

// Lowers the last path component's extension byte by byte, through unsigned char because tolower's
// range excludes negative chars.
std::string ExtensionEnMinusculas(const std::string& ruta) {
    std::string extension = std::filesystem::path(ruta).extension().string();
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}
