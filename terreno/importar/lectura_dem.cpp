// Elevation rasters (GeoTIFF, ESRI ASCII grids, SRTM .hgt, Terragen and the other DEM formats
// of GDAL) read in the model read's child process, as a lattice of points with two faces a
// cell: cells that are not square in metres (a raster in degrees) are then sampled like any
// surface that is not a lattice, and a cell without data is a hole.
#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "comun/error.h"
#include "comun/nombres.h"
#include "importar/aislamiento.h"
#include "importar/lectura.h"
#include "importar/nombre_gdal.h"

namespace {

// The raster drivers of elevation data: no virtual rasters (which name other files anywhere),
// no network.
const char* const kControladores[] = {
    "GTiff", "COG",      "AAIGrid", "GRASSASCIIGrid", "SRTMHGT", "USGSDEM", "EHdr", "ENVI",
    "HFA",   "Terragen", "BT",      "GSAG",           "GSBG",    "GS7BG",   nullptr};

constexpr double kMetrosPorGrado = 111320.0; // along a meridian, and along the equator

struct Cerrar {
    void operator()(GDALDatasetH d) const { GDALClose(d); }
};

// A raster without a reference system whose coordinates are longitude and latitude: an ASCII
// grid cut from a global DEM without its .prj. Told by coordinates within the globe's, a cell
// under a tenth of a degree, and heights that, read in the ground's units, would rise a hundred
// times the ground's width: no terrain does, and no grid in metres of that size has such.
bool PareceGeografico(const double* geo, int ancho, int alto, const std::vector<double>& h,
                      bool conNulo, double nulo) {
    const double oeste = geo[0], este = geo[0] + geo[1] * ancho;
    const double norte = geo[3], sur = geo[3] + geo[5] * alto;
    if (std::fabs(oeste) > 180 || std::fabs(este) > 180 || std::fabs(norte) > 90 ||
        std::fabs(sur) > 90 || !(std::fabs(geo[1]) < 0.1) || !(std::fabs(geo[5]) < 0.1))
        return false;
    double menor = INFINITY, mayor = -INFINITY;
    for (double v : h)
        if (std::isfinite(v) && !(conNulo && v == nulo))
            menor = std::min(menor, v), mayor = std::max(mayor, v);
    const double suelo = std::max(std::fabs(este - oeste), std::fabs(norte - sur));
    return mayor - menor > 100 * suelo;
}

Nube LeerEnEsteProceso(const std::string& ruta, bool rellenar, std::string* como) {
    GDALAllRegister();
    CPLSetConfigOption("GDAL_DISABLE_READDIR_ON_OPEN", "EMPTY_DIR");
    CPLSetConfigOption("CPL_LOG", "/dev/null");
    CPLPushErrorHandler(CPLQuietErrorHandler);
    std::unique_ptr<void, Cerrar> datos(GDALOpenEx(ruta.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY,
                                                   kControladores, nullptr, nullptr));
    if (!datos)
        throw ErrorTerreno("no se puede leer " + ruta + ": " +
                           (CPLGetLastErrorMsg()[0] ? CPLGetLastErrorMsg()
                                                    : "no es un ráster de alturas que se lea"));
    const int ancho = GDALGetRasterXSize(datos.get()), alto = GDALGetRasterYSize(datos.get());
    if (GDALGetRasterCount(datos.get()) < 1 || ancho < 2 || alto < 2)
        throw ErrorTerreno("el ráster " + ruta + " es de " + std::to_string(ancho) + " x " +
                           std::to_string(alto) + " celdas: hacen falta al menos 2 x 2");
    if (double(ancho) * alto > double(1 << 24))
        throw ErrorTerreno("el ráster " + ruta + " es demasiado grande: " + std::to_string(ancho) +
                           " x " + std::to_string(alto) + " celdas");
    GDALRasterBandH banda = GDALGetRasterBand(datos.get(), 1);
    std::vector<double> h(std::size_t(ancho) * alto);
    if (GDALRasterIO(banda, GF_Read, 0, 0, ancho, alto, h.data(), ancho, alto, GDT_Float64, 0, 0) !=
        CE_None)
        throw ErrorTerreno("no se puede leer " + ruta + ": " + CPLGetLastErrorMsg());
    int conNulo = 0;
    const double nulo = GDALGetRasterNoDataValue(banda, &conNulo);
    double geo[6] = {0, 1, 0, double(alto), 0, -1};
    const bool georreferenciado = GDALGetGeoTransform(datos.get(), geo) == CE_None;
    if (geo[2] != 0 || geo[4] != 0)
        throw ErrorTerreno("el ráster " + ruta +
                           " está girado sobre el suelo (su "
                           "geotransformación no es de ejes)");
    // Degrees become metres at the raster's middle latitude; the vertical unit as the band
    // says it.
    const char* wkt = GDALGetProjectionRef(datos.get());
    OGRSpatialReferenceH sistema = wkt && *wkt ? OSRNewSpatialReference(wkt) : nullptr;
    const bool conSistema = sistema != nullptr;
    const bool pareceGrados =
        !conSistema && georreferenciado && PareceGeografico(geo, ancho, alto, h, conNulo, nulo);
    const bool enGrados = (conSistema && OSRIsGeographic(sistema)) || pareceGrados;
    double metros = sistema != nullptr && !enGrados ? OSRGetLinearUnits(sistema, nullptr) : 1.0;
    if (sistema) OSRDestroySpatialReference(sistema);
    const double latitud = geo[3] + geo[5] * alto / 2;
    const double mx =
        enGrados ? kMetrosPorGrado * std::cos(latitud * std::numbers::pi / 180) : metros;
    const double mz = enGrados ? kMetrosPorGrado : metros;
    const std::string unidad = GDALGetRasterUnitType(banda);
    const double vertical =
        unidad == "ft" || unidad == "foot" || unidad == "US survey foot" ? 0.3048 : 1.0;
    Nube nube;
    std::vector<int64_t> indice(h.size(), -1);
    int nulos = 0;
    for (int k = 0; k < alto; ++k)
        for (int i = 0; i < ancho; ++i) {
            const double v = h[std::size_t(k) * ancho + i];
            if ((conNulo && (v == nulo || (std::isnan(nulo) && std::isnan(v)))) ||
                !std::isfinite(v)) {
                ++nulos;
                continue;
            }
            // Source axes as a Z-up model's: east, north, up; from the raster's north-west
            // corner, where a map's coordinates (hundreds of kilometres) would leave the floats
            // of the written file no precision.
            const double este = (i + 0.5) * geo[1] * mx;
            const double norte = (k + 0.5) * geo[5] * mz;
            indice[std::size_t(k) * ancho + i] = int64_t(nube.puntos.size());
            nube.puntos.push_back({este, norte, v * vertical});
        }
    if (nube.puntos.empty()) throw ErrorTerreno("el ráster " + ruta + " no tiene ningún dato");
    // Two faces a cell whose four corners hold data, wound counter-clockwise seen from above,
    // split along the diagonal the grid order uses (north-west to south-east).
    for (int k = 0; k + 1 < alto; ++k)
        for (int i = 0; i + 1 < ancho; ++i) {
            const int64_t a = indice[std::size_t(k) * ancho + i],
                          b = indice[std::size_t(k) * ancho + i + 1],
                          c = indice[std::size_t(k + 1) * ancho + i],
                          d = indice[std::size_t(k + 1) * ancho + i + 1];
            if (a < 0 || b < 0 || c < 0 || d < 0) continue;
            nube.caras.push_back({uint32_t(a), uint32_t(c), uint32_t(d)});
            nube.caras.push_back({uint32_t(a), uint32_t(d), uint32_t(b)});
        }
    if (nulos > 0 && !rellenar)
        throw ErrorTerreno("el ráster " + ruta + " tiene " + std::to_string(nulos) +
                           " celdas sin dato (nodata): --rellenar les da la altura del borde "
                           "más cercano");
    nube.origen = nube.puntos;
    *como =
        std::string("ráster de GDAL (") +
        GDALGetDriverShortName(GDALGetDatasetDriver(datos.get())) + "), " + std::to_string(ancho) +
        " x " + std::to_string(alto) + " celdas" +
        (!georreferenciado ? ", sin georreferencia: celdas de 1"
         : pareceGrados ? ", sin sistema de referencia pero en longitud y latitud a juzgar por sus "
                          "coordenadas y alturas: grados a metros en la latitud " +
                              Cifra(latitud)
         : !conSistema
             ? ", sin sistema de referencia: celdas de " + Cifra(geo[1]) + " en sus unidades"
         : enGrados    ? ", en grados: a metros en la latitud " + Cifra(latitud)
         : metros != 1 ? ", unidades de " + Cifra(metros) + " m"
                       : ", en metros") +
        (georreferenciado
             ? "; su esquina noroeste (" + Cifra(geo[0]) + ", " + Cifra(geo[3]) + ") en el origen"
             : "") +
        (vertical != 1 ? ", alturas en pies" : "") +
        (nulos > 0 ? ", " + std::to_string(nulos) + " celdas sin dato rellenadas" : "");
    return nube;
}

} // namespace

bool EsDem(const std::string& ruta) {
    const std::string e = ExtensionEnMinusculas(ruta);
    for (const char* d :
         {".tif", ".tiff", ".asc", ".hgt", ".dem", ".bil", ".img", ".ter", ".bt", ".grd", ".flt"})
        if (e == d) return true;
    return false;
}

Nube LeerDem(const std::string& ruta, bool rellenar, std::string* como) {
    // GDAL takes some names for network or archive addresses, other formats or subdatasets,
    // and opens files beside the raster: only a plain file, with regular ones beside it.
    const std::string nombre = NombreParaGdal(ruta);
    std::error_code error;
    const auto bytes = std::filesystem::file_size(ruta, error);
    Nube nube = LeerAparte(ruta, LimitesPara(error ? 0 : bytes), [&] {
        std::string texto;
        Nube n = LeerEnEsteProceso(nombre, rellenar, &texto);
        n.unidades = texto;
        return n;
    });
    *como = nube.unidades;
    nube.unidades.clear();
    return nube;
}
