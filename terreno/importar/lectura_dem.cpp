// Elevation rasters (GeoTIFF, ESRI ASCII grids, SRTM .hgt, Terragen and the other DEM formats
// of GDAL) read in the reading child as every source, as a lattice of points with two faces a
// cell: cells that are not square in metres (a raster in degrees) are then sampled like any
// surface that is not a lattice, and a cell without data is a hole.
#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "comun/capacidad.h"
#include "comun/error.h"
#include "comun/nombres.h"
#include "importar/lectura.h"
#include "importar/nombre_gdal.h"
#include "importar/rejilla_del_raster.h"

namespace {

// The raster drivers of elevation data: no virtual rasters (which name other files anywhere),
// no network.
const char* const kControladores[] = {
    "GTiff", "COG",      "AAIGrid", "GRASSASCIIGrid", "SRTMHGT", "USGSDEM", "EHdr", "ENVI",
    "HFA",   "Terragen", "BT",      "GSAG",           "GSBG",    "GS7BG",   nullptr};

constexpr double kMetrosPorGrado = 111320.0; // along a meridian, and along the equator

// How far the samples read for squares of cells lie from the raster's own cells in them.
struct Apartamiento {
    double mayor = 0, media = 0; // in the raster's heights
};

// How a raster larger than any lattice was read, for the summary.
std::string Promedio(int paso, int ancho, int alto, bool cubico, const Apartamiento& a) {
    if (paso == 1) return "";
    const int columnas = ancho % paso, filas = alto % paso;
    std::string texto = ", leído como " + std::to_string(ancho / paso) + " x " +
                        std::to_string(alto / paso) + " muestras, " +
                        (cubico ? "un núcleo cúbico sobre cada " : "la media de cada ") +
                        std::to_string(paso) + " x " + std::to_string(paso);
    if (columnas > 0 || filas > 0)
        texto += " (se dejan fuera " + std::to_string(columnas) +
                 (columnas == 1 ? " columna" : " columnas") + " al final de las filas y " +
                 std::to_string(filas) + (filas == 1 ? " fila" : " filas") + " al final)";
    return texto + ", que se aparta de sus celdas hasta " + Cifra(a.mayor) + ", de media " +
           Cifra(a.media) + " (en las alturas del ráster)";
}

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

// The samples of an ESRI ASCII grid as its text holds them, row by row: GDAL reads a word that
// is no number (nan, inf, a typing slip) as 0 and stops at a short file, where each is a cell
// without data. NaN for those; false when the text is not such a grid after all.
// flotantes: the band is of 32-bit floats, as GDAL would give the values.
bool MuestrasDeTexto(const std::string& ruta, int ancho, int alto, bool flotantes,
                     std::vector<double>& h) {
    std::FILE* archivo = std::fopen(ruta.c_str(), "rb");
    if (archivo == nullptr) return false;
    std::string texto;
    char bloque[65536];
    for (std::size_t n; (n = std::fread(bloque, 1, sizeof bloque, archivo)) > 0;)
        texto.append(bloque, n);
    std::fclose(archivo);
    std::size_t p = 0;
    auto palabra = [&]() {
        while (p < texto.size() && std::isspace(static_cast<unsigned char>(texto[p]))) ++p;
        const std::size_t inicio = p;
        while (p < texto.size() && !std::isspace(static_cast<unsigned char>(texto[p]))) ++p;
        return texto.substr(inicio, p - inicio);
    };
    // The header: lines of a name and its value.
    for (;;) {
        const std::size_t antes = p;
        std::string nombre = palabra();
        if (nombre.empty()) return false;
        for (char& c : nombre) c = char(std::tolower(static_cast<unsigned char>(c)));
        bool clave = false;
        for (const char* k : {"ncols", "nrows", "xllcorner", "xllcenter", "yllcorner", "yllcenter",
                              "cellsize", "dx", "dy", "nodata_value"})
            clave = clave || nombre == k;
        if (!clave) {
            p = antes;
            break;
        }
        palabra();
    }
    // A header that claims far more samples than the text could hold is left to GDAL, which
    // refuses it, rather than given room for them all.
    if (double(ancho) * alto > 2.0 * double(texto.size()) + 64) return false;
    h.assign(std::size_t(ancho) * alto, std::nan(""));
    for (double& v : h) {
        const std::string w = palabra();
        if (w.empty()) break;
        char* fin = nullptr;
        const double leido = std::strtod(w.c_str(), &fin);
        if (*fin == '\0' && std::isfinite(leido)) v = flotantes ? double(float(leido)) : leido;
    }
    return true;
}

// The samples of a raster read whole (paso 1) or blended by a cubic kernel over squares of
// paso x paso cells, whole squares from its first row and column: GDAL reads the blocks it
// needs and keeps only what is asked (from an overview of the file's own where it has one).
bool LeerConGdal(GDALRasterBandH banda, int paso, int ancho, int alto, std::vector<double>& h) {
    GDALRasterIOExtraArg extra;
    INIT_RASTERIO_EXTRA_ARG(extra);
    extra.eResampleAlg = paso == 1 ? GRIORA_NearestNeighbour : GRIORA_Cubic;
    return GDALRasterIOEx(banda, GF_Read, 0, 0, ancho * paso, alto * paso, h.data(), ancho, alto,
                          GDT_Float64, 0, 0, &extra) == CE_None;
}

// The raster read a row of squares of paso x paso cells at a time, one row of cells after
// another (from GDAL, whose block cache keeps them for the second look, or from its samples as
// the text holds them), so that memory follows the lattice and a row of the raster: with
// promediar, h gets the mean of each square's cells with data (sinDato where none has); then
// how far h lies from the cells with data of its square. False when GDAL cannot read a row.
bool LeerPorFranjas(GDALRasterBandH banda, const std::vector<double>* texto, int anchoFuente,
                    int paso, int ancho, int alto, bool promediar, double sinDato,
                    const std::function<bool(double)>& conDato, std::vector<double>& h,
                    Apartamiento& a) {
    std::vector<double> leida(texto != nullptr ? 0 : std::size_t(anchoFuente));
    const double* fila = nullptr;
    auto leer = [&](int y) {
        if (texto != nullptr) {
            fila = texto->data() + std::size_t(y) * anchoFuente;
            return true;
        }
        fila = leida.data();
        return GDALRasterIO(banda, GF_Read, 0, y, anchoFuente, 1, leida.data(), anchoFuente, 1,
                            GDT_Float64, 0, 0) == CE_None;
    };
    std::vector<double> sumas(static_cast<std::size_t>(ancho));
    std::vector<int> cuantas(static_cast<std::size_t>(ancho));
    double suma = 0;
    long long celdas = 0;
    for (int k = 0; k < alto; ++k) {
        double* medias = h.data() + std::size_t(k) * ancho;
        if (promediar) {
            std::fill(sumas.begin(), sumas.end(), 0.0);
            std::fill(cuantas.begin(), cuantas.end(), 0);
            for (int b = 0; b < paso; ++b) {
                if (!leer(k * paso + b)) return false;
                for (int i = 0; i < ancho; ++i)
                    for (int c = 0; c < paso; ++c)
                        if (const double v = fila[std::size_t(i) * paso + c]; conDato(v))
                            sumas[i] += v, ++cuantas[i];
            }
            for (int i = 0; i < ancho; ++i)
                medias[i] = cuantas[i] > 0 ? sumas[i] / cuantas[i] : sinDato;
        }
        for (int b = 0; b < paso; ++b) {
            if (!leer(k * paso + b)) return false;
            for (int i = 0; i < ancho; ++i) {
                if (!conDato(medias[i])) continue;
                for (int c = 0; c < paso; ++c) {
                    const double v = fila[std::size_t(i) * paso + c];
                    if (!conDato(v)) continue;
                    const double d = std::fabs(v - medias[i]);
                    a.mayor = std::max(a.mayor, d);
                    suma += d;
                    ++celdas;
                }
            }
        }
    }
    if (celdas > 0) a.media = suma / double(celdas);
    return true;
}

Nube LeerRaster(const std::string& ruta, bool rellenar, std::optional<int> celdas, bool cubico,
                bool comoReticula) {
    GDALAllRegister();
    CPLSetConfigOption("GDAL_DISABLE_READDIR_ON_OPEN", "EMPTY_DIR");
    CPLSetConfigOption("CPL_LOG", "/dev/null");
    CPLPushErrorHandler(CPLQuietErrorHandler);
    // GDAL's block cache takes a share of the machine's memory by default, which on a large
    // machine is more than the child may have: a few rows of tiles are all a read needs.
    GDALSetCacheMax64(GIntBig(64) << 20);
    std::unique_ptr<void, Cerrar> datos(GDALOpenEx(ruta.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY,
                                                   kControladores, nullptr, nullptr));
    if (!datos)
        throw ErrorTerreno("no se puede leer " + ruta + ": no es un ráster de alturas que se lea" +
                           CitaDeBiblioteca(CPLGetLastErrorMsg()));
    const int anchoFuente = GDALGetRasterXSize(datos.get()),
              altoFuente = GDALGetRasterYSize(datos.get());
    if (GDALGetRasterCount(datos.get()) < 1 || anchoFuente < 2 || altoFuente < 2)
        throw ErrorTerreno("el ráster " + ruta + " es de " + std::to_string(anchoFuente) + " x " +
                           std::to_string(altoFuente) + " celdas: hacen falta al menos 2 x 2");
    // No lattice the tables hold needs more than a few samples a cell: a larger raster is read
    // averaged over squares of paso x paso cells, whole squares from its first row and column.
    // A lattice past the tables without a number of cells takes every cell.
    const int limite = 4 * celdas.value_or(LadoDeLaMayorCuadrada()) + 1;
    const int paso = comoReticula && !celdas
                         ? 1
                         : std::max(1, (std::max(anchoFuente, altoFuente) + limite - 1) / limite);
    const int ancho = anchoFuente / paso, alto = altoFuente / paso;
    if (ancho < 2 || alto < 2)
        throw ErrorTerreno(Problema{"el ráster " + ruta + " es de " + std::to_string(anchoFuente) +
                                        " x " + std::to_string(altoFuente) + " celdas: leído de " +
                                        std::to_string(paso) + " en " + std::to_string(paso) +
                                        " no llega a 2 x 2 (--celdas para más)",
                                    {{"--celdas", std::nullopt, {}, true}}});
    GDALRasterBandH banda = GDALGetRasterBand(datos.get(), 1);
    const std::string controlador = GDALGetDriverShortName(GDALGetDatasetDriver(datos.get()));
    std::vector<double> h(std::size_t(ancho) * alto);
    std::vector<double> texto;
    const bool deTexto = controlador == "AAIGrid" &&
                         MuestrasDeTexto(ruta, anchoFuente, altoFuente,
                                         GDALGetRasterDataType(banda) == GDT_Float32, texto);
    int conNulo = 0;
    const double nulo = GDALGetRasterNoDataValue(banda, &conNulo);
    auto esNulo = [&](double v) {
        return conNulo && (v == nulo || (std::isnan(nulo) && std::isnan(v)));
    };
    // A raster larger than the lattice is read a row of squares at a time, each square's mean
    // taken here (an ASCII grid's own samples so whichever the filter: one that large is rare),
    // and how far the samples kept lie from the cells under them measured on the way.
    const bool cubicoDeGdal = cubico && !deTexto;
    bool leido = true;
    if (paso == 1 && deTexto)
        h = std::move(texto);
    else if (paso == 1 || cubicoDeGdal)
        leido = LeerConGdal(banda, paso, ancho, alto, h);
    Apartamiento apartamiento;
    auto tieneDato = [&](double v) { return std::isfinite(v) && !esNulo(v); };
    if (leido && paso > 1)
        leido = LeerPorFranjas(banda, deTexto ? &texto : nullptr, anchoFuente, paso, ancho, alto,
                               !cubicoDeGdal, conNulo ? nulo : std::nan(""), tieneDato, h,
                               apartamiento);
    if (!leido)
        throw ErrorTerreno("no se puede leer " + ruta + ": GDAL no pudo leer sus celdas" +
                           CitaDeBiblioteca(CPLGetLastErrorMsg()));
    // The band's own scale and offset turn its stored values into heights (a Terragen file's
    // height scale and base height come this way too).
    int conEscala = 0, conDesplazamiento = 0;
    double escala = GDALGetRasterScale(banda, &conEscala);
    double desplazamiento = GDALGetRasterOffset(banda, &conDesplazamiento);
    if (!conEscala || !std::isfinite(escala) || escala == 0) escala = 1;
    if (!conDesplazamiento || !std::isfinite(desplazamiento)) desplazamiento = 0;
    // Without a transform of its own GDAL gives one whose rows run north; the program's default
    // is the top row north, in cells of 1.
    double geo[6] = {0, 1, 0, double(altoFuente), 0, -1};
    double leida[6];
    const bool georreferenciado = GDALGetGeoTransform(datos.get(), leida) == CE_None;
    if (georreferenciado) std::copy(leida, leida + 6, geo);
    geo[1] *= paso, geo[5] *= paso;
    // GDAL's Terragen reader turns the file's rows (south first) over, so that its first row is
    // the north one, but gives a transform whose Y step is positive: the rows run south.
    if (controlador == "Terragen" && geo[5] > 0) geo[5] = -geo[5];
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
    // The raster's north-west corner, whichever way its rows and columns run (a file may
    // store its south row first, a positive Y step).
    const double oeste = geo[1] > 0 ? geo[0] : geo[0] + geo[1] * ancho;
    const double norteDelRaster = geo[5] < 0 ? geo[3] : geo[3] + geo[5] * alto;
    // Cells without data: the band's nodata, or no finite number. They stop the import, or
    // with rellenar take the nearest data's height at the raster's own cells.
    std::vector<bool> conDato(h.size(), true);
    int nulos = 0, noFinitos = 0, primera = -1;
    for (std::size_t c = 0; c < h.size(); ++c) {
        const double v = h[c];
        if (!esNulo(v) && std::isfinite(v)) continue;
        conDato[c] = false;
        if (primera < 0) primera = int(c);
        ++(esNulo(v) ? nulos : noFinitos);
    }
    const int sinDato = nulos + noFinitos;
    if (sinDato == int(h.size())) throw ErrorTerreno("el ráster " + ruta + " no tiene ningún dato");
    std::vector<Problema> rechazo;
    if (sinDato > 0 && !rellenar) {
        const std::string que =
            noFinitos == 0 ? "nodata"
            : nulos == 0 ? "sin un número finito en el archivo: nan, inf, otra palabra o que faltan"
                         : std::to_string(nulos) + " nodata, " + std::to_string(noFinitos) +
                               " sin un número finito en el archivo";
        // Read in squares, a sample without data is a square none of whose cells has any.
        const std::string cuales = paso == 1 ? (sinDato == 1 ? " celda" : " celdas")
                                             : (sinDato == 1 ? " muestra de " : " muestras de ") +
                                                   std::to_string(paso) + " x " +
                                                   std::to_string(paso) + " celdas";
        rechazo.push_back(
            {std::string("el ráster " + ruta + " tiene " + std::to_string(sinDato) + cuales +
                         " sin dato (" + que + (sinDato > 1 ? "), la primera" : "),") +
                         " en la columna " + std::to_string(primera % ancho * paso) + ", fila " +
                         std::to_string(primera / ancho * paso) + ": --rellenar " +
                         (sinDato == 1 ? "le" : "les") + " da la altura del borde más cercano"),
             {{"--rellenar", std::nullopt, {}}}});
    }
    // Filled either way: without rellenar the import goes on only to find its other problems,
    // and refuses with all of them.
    if (sinDato > 0) RellenarDesdeLosCubiertos(h, conDato, ancho, alto);

    apartamiento.mayor *= std::fabs(escala) * vertical;
    apartamiento.media *= std::fabs(escala) * vertical;

    Nube nube;
    if (comoReticula) {
        // The heights north row first, each row from the west, for the lattice made in place.
        for (double& v : h) v = (v * escala + desplazamiento) * vertical;
        if (geo[5] > 0) // the south row first
            for (int k = 0; 2 * k + 1 < alto; ++k)
                std::swap_ranges(h.begin() + long(std::size_t(k) * ancho),
                                 h.begin() + long(std::size_t(k + 1) * ancho),
                                 h.begin() + long(std::size_t(alto - 1 - k) * ancho));
        if (geo[1] < 0) // each row from the east
            for (int k = 0; k < alto; ++k)
                std::reverse(h.begin() + long(std::size_t(k) * ancho),
                             h.begin() + long(std::size_t(k + 1) * ancho));
        nube.rejilla = ReticulaDelRaster(h, ancho, alto, std::fabs(geo[1]) * mx,
                                         std::fabs(geo[5]) * mz, celdas);
    } else {
        nube.puntos.reserve(h.size());
        for (int k = 0; k < alto; ++k)
            for (int i = 0; i < ancho; ++i) {
                const double v = h[std::size_t(k) * ancho + i];
                // Source axes as a Z-up model's: east, north, up; from the raster's north-west
                // corner, where a map's coordinates (hundreds of kilometres) would leave the floats
                // of the written file no precision.
                const double este = (geo[0] + (i + 0.5) * geo[1] - oeste) * mx;
                const double norte = (geo[3] + (k + 0.5) * geo[5] - norteDelRaster) * mz;
                nube.puntos.push_back({este, norte, (v * escala + desplazamiento) * vertical});
            }
        // Two faces a cell, wound counter-clockwise seen from above, split along the diagonal the
        // grid order uses (north-west to south-east): the corners found by where they lie, not by
        // the order the file stores them in.
        const int haciaElNorte = geo[5] < 0 ? 0 : 1, haciaElOeste = geo[1] > 0 ? 0 : 1;
        for (int k = 0; k + 1 < alto; ++k)
            for (int i = 0; i + 1 < ancho; ++i) {
                auto esquina = [&](bool norte, bool oeste_) {
                    const int fila = k + (norte ? haciaElNorte : 1 - haciaElNorte);
                    const int columna = i + (oeste_ ? haciaElOeste : 1 - haciaElOeste);
                    return uint32_t(std::size_t(fila) * ancho + columna);
                };
                const uint32_t no = esquina(true, true), ne = esquina(true, false),
                               so = esquina(false, true), se = esquina(false, false);
                nube.caras.push_back({no, so, se});
                nube.caras.push_back({no, se, ne});
            }
        nube.origen = nube.puntos;
    }
    nube.rechazo = rechazo;
    nube.descripcion =
        std::string("ráster de GDAL (") + controlador + "), " + std::to_string(anchoFuente) +
        " x " + std::to_string(altoFuente) + " celdas" +
        Promedio(paso, anchoFuente, altoFuente, cubicoDeGdal, apartamiento) +
        (!georreferenciado ? ", sin georreferencia: celdas de 1"
         : pareceGrados ? ", sin sistema de referencia pero en longitud y latitud a juzgar por sus "
                          "coordenadas y alturas: grados a metros en la latitud " +
                              Cifra(latitud)
         : !conSistema
             ? ", sin sistema de referencia: celdas de " + Cifra(geo[1]) + " en sus unidades"
         : enGrados    ? ", en grados: a metros en la latitud " + Cifra(latitud)
         : metros != 1 ? ", unidades de " + Cifra(metros) + " m"
                       : ", en metros") +
        (georreferenciado ? "; su esquina noroeste (" + Cifra(oeste) + ", " +
                                Cifra(norteDelRaster) + ") en el origen"
                          : "") +
        (geo[5] > 0 ? ", filas de sur a norte" : "") +
        (escala != 1 || desplazamiento != 0
             ? ", alturas = valor × " + Cifra(escala) + " + " + Cifra(desplazamiento)
             : "") +
        (vertical != 1 ? ", alturas en pies" : "") +
        (sinDato > 0 && rellenar
             ? ", " + std::to_string(sinDato) +
                   (sinDato == 1 ? " celda sin dato rellenada" : " celdas sin dato rellenadas")
             : "");
    return nube;
}

} // namespace

Nube LeerDem(const std::string& ruta, bool rellenar, std::optional<int> celdas, bool cubico,
             bool comoReticula) {
    // GDAL takes some names for network or archive addresses, other formats or subdatasets,
    // and opens files beside the raster: only a plain file, with regular ones beside it.
    return LeerRaster(NombreParaGdal(ruta), rellenar, celdas, cubico, comoReticula);
}
