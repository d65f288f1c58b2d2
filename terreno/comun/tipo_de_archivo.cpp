// Regular files told from folders, FIFOs, devices and sockets.
#include "comun/tipo_de_archivo.h"

#include <filesystem>

std::string NoEsArchivoNormal(const std::string& ruta) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status estado = fs::status(ruta, error);
    // A failed lookup ends here too, so the tests below see only something that exists and isn't a
    // regular file.
    if (error || !fs::exists(estado) || fs::is_regular_file(estado)) return "";
    if (fs::is_directory(estado)) return "una carpeta";
    if (fs::is_fifo(estado)) return "una tubería (FIFO)";
    if (fs::is_character_file(estado) || fs::is_block_file(estado)) return "un dispositivo";
    return "un archivo especial";
}

std::string NoEsArchivoNiCarpeta(const std::string& ruta) {
    std::string que = NoEsArchivoNormal(ruta);
    // Matches the exact text NoEsArchivoNormal returns for a folder: reword it there alone and
    // folders stop coming back empty here.
    return que == "una carpeta" ? "" : que;
}
