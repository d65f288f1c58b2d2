// Names that GDAL parses refused, and the entries beside a raster looked at before GDAL opens
// any of them.
#include "importar/nombre_gdal.h"

#include <cctype>
#include <filesystem>

#include "comun/error.h"
#include "comun/tipo_de_archivo.h"

namespace {

// The length of a WORD: that begins the name (letters, digits and _ before a colon), 0 where
// there is none.
std::size_t Prefijo(const std::string& ruta) {
    std::size_t i = 0;
    while (i < ruta.size() && (std::isalnum(static_cast<unsigned char>(ruta[i])) || ruta[i] == '_'))
        ++i;
    return i > 0 && i < ruta.size() && ruta[i] == ':' ? i + 1 : 0;
}

std::string EnMinusculas(std::string texto) {
    for (char& c : texto) c = char(std::tolower(static_cast<unsigned char>(c)));
    return texto;
}

[[noreturn]] void NoSePuede(const std::string& ruta, const std::string& motivo) {
    throw ErrorTerreno("no se puede abrir " + ruta + ": " + motivo);
}

// GDAL finds a raster's side files by its name: the stem and another extension, or the whole
// name and one more, in the case given or in upper or lower case (CPLFormCIFilename).
void ComprobarVecinos(const std::string& ruta, const std::string& nombre) {
    namespace fs = std::filesystem;
    const fs::path camino(nombre);
    const fs::path carpeta = camino.parent_path().empty() ? fs::path(".") : camino.parent_path();
    const std::string raiz = EnMinusculas(camino.stem().string());
    std::error_code error;
    for (fs::directory_iterator e(carpeta, error); !error && e != fs::directory_iterator();
         e.increment(error)) {
        const std::string vecino = e->path().filename().string();
        if (EnMinusculas(vecino).rfind(raiz, 0) != 0) continue;
        const std::string que = NoEsArchivoNiCarpeta(e->path().string());
        if (que.empty()) continue;
        NoSePuede(ruta, "GDAL abriría también " + (fs::path(ruta).parent_path() / vecino).string() +
                            ", que es " + que + ", no un archivo normal");
    }
}

} // namespace

std::string NombreParaGdal(const std::string& ruta) {
    if (ruta.rfind("/vsi", 0) == 0)
        NoSePuede(ruta,
                  "GDAL lo leería como una de sus rutas virtuales (/vsi…), no como un archivo");
    if (!ruta.empty() && ruta[0] == '<')
        NoSePuede(ruta, "GDAL lo leería como un ráster virtual escrito en el propio nombre, no "
                        "como un archivo");
    if (ruta.find('\n') != std::string::npos)
        NoSePuede(ruta, "su nombre tiene un salto de línea, y GDAL podría leerlo como datos y no "
                        "como un archivo");
    std::string nombre = ruta;
    std::error_code error;
    if (const std::size_t prefijo = Prefijo(ruta);
        prefijo > 0 && std::filesystem::path(ruta).is_relative()) {
        if (!std::filesystem::is_regular_file(ruta, error))
            NoSePuede(ruta, "GDAL lo leería como el prefijo " + ruta.substr(0, prefijo) +
                                " de uno de sus formatos, no como un archivo");
        nombre = "./" + ruta; // the file of that name, which GDAL then parses no more
    }
    if (const std::string que = NoEsArchivoNormal(ruta); !que.empty())
        NoSePuede(ruta, "es " + que + ", no un archivo normal");
    ComprobarVecinos(ruta, nombre);
    return nombre;
}
