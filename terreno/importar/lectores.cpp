// The table of readers, and the read of a source by the one its name and its bytes choose.
#include "importar/lectores.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "comun/error.h"
#include "comun/nombres.h"
#include "importar/aislamiento.h"
#include "importar/cabeceras.h"
#include "importar/lectura.h"
#include "importar/lectura_hdr.h"

namespace {

// Whether the bytes begin with firma's characters.
bool Empieza(std::span<const uint8_t> bytes, const char* firma) {
    const std::size_t n = std::strlen(firma);
    return bytes.size() >= n && std::memcmp(bytes.data(), firma, n) == 0;
}

bool EsPng(std::span<const uint8_t> b) {
    return Empieza(b, "\x89PNG\r\n\x1a\n");
}
bool EsJpeg(std::span<const uint8_t> b) {
    return Empieza(b, "\xff\xd8\xff");
}
bool EsBmp(std::span<const uint8_t> b) {
    return Empieza(b, "BM");
}
bool EsGif(std::span<const uint8_t> b) {
    return Empieza(b, "GIF87a") || Empieza(b, "GIF89a");
}
bool EsPsd(std::span<const uint8_t> b) {
    return Empieza(b, "8BPS");
}
bool EsRadiance(std::span<const uint8_t> b) {
    return EsHdr(b.data(), b.size());
}
bool EsNetpbm(std::span<const uint8_t> b) {
    return b.size() >= 2 && b[0] == 'P' && b[1] != 0 && std::strchr("2356", b[1]) != nullptr;
}

// A picture decoded by decodificar into the cloud's lattice, its warnings with it.
template <auto decodificar> Nube Imagen(const Fuente& f) {
    Nube n;
    n.rejilla = decodificar(f.bytes, f.opciones.entrada, f.opciones.altura, &n.avisos);
    return n;
}

Nube Raw(const Fuente& f) {
    const OpcionesImportar& o = f.opciones;
    Nube n;
    n.rejilla = LeerRaw(o.entrada, o.tamano, o.mayorPrimero, o.altura, &n.descripcion, &n.avisos);
    return n;
}

Nube Raster(const Fuente& f) {
    const OpcionesImportar& o = f.opciones;
    return LeerDem(o.entrada, o.rellenar, o.celdas, o.filtro == "cubico", o.reticulaEntera);
}

// 3DS is read here, not by the model library: see lectura_3ds.cpp. Each position once before
// it crosses the pipe, as the library's reads are.
Nube TresDs(const Fuente& f) {
    ComprobarCabecera(f.opciones.entrada);
    return SinRepetidos(Leer3ds(f.opciones.entrada));
}

Nube Modelo(const Fuente& f) {
    return LeerModelo(f.opciones.entrada, f.opciones.leerFuera);
}

// A name in .ply is ruvek's own mesh text or a Stanford PLY file: the first bytes tell, in the
// child as the rest of the read.
Nube Ply(const Fuente& f) {
    if (EsMallaDeRuvek(f.opciones.entrada)) return LeerMallaDeRuvek(f.opciones.entrada);
    return Modelo(f);
}

const std::vector<Lector> kLectores = {
    {"PNG", Clase::imagen, {".png"}, EsPng, Imagen<DePng>, true},
    {"JPEG", Clase::imagen, {".jpg", ".jpeg"}, EsJpeg, Imagen<DeJpeg>, true},
    {"BMP", Clase::imagen, {".bmp"}, EsBmp, Imagen<DeStb>, true},
    {"GIF", Clase::imagen, {".gif"}, EsGif, Imagen<DeStb>, true},
    {"PSD", Clase::imagen, {".psd"}, EsPsd, Imagen<DeStb>, true},
    {"HDR", Clase::imagen, {".hdr"}, EsRadiance, Imagen<DeHdr>, true},
    // TGA has no signature: it is taken only from a file named so.
    {"TGA (con nombre .tga)", Clase::imagen, {".tga"}, nullptr, Imagen<DeStb>, true},
    {"Netpbm (P2, P3, P5 o P6)",
     Clase::imagen,
     {".pgm", ".ppm", ".pnm"},
     EsNetpbm,
     Imagen<DeNetpbm>,
     true},
    {"RAW", Clase::raw, {".raw", ".r16"}, nullptr, Raw, true},
    {"ráster",
     Clase::raster,
     {".tif", ".tiff", ".asc", ".hgt", ".dem", ".bil", ".img", ".ter", ".bt", ".grd", ".flt"},
     nullptr,
     Raster,
     true},
    // Chosen by its name, as the readers below: its reader refuses a file without its signature.
    {"3DS", Clase::modelo, {".3ds"}, Es3ds, TresDs, true},
    {"malla de texto de ruvek o PLY", Clase::modelo, {".ply"}, EsMallaDeRuvek, Ply, true},
    // Every other name, last: the library tells the format by its own means.
    {"modelo", Clase::modelo, {}, nullptr, Modelo, true},
};

bool TieneExtension(const Lector& l, const std::string& extension) {
    return std::find(l.extensiones.begin(), l.extensiones.end(), extension) != l.extensiones.end();
}

// "no es PNG, JPEG, ... ni Netpbm (P2, P3, P5 o P6)": every picture format by its name.
std::string NingunaImagen() {
    std::vector<std::string> formatos;
    for (const Lector& l : kLectores)
        if (l.clase == Clase::imagen) formatos.push_back(l.formato);
    std::string texto = "no es " + formatos.front();
    for (std::size_t i = 1; i + 1 < formatos.size(); ++i) texto += ", " + formatos[i];
    return texto + " ni " + formatos.back();
}

} // namespace

const std::vector<Lector>& Lectores() {
    return kLectores;
}

const Lector& LectorPorNombre(const std::string& ruta) {
    const std::string extension = ExtensionEnMinusculas(ruta);
    for (const Lector& l : kLectores)
        if (TieneExtension(l, extension)) return l;
    return kLectores.back(); // the model library's
}

const Lector* LectorDeImagen(std::span<const uint8_t> bytes, const std::string& ruta) {
    for (const Lector& l : kLectores)
        if (l.clase == Clase::imagen && l.firma != nullptr && l.firma(bytes)) return &l;
    const std::string extension = ExtensionEnMinusculas(ruta);
    for (const Lector& l : kLectores)
        if (l.clase == Clase::imagen && l.firma == nullptr && TieneExtension(l, extension))
            return &l;
    return nullptr;
}

Nube LeerEnEsteProceso(const OpcionesImportar& o) {
    const Lector& lector = LectorPorNombre(o.entrada);
    if (lector.clase != Clase::imagen) return lector.leer({o, {}});
    const std::string datos = BytesDeImagen(o.entrada);
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(datos.data()),
                                         datos.size());
    const Lector* porFirma = LectorDeImagen(bytes, o.entrada);
    if (porFirma == nullptr)
        throw ErrorTerreno("no se puede leer la imagen " + o.entrada + ": " + NingunaImagen());
    return porFirma->leer({o, bytes});
}

Nube Leer(const OpcionesImportar& o) {
    if (!LectorPorNombre(o.entrada).enElHijo) return LeerEnEsteProceso(o);
    std::error_code error;
    const auto bytes = std::filesystem::file_size(o.entrada, error);
    return LeerAparte(o.entrada, LimitesPara(error ? 0 : bytes),
                      [&] { return LeerEnEsteProceso(o); });
}
