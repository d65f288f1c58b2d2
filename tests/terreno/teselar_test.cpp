// ruvek-terreno teselar and revisar and vista over its worlds, run as programs in a temporary
// folder: every tile's points against the source's own heights, each table and tile file against
// ruvek's own run, the game's heights across the tiles' borders and corners against the source's
// surface, tiles linked in or read on demand, on the host and on the console's CPU; damaged tile
// files, and the refusals.
#include <gtest/gtest.h>

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_srs_api.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numbers>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "comun/c_estricto.h"
#include "comun/consola_mips.h"
#include "comun/ejecutar.h"
#include "comun/superficie.h"
#include "fuentes.h"
#include "lector_json.h"

namespace {

const std::string kTerreno = RUVEK_TERRENO_BIN;
const std::string kConsumidor = RUVEK_CONSUMIDOR;
const std::string kRecorrido = RUVEK_RECORRIDO_TESELAS;

// A source's heights at its own lattice points, in the tool's frame: the oracle.
struct Oraculo {
    int celdasX = 0, celdasZ = 0;
    double lado = 0, origenX = 0, origenZ = 0;
    std::vector<double> alturas; // (celdasX + 1) x (celdasZ + 1), row by row from the largest Z

    double En(int i, int k) const { return alturas[std::size_t(k) * (celdasX + 1) + i]; }
    // The surface at (x, z): each cell split from (x0 + l, z0) to (x0, z0 - l), the heights as
    // the meshes hold them (floats).
    double Superficie(double x, double z) const {
        const double u = (x - origenX) / lado, v = (origenZ - z) / lado;
        const int q = std::clamp(int(std::floor(u)), 0, celdasX - 1);
        const int r = std::clamp(int(std::floor(v)), 0, celdasZ - 1);
        const double fu = u - q, fv = v - r;
        auto h = [&](int i, int k) { return double(float(En(i, k))); };
        if (fu + fv <= 1)
            return h(q, r) + fu * (h(q + 1, r) - h(q, r)) + fv * (h(q, r + 1) - h(q, r));
        return h(q + 1, r + 1) + (1 - fu) * (h(q, r + 1) - h(q + 1, r + 1)) +
               (1 - fv) * (h(q + 1, r) - h(q + 1, r + 1));
    }
};

// A heightmap of ancho x alto 16-bit samples (its top row north, toward -Z), imported with
// --lado 10 --altura 600: each height the sample's share of 60000 times 600, as the reader
// works it out.
struct Mapa {
    int ancho, alto;
    std::vector<int> muestras;
    Oraculo oraculo;
};

Mapa MapaDe(int ancho, int alto) {
    Mapa m{ancho, alto, {}, {}};
    for (int j = 0; j < alto; ++j)
        for (int i = 0; i < ancho; ++i)
            m.muestras.push_back(int(std::lround(
                100 * (40 + 30 * std::sin(i * 0.21) * std::cos(j * 0.17) + (i * 7 + j * 3) % 5))));
    Oraculo& o = m.oraculo;
    o.celdasX = ancho - 1, o.celdasZ = alto - 1, o.lado = 10;
    for (int k = 0; k < alto; ++k)
        for (int i = 0; i < ancho; ++i)
            o.alturas.push_back(m.muestras[std::size_t(alto - 1 - k) * ancho + i] / 60000.0 * 600);
    return m;
}

const std::vector<std::string> kOpcionesDelMapa = {"--lado", "10", "--altura", "600"};

// An elevation raster through GDAL: north row first, cells of paso in EPSG epsg's units, its
// north-west corner at (este, norte).
void EscribirRaster(const std::string& ruta, int ancho, int alto, const std::vector<float>& h,
                    double este, double norte, double paso, int epsg) {
    GDALAllRegister();
    GDALDatasetH datos = GDALCreate(GDALGetDriverByName("GTiff"), ruta.c_str(), ancho, alto, 1,
                                    GDT_Float32, nullptr);
    ASSERT_NE(datos, nullptr);
    double geo[6] = {este, paso, 0, norte, 0, -paso};
    GDALSetGeoTransform(datos, geo);
    OGRSpatialReferenceH sistema = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(sistema, epsg);
    char* wkt = nullptr;
    OSRExportToWkt(sistema, &wkt);
    GDALSetProjection(datos, wkt);
    CPLFree(wkt);
    OSRDestroySpatialReference(sistema);
    std::vector<float> copia = h;
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(datos, 1), GF_Write, 0, 0, ancho, alto, copia.data(),
                           ancho, alto, GDT_Float32, 0, 0),
              CE_None);
    GDALClose(datos);
}

std::vector<float> Relieve32(int ancho, int alto) {
    std::vector<float> h;
    for (int r = 0; r < alto; ++r)
        for (int c = 0; c < ancho; ++c)
            h.push_back(float(300 + 50 * std::sin(c * 0.3) * std::cos(r * 0.2) + 0.25 * c));
    return h;
}

// The height of a raster's surface, two triangles a cell split from north-west to south-east,
// at the tool's (x, z): x east and z south of its north-west corner, samples at cells' centres.
double SuperficieDelRaster(const std::vector<float>& h, int ancho, int alto, double dx, double dz,
                           double x, double z) {
    const double cf = std::clamp(x / dx - 0.5, 0.0, ancho - 1.0);
    const double rf = std::clamp(z / dz - 0.5, 0.0, alto - 1.0);
    const int c = std::min(int(cf), ancho - 2), r = std::min(int(rf), alto - 2);
    const double a = cf - c, b = rf - r;
    auto m = [&](int fila, int col) { return double(h[std::size_t(fila) * ancho + col]); };
    if (a <= b) return m(r, c) + b * (m(r + 1, c) - m(r, c)) + a * (m(r + 1, c + 1) - m(r + 1, c));
    return m(r, c) + a * (m(r, c + 1) - m(r, c)) + b * (m(r + 1, c + 1) - m(r, c + 1));
}

ValorJson LeerIndice(const Carpeta& carpeta, const std::string& ruta) {
    ValorJson indice;
    std::string error;
    EXPECT_TRUE(LeerJson(carpeta.Leer(ruta).value_or(""), &indice, &error)) << error;
    return indice;
}

uint32_t Palabra(const std::string& b, std::size_t desde) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(b[desde + std::size_t(i)]);
    return v;
}

// A world's source: how it is written and imported, its cut, and its heights at the world's
// lattice points, with the frame the index must give.
struct FuenteDeMundo {
    std::string nombre;
    std::function<void(const Carpeta&)> escribir; // writes its file
    std::string archivo;
    std::vector<std::string> opciones;
    int celdasPorTesela;                              // 0: the tables' largest, 158
    std::function<Oraculo(const ValorJson&)> oraculo; // from the index's frame
};

std::vector<FuenteDeMundo> Fuentes() {
    const Mapa pequeno = MapaDe(41, 30), grande = MapaDe(200, 170);
    auto mapa = [](const Mapa& m) {
        return [m](const Carpeta& c) {
            EscribirPgm(c, "mapa.pgm", m.ancho, m.alto, 60000, m.muestras);
        };
    };
    auto deMapa = [](const Mapa& m) { return [m](const ValorJson&) { return m.oraculo; }; };
    const std::vector<float> metros = Relieve32(60, 45), grados = Relieve32(50, 40);
    return {
        // 40 x 29 cells in tiles of 7: a last column of 5 cells, a last row of 1.
        {"mapa en teselas de 7", mapa(pequeno), "mapa.pgm", kOpcionesDelMapa, 7, deMapa(pequeno)},
        // 199 x 169 cells, more than one table holds, in the largest tiles.
        {"mapa mayor que una tabla", mapa(grande), "mapa.pgm", kOpcionesDelMapa, 0, deMapa(grande)},
        // Square cells of 30 m: the raster's own samples, its first cell's centre the origin.
        {"raster en metros",
         [metros](const Carpeta& c) {
             EscribirRaster(c.Ruta() + "/utm.tif", 60, 45, metros, 500000, 4400000, 30, 32631);
         },
         "utm.tif",
         {},
         16,
         [metros](const ValorJson&) {
             Oraculo o;
             o.celdasX = 59, o.celdasZ = 44, o.lado = 30, o.origenX = 15, o.origenZ = 44.5 * 30;
             for (int k = 0; k <= 44; ++k)
                 for (int i = 0; i <= 59; ++i)
                     o.alturas.push_back(metros[std::size_t(44 - k) * 60 + i]);
             return o;
         }},
        // Cells of 3 seconds of arc at 40 N: not square in metres, so the raster's surface is
        // sampled at about as many points as it has, at the frame the index gives.
        {"raster en grados",
         [grados](const Carpeta& c) {
             EscribirRaster(c.Ruta() + "/geo.tif", 50, 40, grados, 6, 40 + 40 / 1200.0, 1 / 1200.0,
                            4326);
         },
         "geo.tif",
         {},
         20,
         [grados](const ValorJson& indice) {
             // Metres a degree at the raster's middle latitude, worked out as the documented
             // conversion reads the file's transform.
             const double norte = 40 + 40 / 1200.0, paso = 1 / 1200.0;
             const double latitud = norte + -paso * 40 / 2;
             const double dx = paso * (111320.0 * std::cos(latitud * std::numbers::pi / 180)),
                          dz = paso * 111320.0;
             // About as many points as samples along the longer side, the other side's whole
             // cells.
             const double anchoX = 49 * dx, anchoZ = 39 * dz;
             const int n = int(std::ceil(std::sqrt(50.0 * 40 * anchoZ / anchoX)));
             Oraculo o;
             const ValorJson& rejilla = indice["rejilla"];
             o.celdasX = int(rejilla["celdasX"].numero), o.celdasZ = int(rejilla["celdasZ"].numero);
             EXPECT_EQ(o.celdasZ, n);
             EXPECT_EQ(o.celdasX, int(std::floor(anchoX / (anchoZ / n) + 1e-9)));
             o.lado = rejilla["lado"].numero;
             EXPECT_NEAR(o.lado, anchoZ / n, 1e-6);
             o.origenX = rejilla["origen"]["x"].numero, o.origenZ = rejilla["origen"]["z"].numero;
             // Centred on the samples, from the first cell's centre to the last's.
             EXPECT_NEAR(o.origenX, dx / 2 + (anchoX - o.celdasX * o.lado) / 2, 1e-6);
             EXPECT_NEAR(o.origenZ, dz / 2 + anchoZ - (anchoZ - o.celdasZ * o.lado) / 2, 1e-6);
             for (int k = 0; k <= o.celdasZ; ++k)
                 for (int i = 0; i <= o.celdasX; ++i)
                     o.alturas.push_back(SuperficieDelRaster(
                         grados, 50, 40, dx, dz, o.origenX + i * o.lado, o.origenZ - k * o.lado));
             return o;
         }},
    };
}

// Every file the index names, and nothing else, in the world's folder.
void ComprobarArchivos(const Carpeta& carpeta, const ValorJson& indice) {
    std::set<std::string> esperados = {"mundo.h", "mundo.c", "mundo_tablas.c", "mundo.json"};
    for (const ValorJson& t : indice["teselas"].lista) {
        for (const char* campo : {"malla", "fuente", "tabla", "archivo"})
            esperados.insert(t[campo].texto);
        // fijo's table has its header beside it.
        if (t["tabla"].texto.rfind("fijo/", 0) == 0)
            esperados.insert(t["tabla"].texto.substr(0, t["tabla"].texto.size() - 1) + "h");
    }
    std::set<std::string> hallados;
    for (const auto& e : std::filesystem::recursive_directory_iterator(carpeta.Ruta() + "/mundo"))
        if (e.is_regular_file())
            hallados.insert(std::filesystem::relative(e.path(), carpeta.Ruta() + "/mundo"));
    EXPECT_EQ(hallados, esperados);
}

// A tile's file: its header's words, and its grid and table, the rows of ruvek's file as a C
// compiler reads them.
void ComprobarArchivoDeTesela(const Carpeta& carpeta, const ValorJson& t, double lado) {
    const std::string bloque = carpeta.Leer("mundo/" + t["archivo"].texto).value_or("");
    const std::vector<float> filas =
        CoeficientesDe(carpeta.Leer("mundo/" + t["tabla"].texto).value_or(""));
    const uint32_t cx = uint32_t(t["celdasX"].numero), cz = uint32_t(t["celdasZ"].numero);
    ASSERT_EQ(bloque.size(), 52 + 20 + 32 * cx * cz);
    ASSERT_EQ(filas.size(), 8 * cx * cz);
    uint32_t huella = 0;
    for (std::size_t i = 52; i < bloque.size(); i += 4)
        huella = (huella << 1 | huella >> 31) + Palabra(bloque, i);
    const uint32_t esperadas[13] = {0x544B5652,
                                    1,
                                    1,
                                    52,
                                    20,
                                    32 * cx * cz,
                                    huella,
                                    uint32_t(t["columna"].numero),
                                    uint32_t(t["fila"].numero),
                                    uint32_t(t["punto"]["x"].numero),
                                    uint32_t(t["punto"]["z"].numero),
                                    cx,
                                    cz};
    for (int w = 0; w < 13; ++w) EXPECT_EQ(Palabra(bloque, 4 * std::size_t(w)), esperadas[w]) << w;
    EXPECT_EQ(huella, uint32_t(t["huella"].numero));
    EXPECT_EQ(bloque.size(), std::size_t(t["bytes"].numero));
    const float rejilla[3] = {0.0f, 0.0f, float(lado)};
    for (int w = 0; w < 3; ++w)
        EXPECT_EQ(Palabra(bloque, 52 + 4 * std::size_t(w)), std::bit_cast<uint32_t>(rejilla[w]));
    EXPECT_EQ(Palabra(bloque, 64), cx);
    EXPECT_EQ(Palabra(bloque, 68), cz);
    for (std::size_t f = 0; f < filas.size(); ++f)
        ASSERT_EQ(Palabra(bloque, 72 + 4 * f), std::bit_cast<uint32_t>(filas[f])) << f;
}

// Each tile's points, in its own frame from (0, 0), are the world's lattice points of its cells
// with the source's heights; neighbours share their border points.
void ComprobarMallas(const Carpeta& carpeta, const ValorJson& indice, const Oraculo& o) {
    const int n = int(indice["celdasPorTesela"].numero);
    for (const ValorJson& t : indice["teselas"].lista) {
        SCOPED_TRACE(t["nombre"].texto);
        const int cx = int(t["celdasX"].numero), cz = int(t["celdasZ"].numero);
        const int columna = int(t["columna"].numero), fila = int(t["fila"].numero);
        EXPECT_EQ(cx, std::min(n, o.celdasX - columna * n));
        EXPECT_EQ(cz, std::min(n, o.celdasZ - fila * n));
        EXPECT_EQ(t["nombre"].texto, "f" + std::string(3 - std::to_string(fila).size(), '0') +
                                         std::to_string(fila) + "c" +
                                         std::string(3 - std::to_string(columna).size(), '0') +
                                         std::to_string(columna));
        const auto vertices =
            VerticesDeLaMalla(carpeta.Leer("mundo/" + t["malla"].texto).value_or(""));
        ASSERT_EQ(vertices.size(), std::size_t(cx + 1) * (cz + 1));
        int mal = 0;
        for (int k = 0; k <= cz; ++k)
            for (int i = 0; i <= cx; ++i) {
                const auto& v = vertices[std::size_t(k) * (cx + 1) + i];
                const bool bien = float(v[0]) == float(i * o.lado) &&
                                  float(v[2]) == float(-k * o.lado) &&
                                  float(v[1]) == float(o.En(columna * n + i, fila * n + k));
                if (!bien && ++mal <= 3)
                    ADD_FAILURE() << "point " << i << ", " << k << ": (" << v[0] << ", " << v[1]
                                  << ", " << v[2] << ") against the source's "
                                  << o.En(columna * n + i, fila * n + k);
            }
    }
}

// The C index's entries, tile by tile, against the JSON's: file, size, huella, first point and
// cells.
void ComprobarIndiceEnC(const Carpeta& carpeta, const ValorJson& indice) {
    const std::string c = carpeta.Leer("mundo/mundo.c").value_or("");
    std::size_t linea = c.find("entradas[");
    for (const ValorJson& t : indice["teselas"].lista) {
        linea = c.find("\n    {", linea);
        ASSERT_NE(linea, std::string::npos);
        const std::size_t fin = c.find('}', linea);
        // The values without C's quotes, the parentheses of a negative and the suffixes.
        std::vector<std::string> campos;
        std::istringstream lista(c.substr(linea + 6, fin - linea - 6));
        for (std::string campo; std::getline(lista, campo, ',');) {
            std::erase_if(campo, [](char ch) { return std::strchr(" \"()", ch) != nullptr; });
            while (campos.size() > 0 && !campo.empty() && std::isalpha(uint8_t(campo.back())))
                campo.pop_back();
            campos.push_back(campo);
        }
        ASSERT_EQ(campos.size(), 9u);
        const std::string archivo = campos[0];
        auto numero = [&](std::size_t i) { return std::stod(campos[i]); };
        const double bytes = numero(1), huella = numero(2), fijoX = numero(3), fijoZ = numero(4),
                     x = numero(5), z = numero(6), cx = numero(7), cz = numero(8);
        EXPECT_EQ(archivo, t["archivo"].texto);
        EXPECT_EQ(bytes, t["bytes"].numero);
        EXPECT_EQ(huella, t["huella"].numero);
        EXPECT_EQ(fijoX, 0); // a float world's
        EXPECT_EQ(fijoZ, 0);
        EXPECT_EQ(float(x), float(t["origen"]["x"].numero));
        EXPECT_EQ(float(z), float(t["origen"]["z"].numero));
        EXPECT_EQ(cx, t["celdasX"].numero);
        EXPECT_EQ(cz, t["celdasZ"].numero);
        linea = fin;
    }
}

} // namespace

// Any source, cut: the tiles are the source's lattice cell for cell, with its heights, in tiles
// of the cut's sizes; every table is ruvek's own file of the tile's mesh, byte for byte, and
// every tile file its rows as a compiler reads them; revisar takes the world.
TEST(Teselar, CadaTeselaEsSuParteDelMundo) {
    for (const FuenteDeMundo& f : Fuentes()) {
        SCOPED_TRACE(f.nombre);
        Carpeta carpeta;
        ASSERT_NO_FATAL_FAILURE(f.escribir(carpeta));
        std::vector<std::string> argumentos = {"teselar", f.archivo, "-o", "mundo"};
        argumentos.insert(argumentos.end(), f.opciones.begin(), f.opciones.end());
        if (f.celdasPorTesela > 0)
            argumentos.insert(argumentos.end(),
                              {"--celdas-por-tesela", std::to_string(f.celdasPorTesela)});
        const Resultado r = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
        ASSERT_EQ(r.estado, 0) << r.errores;
        const ValorJson indice = LeerIndice(carpeta, "mundo/mundo.json");
        const Oraculo o = f.oraculo(indice);
        const int n = f.celdasPorTesela > 0 ? f.celdasPorTesela : 158;
        EXPECT_EQ(indice["celdasPorTesela"].numero, n);
        EXPECT_EQ(indice["rejilla"]["celdasX"].numero, o.celdasX);
        EXPECT_EQ(indice["rejilla"]["celdasZ"].numero, o.celdasZ);
        EXPECT_EQ(indice["rejilla"]["lado"].numero, o.lado);
        EXPECT_NEAR(indice["rejilla"]["origen"]["x"].numero, o.origenX, 1e-6);
        EXPECT_NEAR(indice["rejilla"]["origen"]["z"].numero, o.origenZ, 1e-6);
        EXPECT_EQ(indice["teselasX"].numero, (o.celdasX + n - 1) / n);
        EXPECT_EQ(indice["teselasZ"].numero, (o.celdasZ + n - 1) / n);
        ComprobarArchivos(carpeta, indice);
        ComprobarIndiceEnC(carpeta, indice);
        ComprobarMallas(carpeta, indice, o);
        for (const ValorJson& t : indice["teselas"].lista)
            ASSERT_NO_FATAL_FAILURE(ComprobarArchivoDeTesela(carpeta, t, o.lado));
        // ruvek's own run on the first and the last tile's mesh writes the very same file.
        for (const ValorJson* t :
             {&indice["teselas"].lista.front(), &indice["teselas"].lista.back()}) {
            const std::string nombre = (*t)["nombre"].texto;
            std::filesystem::copy_file(carpeta.Ruta() + "/mundo/" + nombre + ".ply",
                                       carpeta.Ruta() + "/propia.ply");
            std::vector<std::string> ruvek = {"-ipropia.ply", "-opropia.c"};
            if (!(*t)["x"].EsNulo()) ruvek.push_back("-x" + std::to_string(int((*t)["x"].numero)));
            ASSERT_NE(Ejecutar(carpeta, ruvek).salida.find("propia.c creado Ok!"),
                      std::string::npos);
            EXPECT_TRUE(carpeta.Leer("propia.c") == carpeta.Leer("mundo/ruvek/" + nombre + ".c"))
                << nombre;
            std::filesystem::remove(carpeta.Ruta() + "/propia.ply");
        }
        const Resultado revision = EjecutarDelProyecto(carpeta, kTerreno, {"revisar", "mundo"});
        EXPECT_EQ(revision.estado, 0) << revision.salida;
    }
}

namespace {

// A world of 60 x 45 cells of 10 in tiles of 16 (4 x 3, the last column of 12 cells, the last row
// of 13), float or integer, and a walk across it.
struct Juego {
    bool fija;
    Mapa mapa = MapaDe(61, 46);
};

void Teselar(const Carpeta& carpeta, const Juego& j) {
    EscribirPgm(carpeta, "mapa.pgm", j.mapa.ancho, j.mapa.alto, 60000, j.mapa.muestras);
    std::vector<std::string> argumentos = {
        "teselar", "mapa.pgm", "-o", "mundo", "--celdas-por-tesela", "16"};
    argumentos.insert(argumentos.end(), kOpcionesDelMapa.begin(), kOpcionesDelMapa.end());
    if (j.fija) argumentos.push_back("--fijo");
    const Resultado r = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
    ASSERT_EQ(r.estado, 0) << r.errores;
}

// The walk, in world units: corner to corner, along two tile borders, round two tiles' corners
// and through the world's own, and a step outside each edge. Every coordinate a multiple of 1/8,
// so that each falls in the same tile in float arithmetic as in exact.
std::vector<std::pair<double, double>> Camino() {
    std::vector<std::pair<double, double>> p;
    for (int k = 0; k <= 240; ++k) p.push_back({2.5 * k, -1.875 * k});
    for (int k = 0; k <= 180; ++k) p.push_back({160, -2.5 * k});
    for (int k = 0; k <= 240; ++k) p.push_back({600 - 2.5 * k, -320});
    for (double esquina : {160.0, 320.0})
        for (double a : {-1.0, -0.5, 0.0, 0.5, 1.0})
            for (double b : {-1.0, -0.5, 0.0, 0.5, 1.0}) p.push_back({esquina + a, -160 + b});
    for (auto [x, z] : {std::pair{0.0, 0.0}, {600.0, 0.0}, {0.0, -450.0}, {600.0, -450.0}})
        p.push_back({x, z});
    for (auto [x, z] : {std::pair{-1.0, -10.0}, {601.0, -10.0}, {10.0, 1.0}, {10.0, -451.0}})
        p.push_back({x, z});
    return p;
}

bool Dentro(double x, double z) {
    return x >= 0 && x <= 600 && z <= 0 && z >= -450;
}

// The tile files an LRU cache of huecos slots reads along the walk: each point's tile, the last
// of its row or column at the world's far edges.
long CargasEsperadas(const std::vector<std::pair<double, double>>& camino, int huecos) {
    std::vector<int> tenidas; // most recent last
    long cargas = 0;
    for (auto [x, z] : camino) {
        if (!Dentro(x, z)) continue;
        const int tesela = std::min(int(-z / 160), 2) * 4 + std::min(int(x / 160), 3);
        const auto t = std::find(tenidas.begin(), tenidas.end(), tesela);
        if (t != tenidas.end()) {
            tenidas.erase(t);
        } else {
            ++cargas;
            if (int(tenidas.size()) == huecos) tenidas.erase(tenidas.begin());
        }
        tenidas.push_back(tesela);
    }
    return cargas;
}

std::string TextoDelCamino(const std::vector<std::pair<double, double>>& camino, bool fija) {
    std::ostringstream texto;
    for (auto [x, z] : camino)
        if (fija)
            texto << std::llround(x * 4096) << " " << std::llround(z * 4096) << "\n";
        else
            texto << x << " " << z << "\n";
    return texto.str();
}

// The sources of a game of the world: the walk's program, the world's index, every tile's C file
// where they are all linked in (or one file that includes them all, with enUna), and the
// consumers.
std::vector<std::string> FuentesDelJuego(const Carpeta& carpeta, bool fija, bool enlazadas,
                                         bool enUna = false) {
    std::vector<std::string> fuentes = {kRecorrido, "mundo/mundo.c"};
    if (enlazadas) {
        fuentes.push_back("mundo/mundo_tablas.c");
        const ValorJson indice = LeerIndice(carpeta, "mundo/mundo.json");
        std::string todas;
        for (const ValorJson& t : indice["teselas"].lista)
            if (enUna)
                todas += "#include \"" + t["fuente"].texto + "\"\n";
            else
                fuentes.push_back("mundo/" + t["fuente"].texto);
        if (enUna) {
            carpeta.Escribir("mundo/todas.c", todas);
            fuentes.push_back("mundo/todas.c");
        }
    }
    for (const char* c : {"teselas.c", fija ? "teselas_fija.c" : "teselas_flotante.c",
                          fija ? "altura_suelo_compacta.c" : "altura_suelo.c"})
        fuentes.push_back(kConsumidor + "/" + c);
    return fuentes;
}

std::string OpcionesDelJuego(bool fija, int huecos) {
    std::string o = "-Wall -Wextra -Werror -Wno-missing-braces -ffp-contract=off -I'" +
                    kConsumidor + "' -Imundo";
    if (fija) o += " -DFIJA";
    if (huecos > 0) o += " -DHUECOS=" + std::to_string(huecos) + " -DCARPETA='\"mundo/\"'";
    return o;
}

// What the walk's program printed, point by point, against the source's surface: the height
// within what the table promises (the float one's tolerance, the integer one's bound), none
// outside; then the files read.
void ComprobarAlturas(const std::string& salida, const Juego& j,
                      const std::vector<std::pair<double, double>>& camino, long cargas) {
    std::istringstream lineas(salida);
    std::string linea;
    int mal = 0;
    double peor = 0;
    for (auto [x, z] : camino) {
        ASSERT_TRUE(std::getline(lineas, linea));
        if (!Dentro(x, z)) {
            EXPECT_EQ(linea, "none 1") << x << " " << z; // TESELA_FUERA
            continue;
        }
        ASSERT_EQ(linea.find("none"), std::string::npos) << x << " " << z << ": " << linea;
        const double hallada = std::stod(linea) / (j.fija ? 4096 : 1);
        const double esperada = j.mapa.oraculo.Superficie(x, z);
        const double cota = j.fija ? (1 + 10 / 2.0) / 4096 : Tolerancia(x, esperada, z);
        peor = std::max(peor, std::fabs(hallada - esperada) / cota);
        if (std::fabs(hallada - esperada) > cota && ++mal <= 5)
            ADD_FAILURE() << "(" << x << ", " << z << "): " << hallada << " against the source's "
                          << esperada << ", bound " << cota;
    }
    ASSERT_TRUE(std::getline(lineas, linea));
    EXPECT_EQ(linea, "cargas " + std::to_string(cargas));
    EXPECT_FALSE(std::getline(lineas, linea)) << linea;
    std::printf("%zu points, largest error %.3f of the bound\n", camino.size(), peor);
}

// The output without its last line, the files read: the heights alone.
std::string Alturas(const std::string& salida) {
    return salida.substr(0, salida.rfind("cargas "));
}

struct Carga {
    int huecos;         // 0: every tile linked in
    bool enUna = false; // those tiles' C files included in one
};
const Carga kCargas[] = {{0}, {0, true}, {1}, {2}};

} // namespace

// The game's heights on the host along a walk across borders and corners, float and integer,
// every tile linked in (each tile's C file on its own, or all in one translation unit) and read
// on demand into one or two slots: the source's surface within the table's promise, the same
// heights whichever way the tiles are held, and as many files read as an LRU cache of that many
// slots reads.
TEST(Teselar, AlturasEnElJuego) {
    if (!Hay("gcc")) GTEST_SKIP() << "gcc builds the game";
    {
        // The consumers as clean as the tables' own: C89, no implicit conversion, and clang's
        // every warning but its C++ hardening's.
        std::vector<std::string> fuentes;
        for (const char* c : {"teselas.c", "teselas_flotante.c", "teselas_fija.c"})
            fuentes.push_back(kConsumidor + "/" + c);
        ComprobarEstricto(Carpeta(), fuentes);
    }
    const auto camino = Camino();
    for (const bool fija : {false, true}) {
        SCOPED_TRACE(fija ? "fija" : "flotante");
        Carpeta carpeta;
        const Juego j{fija};
        ASSERT_NO_FATAL_FAILURE(Teselar(carpeta, j));
        carpeta.Escribir("camino.txt", TextoDelCamino(camino, fija));
        std::string enlazadas;
        for (const Carga& c : kCargas) {
            SCOPED_TRACE(std::to_string(c.huecos) + (c.enUna ? " en una" : ""));
            std::string orden = "gcc -std=c89 -pedantic -O2 " + OpcionesDelJuego(fija, c.huecos);
            for (const std::string& f : FuentesDelJuego(carpeta, fija, c.huecos == 0, c.enUna))
                orden += " '" + f + "'";
            ASSERT_EQ(EnCarpeta(carpeta, orden + " -o juego && ./juego < camino.txt > alturas.txt"),
                      0);
            const std::string salida = carpeta.Leer("alturas.txt").value_or("");
            ASSERT_NO_FATAL_FAILURE(ComprobarAlturas(
                salida, j, camino, c.huecos ? CargasEsperadas(camino, c.huecos) : 0));
            if (c.huecos == 0 && !c.enUna) enlazadas = Alturas(salida);
            EXPECT_TRUE(Alturas(salida) == enlazadas) << "other heights than the linked tiles'";
        }
    }
}

// The same walk on the console's CPU under qemu, tiles read on demand into two slots and all
// linked in: the source's surface within the table's promise, the host's heights bit for bit;
// the integer game's objects with soft float call no routine but their own.
TEST(Teselar, AlturasEnLaConsola) {
    if (const std::string falta = FaltaParaLaConsola(); !falta.empty()) GTEST_SKIP() << falta;
    const auto camino = Camino();
    for (const bool fija : {false, true}) {
        SCOPED_TRACE(fija ? "fija" : "flotante");
        Carpeta carpeta;
        const Juego j{fija};
        ASSERT_NO_FATAL_FAILURE(Teselar(carpeta, j));
        carpeta.Escribir("camino.txt", TextoDelCamino(camino, fija));
        for (const int huecos : {2, 0}) {
            SCOPED_TRACE(huecos);
            const std::vector<std::string> fuentes = FuentesDelJuego(carpeta, fija, huecos == 0);
            std::string orden = "gcc -std=c89 -pedantic -O2 " + OpcionesDelJuego(fija, huecos);
            for (const std::string& f : fuentes) orden += " '" + f + "'";
            ASSERT_EQ(EnCarpeta(carpeta, orden + " -o anfitrion && ./anfitrion < camino.txt > "
                                                 "anfitrion.txt"),
                      0);
            const Resultado obra = CompilarParaLaConsola(
                carpeta, {fuentes, ComaFlotante::conFpu, "-O2", OpcionesDelJuego(fija, huecos)},
                "consola");
            ASSERT_EQ(obra.estado, 0) << obra.errores;
            const Resultado corrida = EjecutarEnLaConsola(carpeta, "consola", "camino.txt");
            ASSERT_EQ(corrida.estado, 0) << corrida.errores;
            ASSERT_NO_FATAL_FAILURE(ComprobarAlturas(corrida.salida, j, camino,
                                                     huecos ? CargasEsperadas(camino, huecos) : 0));
            EXPECT_TRUE(corrida.salida == carpeta.Leer("anfitrion.txt").value_or(""))
                << "the console's heights differ from the host's";
        }
        if (!fija) continue;
        const Resultado indefinidos = IndefinidosEnLaConsola(
            carpeta, {{"mundo/mundo.c", "mundo/f000c000.c", kConsumidor + "/teselas.c",
                       kConsumidor + "/teselas_fija.c", kConsumidor + "/altura_suelo_compacta.c"},
                      ComaFlotante::sinFpu,
                      "-O2",
                      OpcionesDelJuego(true, 2)});
        ASSERT_EQ(indefinidos.estado, 0) << indefinidos.errores;
        EXPECT_EQ(indefinidos.salida, "\nmundo.o:\n\nf000c000.o:\n\nteselas.o:\n\n"
                                      "teselas_fija.o:\n         U AlturaSueloCompacta\n"
                                      "         U TablaCompactaValida\n         U TeselaCargada\n"
                                      "\naltura_suelo_compacta.o:\n");
    }
}

namespace {

// A tile's file damaged on the game's disc, and the consumer's reason for finding no height in
// its tile.
struct Estropeo {
    std::string nombre;
    // otro: f000c001's file; carpeta: the world's, for a table made again.
    std::function<void(std::string& bloque, const std::string& otro, const Carpeta& carpeta)> danar;
    int error; // TESELA_...
    bool soloCompacta = false;
};

void PonerPalabra(std::string& b, std::size_t palabra, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[4 * palabra + std::size_t(i)] = char(v >> (8 * i));
}

// The file's huella made again for what it now holds, as a tool that wrote it would.
void RehacerHuella(std::string& b) {
    uint32_t huella = 0;
    for (std::size_t i = 52; i + 4 <= b.size(); i += 4)
        huella = (huella << 1 | huella >> 31) + Palabra(b, i);
    PonerPalabra(b, 6, huella);
}

const Estropeo kEstropeos[] = {
    {"cortado", [](std::string& b, const std::string&, const Carpeta&) { b.resize(b.size() - 4); },
     2},
    {"vacio", [](std::string& b, const std::string&, const Carpeta&) { b.clear(); }, 2},
    {"de otro formato", [](std::string& b, const std::string&, const Carpeta&) { b[0] = 'P'; }, 3},
    {"otra version",
     [](std::string& b, const std::string&, const Carpeta&) { PonerPalabra(b, 1, 2); }, 4},
    {"otra clase",
     [](std::string& b, const std::string&, const Carpeta&) { PonerPalabra(b, 2, 2); }, 5},
    {"otra rejilla",
     [](std::string& b, const std::string&, const Carpeta&) { PonerPalabra(b, 4, 24); }, 6},
    {"de otra tesela", [](std::string& b, const std::string& otro, const Carpeta&) { b = otro; },
     7},
    {"otras alturas",
     [](std::string& b, const std::string&, const Carpeta&) { b[b.size() - 2] ^= 1; }, 8},
    // With a huella of its own, which the index is made to hold: the compact table's own checks.
    {"tabla compacta que no se lee",
     [](std::string& b, const std::string&, const Carpeta&) {
         PonerPalabra(b, 13 + 16, Palabra(b, 4 * (13 + 16)) + 1); // the cell's potencia
         RehacerHuella(b);
     },
     10, true},
    {"tabla compacta de otro lado",
     [](std::string& b, const std::string&, const Carpeta& carpeta) {
         // The tile's own table made with twice the unit: one that reads safely, of the same
         // size, but not of the index's grid.
         ASSERT_EQ(EjecutarDelProyecto(carpeta, kTerreno,
                                       {"fijo", "mundo/f000c000.ply", "-o", "doble.c", "--compacto",
                                        "--unidad", "2", "--bloque", "doble.bin"})
                       .estado,
                   0);
         const std::string doble = carpeta.Leer("doble.bin").value_or("");
         ASSERT_EQ(doble.size(), b.size() - 52);
         b.replace(52, doble.size(), doble);
         RehacerHuella(b);
     },
     10, true},
};

// The index's huella of tile f000c000 in the world's mundo.c, as the damaged file has it: the
// entry's third value, after its file and its bytes.
void PonerHuellaEnElIndice(const Carpeta& carpeta, const std::string& bloque) {
    std::string c = carpeta.Leer("mundo/mundo.c").value_or("");
    const std::size_t entrada = c.find("{\"f000c000.bin\", ");
    ASSERT_NE(entrada, std::string::npos);
    const std::size_t empieza = c.find("L, ", entrada) + 3, acaba = c.find("UL", empieza);
    ASSERT_NE(acaba, std::string::npos);
    c.replace(empieza, acaba - empieza, std::to_string(Palabra(bloque, 24)));
    carpeta.Escribir("mundo/mundo.c", c);
}

} // namespace

// A damaged tile file is refused, with its reason, by the checks of its header, its huella and,
// in an integer world, its compact table's own: no height in its tile, the others' heights as
// before.
TEST(Teselar, ArchivoDeTeselaEstropeado) {
    if (!Hay("gcc")) GTEST_SKIP() << "gcc builds the game";
    for (const bool fija : {false, true}) {
        SCOPED_TRACE(fija ? "fija" : "flotante");
        Carpeta carpeta;
        // 16 x 10 cells in tiles of 8: tiles 0 and 1 of the same cells, side by side.
        const Mapa m = MapaDe(17, 11);
        EscribirPgm(carpeta, "mapa.pgm", m.ancho, m.alto, 60000, m.muestras);
        std::vector<std::string> argumentos = {
            "teselar", "mapa.pgm", "-o", "mundo",    "--celdas-por-tesela",
            "8",       "--lado",   "10", "--altura", "600"};
        if (fija) argumentos.push_back("--fijo");
        ASSERT_EQ(EjecutarDelProyecto(carpeta, kTerreno, argumentos).estado, 0);
        std::string orden = "gcc -std=c89 -pedantic " + OpcionesDelJuego(fija, 1);
        for (const std::string& f : FuentesDelJuego(carpeta, fija, false)) orden += " '" + f + "'";
        ASSERT_EQ(EnCarpeta(carpeta, orden + " -o juego"), 0);
        // A point of tile 0, one of tile 1, and tile 0's again.
        carpeta.Escribir("puntos.txt", fija ? "81920 -81920\n409600 -81920\n81920 -81920\n"
                                            : "20 -20\n100 -20\n20 -20\n");
        ASSERT_EQ(EnCarpeta(carpeta, "./juego < puntos.txt > sanas.txt"), 0);
        const std::string sanas = carpeta.Leer("sanas.txt").value_or("");
        const std::string sano = carpeta.Leer("mundo/f000c000.bin").value_or("");
        const std::string otro = carpeta.Leer("mundo/f000c001.bin").value_or("");
        const std::string indice = carpeta.Leer("mundo/mundo.c").value_or("");
        ASSERT_EQ(sano.size(), otro.size());
        std::istringstream alturas(sanas);
        std::string primera, segunda;
        ASSERT_TRUE(std::getline(alturas, primera) && std::getline(alturas, segunda));
        EXPECT_EQ(sanas, primera + "\n" + segunda + "\n" + primera + "\ncargas 3\n");
        EXPECT_EQ(primera.find("none"), std::string::npos);
        for (const Estropeo& e : kEstropeos) {
            if (e.soloCompacta && !fija) continue;
            SCOPED_TRACE(e.nombre);
            std::string bloque = sano;
            ASSERT_NO_FATAL_FAILURE(e.danar(bloque, otro, carpeta));
            carpeta.Escribir("mundo/f000c000.bin", bloque);
            std::string juego = "./juego";
            if (e.soloCompacta) {
                ASSERT_NO_FATAL_FAILURE(PonerHuellaEnElIndice(carpeta, bloque));
                ASSERT_EQ(EnCarpeta(carpeta, orden + " -o rehecho"), 0);
                carpeta.Escribir("mundo/mundo.c", indice);
                juego = "./rehecho";
            }
            ASSERT_EQ(EnCarpeta(carpeta, juego + " < puntos.txt > alturas.txt"), 0);
            const std::string none = "none " + std::to_string(e.error) + "\n";
            EXPECT_EQ(carpeta.Leer("alturas.txt").value_or(""),
                      none + segunda + "\n" + none + "cargas 3\n");
        }
        std::filesystem::remove(carpeta.Ruta() + "/mundo/f000c000.bin");
        ASSERT_EQ(EnCarpeta(carpeta, "./juego < puntos.txt > alturas.txt"), 0);
        EXPECT_EQ(carpeta.Leer("alturas.txt").value_or(""),
                  "none 2\n" + segunda + "\nnone 2\ncargas 3\n");
    }
}

namespace {

struct RechazoDeTeselar {
    std::string nombre;
    std::function<void(const Carpeta&)> preparar; // after mapa.pgm is written
    std::vector<std::string> argumentos;          // after "teselar mapa.pgm -o mundo"
    int estado;
    std::string mensaje;                // stderr's line, after the program's prefix
    std::vector<std::string> propuesta; // the options it proposes, which then work
};

const std::vector<std::string> kMapaPequeno = {"--altura", "600"};

std::vector<RechazoDeTeselar> Rechazos() {
    auto nada = [](const Carpeta&) {};
    return {
        {"tesela mayor que una tabla",
         nada,
         {"--celdas-por-tesela", "159"},
         2,
         "--celdas-por-tesela: debe ser un número entero de 1 a 158 (es 159)",
         {}},
        {"--fraccion sin --fijo", nada, {"--fraccion", "10"}, 2, "--fraccion va con --fijo", {}},
        {"nombre que no es de C",
         nada,
         {"--nombre", "Mi-mundo"},
         2,
         "--nombre: debe ser un nombre de C en minúsculas, dígitos y _, de hasta 32 (es "
         "Mi-mundo)",
         {}},
        {"carpeta con otros archivos",
         [](const Carpeta& c) {
             std::filesystem::create_directory(c.Ruta() + "/mundo");
             c.Escribir("mundo/notas.txt", "mis notas");
         },
         {},
         1,
         "la carpeta mundo tiene archivos que no son de un mundo de teselas (notas.txt): el mundo "
         "se escribe en una carpeta nueva, vacía o de otro mundo, que se reemplaza entera",
         {}},
        {"salida que es un archivo",
         [](const Carpeta& c) { c.Escribir("mundo", "x"); },
         {},
         1,
         "la salida mundo no es una carpeta: el mundo se escribe en una carpeta, y no se toca",
         {}},
        {"celdas demasiado pequenas",
         nada,
         {"--lado", "1"},
         1,
         "la tesela f000c000: las celdas de lado 1 son demasiado pequeñas para los centroides "
         "enteros de ruvek: --lado 2 funciona",
         {"--lado", "2"}},
        {"lado fuera de la rejilla entera",
         nada,
         {"--fijo", "--lado", "10.0001"},
         1,
         "el lado de celda 10.0001 no cae en la rejilla de la tabla entera (múltiplos de 2^-12 "
         "unidades del juego): --lado 10 cae en ella",
         {"--lado", "10"}},
        {"mundo mayor que 32 bits",
         nada,
         {"--fijo", "--lado", "40000"},
         1,
         "el mundo llega a 640000 unidades del juego y con --fraccion 12 ha de quedar por debajo "
         "de 524288 en valor absoluto: --fraccion 11 lo admite",
         {"--fraccion", "11"}},
        {"ruvek que no es un programa",
         nada,
         {"--ruvek", "mapa.pgm"},
         1,
         "--ruvek mapa.pgm: no es un programa que se ejecute",
         {}},
    };
}

std::vector<std::string> Archivos(const std::string& carpeta) {
    std::vector<std::string> nombres;
    std::error_code error;
    for (const auto& e : std::filesystem::recursive_directory_iterator(carpeta, error))
        nombres.push_back(std::filesystem::relative(e.path(), carpeta).string() + ":" +
                          (e.is_regular_file() ? Carpeta::LeerDe(e.path().string()) : ""));
    std::sort(nombres.begin(), nombres.end());
    return nombres;
}

} // namespace

// Each refusal in one line naming the value and the way forward, with nothing written or left
// behind; the option it proposes then works.
TEST(Teselar, Rechazos) {
    const Mapa m = MapaDe(17, 11);
    for (const RechazoDeTeselar& c : Rechazos()) {
        SCOPED_TRACE(c.nombre);
        Carpeta carpeta;
        EscribirPgm(carpeta, "mapa.pgm", m.ancho, m.alto, 60000, m.muestras);
        c.preparar(carpeta);
        const std::vector<std::string> antes = Archivos(carpeta.Ruta());
        std::vector<std::string> argumentos = {"teselar", "mapa.pgm", "-o", "mundo"};
        argumentos.insert(argumentos.end(), c.argumentos.begin(), c.argumentos.end());
        const Resultado r = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
        EXPECT_EQ(r.estado, c.estado);
        EXPECT_EQ(r.errores, "ruvek-terreno: " + c.mensaje + "\n");
        EXPECT_EQ(Archivos(carpeta.Ruta()), antes) << "something was written or left";
        if (c.propuesta.empty()) continue;
        for (std::size_t a = 0; a + 1 < argumentos.size(); ++a)
            if (argumentos[a] == c.propuesta[0])
                argumentos.erase(argumentos.begin() + long(a), argumentos.begin() + long(a) + 2);
        argumentos.insert(argumentos.end(), c.propuesta.begin(), c.propuesta.end());
        const Resultado otra = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
        EXPECT_EQ(otra.estado, 0) << otra.errores;
    }
}

// A world written over an earlier one of more tiles replaces it whole: the folder holds the new
// world's files alone.
TEST(Teselar, OtroMundoReemplazaAlAnterior) {
    Carpeta carpeta;
    const Mapa m = MapaDe(17, 11);
    EscribirPgm(carpeta, "mapa.pgm", m.ancho, m.alto, 60000, m.muestras);
    for (const char* celdas : {"4", "8"})
        ASSERT_EQ(EjecutarDelProyecto(carpeta, kTerreno,
                                      {"teselar", "mapa.pgm", "-o", "mundo", "--celdas-por-tesela",
                                       celdas, "--fijo", "--nombre", "isla"})
                      .estado,
                  0);
    ASSERT_EQ(
        EjecutarDelProyecto(carpeta, kTerreno,
                            {"teselar", "mapa.pgm", "-o", "mundo/", "--celdas-por-tesela", "16"})
            .estado,
        0);
    ComprobarArchivos(carpeta, LeerIndice(carpeta, "mundo/mundo.json"));
    std::vector<std::string> junto;
    for (const auto& e : std::filesystem::directory_iterator(carpeta.Ruta()))
        junto.push_back(e.path().filename().string());
    std::sort(junto.begin(), junto.end());
    EXPECT_EQ(junto, (std::vector<std::string>{"mapa.pgm", "mundo"})) << "a temporary folder left";
}

// revisar over the world, named by its folder or its index: every tile right and the borders
// shared, in one verdict; a tile whose
// border point moved, named with the border; vista's picture of the world with its tiles'
// borders; -x refused, each tile has its own.
TEST(Teselar, RevisarYVistaDelMundo) {
    Carpeta carpeta;
    const Mapa m = MapaDe(17, 11);
    EscribirPgm(carpeta, "mapa.pgm", m.ancho, m.alto, 60000, m.muestras);
    ASSERT_EQ(EjecutarDelProyecto(carpeta, kTerreno,
                                  {"teselar", "mapa.pgm", "-o", "mundo", "--celdas-por-tesela", "8",
                                   "--lado", "10", "--altura", "600"})
                  .estado,
              0);
    Resultado r = EjecutarDelProyecto(carpeta, kTerreno, {"revisar", "mundo"});
    EXPECT_EQ(r.estado, 0);
    EXPECT_EQ(r.salida, "mundo: mundo, 2 x 2 teselas de hasta 8 x 8 celdas, 16 x 10 celdas de lado "
                        "10\nteselas: 4 de 4 correctas\nveredicto: CORRECTO: ruvek escribiría bien "
                        "las 4 teselas, y sus bordes tienen los mismos puntos a cada lado\n");
    // Its index names the same world.
    EXPECT_EQ(EjecutarDelProyecto(carpeta, kTerreno, {"revisar", "mundo/mundo.json"}).salida,
              r.salida);
    r = EjecutarDelProyecto(carpeta, kTerreno, {"revisar", "mundo", "--json"});
    ValorJson json;
    std::string error;
    ASSERT_TRUE(LeerJson(r.salida, &json, &error)) << error;
    EXPECT_EQ(json["veredicto"].texto, "CORRECTO");
    EXPECT_EQ(json["teselas"].lista.size(), 4u);
    EXPECT_EQ(json["teselas"][3]["revision"]["rejilla"]["celdasZ"].numero, 2);

    r = EjecutarDelProyecto(carpeta, kTerreno, {"vista", "mundo", "-o", "mundo.png"});
    EXPECT_EQ(r.salida, "escrito: mundo.png (correcto)\n");
    int ancho = 0, alto = 0, canales = 0;
    const std::string png = carpeta.Leer("mundo.png").value_or("");
    unsigned char* pixeles =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()), int(png.size()),
                              &ancho, &alto, &canales, 3);
    ASSERT_NE(pixeles, nullptr);
    // 16 x 10 cells of 64 pixels (vista's 1024 across), in margins of 44: the border between the
    // tile columns at X 8 cells, the one between the rows at 8 cells up from the map's bottom.
    EXPECT_EQ(ancho, 16 * 64 + 2 * 44);
    auto pixel = [&](int x, int y) {
        const unsigned char* p = pixeles + 3 * (std::size_t(y) * ancho + x);
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const std::vector<int> azul = {20, 70, 210};
    EXPECT_EQ(pixel(44 + 8 * 64, 44 + 5 * 64 + 10), azul);
    EXPECT_EQ(pixel(44 + 3 * 64 + 10, 44 + 2 * 64), azul);
    EXPECT_NE(pixel(44 + 3 * 64 + 10, 44 + 5 * 64 + 10), azul);
    stbi_image_free(pixeles);

    // The shared point of row 3 on the border of f000c000 and f000c001, raised in f000c001.
    std::string malla = carpeta.Leer("mundo/f000c001.ply").value_or("");
    const std::size_t vertices = malla.find("# Vertices\n") + 11;
    std::size_t linea = vertices;
    for (int v = 0; v < 3 * 9; ++v) linea = malla.find('\n', linea) + 1;
    const std::size_t blanco = malla.find(' ', linea);
    malla.insert(blanco + 1, "1");
    carpeta.Escribir("mundo/f000c001.ply", malla);
    r = EjecutarDelProyecto(carpeta, kTerreno, {"revisar", "mundo"});
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.salida.find("\nerror [mundo]: el borde entre f000c000 y f000c001 tiene 1 de sus 9 "
                            "puntos con otra altura a cada lado, el primero el 3 ("),
              std::string::npos)
        << r.salida;
    EXPECT_NE(
        r.salida.find("\nveredicto: INCORRECTO: 1 de 4 teselas mal, y el mundo no es el corte "
                      "de una rejilla\n"),
        std::string::npos)
        << r.salida;

    r = EjecutarDelProyecto(carpeta, kTerreno, {"revisar", "mundo", "-x", "16"});
    EXPECT_EQ(r.estado, 2);
    EXPECT_EQ(r.errores, "ruvek-terreno: -x no va con el mundo de teselas mundo: cada tesela lleva "
                         "el de sus celdas\n");
}

namespace {

// A one arc-second SRTM tile at 45 N, 6 E, as the format has it: 3601 x 3601 big-endian 16-bit
// heights, rows from the north, the first sample's centre on the tile's corner. The relief of
// the import benchmark's tile.
constexpr int kHoja = 3601;

std::vector<float> AlturasDeLaHoja() {
    std::vector<float> h;
    h.reserve(std::size_t(kHoja) * kHoja);
    for (int k = 0; k < kHoja; ++k)
        for (int i = 0; i < kHoja; ++i)
            h.push_back(float(int16_t(1500 + 900 * std::sin(i * 0.004) * std::cos(k * 0.005) +
                                      40 * std::sin(i * 0.1))));
    return h;
}

void EscribirHoja(const Carpeta& carpeta, const std::vector<float>& h) {
    std::string bytes;
    bytes.reserve(2 * h.size());
    for (float v : h) {
        const uint16_t u = uint16_t(int16_t(v));
        bytes += char(u >> 8);
        bytes += char(u & 0xFF);
    }
    carpeta.Escribir("N45E006.hgt", bytes);
}

// Lattice points of the world, many on tiles' borders and corners, and its four corners.
std::vector<std::pair<int, int>> PuntosDeLaHoja(int cx, int cz, int n) {
    std::mt19937 azar(3);
    auto hasta = [&](int m) { return std::uniform_int_distribution<int>(0, m)(azar); };
    std::vector<std::pair<int, int>> p;
    for (int v = 0; v < 150; ++v) p.push_back({hasta(cx), hasta(cz)});
    for (int v = 0; v < 100; ++v) p.push_back({n * (1 + hasta(cx / n - 1)), hasta(cz)});
    for (int v = 0; v < 100; ++v) p.push_back({hasta(cx), n * (1 + hasta(cz / n - 1))});
    for (int v = 0; v < 46; ++v)
        p.push_back({n * (1 + hasta(cx / n - 1)), n * (1 + hasta(cz / n - 1))});
    for (auto esquina : {std::pair{0, 0}, {cx, 0}, {0, cz}, {cx, cz}}) p.push_back(esquina);
    return p;
}

} // namespace

// The whole tile at its full resolution, end to end: imported at every cell, cut into integer
// tiles of compact tables (at 12 fraction bits, in blocks), every tile and border right by revisar,
// and the game's heights at 400 lattice points, tiles read on demand into four slots, within the
// compact table's bound of the source's own surface; under qemu, the console's heights the host's.
// Its 2 GB of tiles and a minute of 2 cores keep it out of the ordinary run: the test
// hoja_srtm_entera runs it.
TEST(TeselarHoja, SrtmEnteraDeExtremoAExtremo) {
    if (!Hay("gcc")) GTEST_SKIP() << "gcc builds the game";
    Carpeta carpeta;
    const std::vector<float> h = AlturasDeLaHoja();
    EscribirHoja(carpeta, h);
    const Resultado teselar = EjecutarDelProyecto(
        carpeta, kTerreno, {"teselar", "N45E006.hgt", "-o", "mundo", "--fijo", "--lado", "26"});
    ASSERT_EQ(teselar.estado, 0) << teselar.errores;
    const ValorJson indice = LeerIndice(carpeta, "mundo/mundo.json");
    const int cx = int(indice["rejilla"]["celdasX"].numero),
              cz = int(indice["rejilla"]["celdasZ"].numero);
    EXPECT_EQ(indice["teselas"].lista.size(),
              std::size_t((cx + 157) / 158) * std::size_t((cz + 157) / 158));
    EXPECT_GT(indice["teselas"].lista.size(), 500u);
    EXPECT_EQ(indice["clase"].texto, "compacta");
    // Its relief of some 1800 m in steps of 2^-12 m passes 16 bits: the blocks keep a full
    // tile's table within 1.5 bytes a triangle.
    EXPECT_LE(indice["mayorTesela"].numero, 52 + 1.5 * 2 * 158 * 158);

    const Resultado revision = EjecutarDelProyecto(carpeta, kTerreno, {"revisar", "mundo"});
    EXPECT_EQ(revision.estado, 0) << revision.salida;
    EXPECT_NE(revision.salida.find("veredicto: CORRECTO"), std::string::npos) << revision.salida;

    // The source's surface where the world's lattice points fall: the raster's cells of a second
    // of arc in metres at its middle latitude (45.5), as the import converts them, and every
    // coordinate and height scaled by --lado 26 over the side of the unscaled lattice, whose
    // rows span the samples from the first centre to the last.
    const double paso = 1.0 / (kHoja - 1);
    const double dx = paso * 111320.0 * std::cos(45.5 * std::numbers::pi / 180),
                 dz = paso * 111320.0;
    const double escala = 26 / ((kHoja - 1) * dz / cz);
    const double origenX = indice["rejilla"]["origen"]["x"].numero,
                 origenZ = indice["rejilla"]["origen"]["z"].numero;
    const ValorJson& fijo = indice["fijo"];
    const long long fx = llround(fijo["origenX"].numero), fz = llround(fijo["origenZ"].numero),
                    fl = llround(fijo["lado"].numero);
    const auto puntos = PuntosDeLaHoja(cx, cz, 158);
    std::string camino;
    std::vector<double> esperadas;
    for (auto [i, k] : puntos) {
        camino += std::to_string(fx + i * fl) + " " + std::to_string(fz - k * fl) + "\n";
        esperadas.push_back(escala * SuperficieDelRaster(h, kHoja, kHoja, dx, dz,
                                                         (origenX + 26.0 * i) / escala,
                                                         (origenZ - 26.0 * k) / escala));
    }
    carpeta.Escribir("camino.txt", camino);
    const std::string opciones = OpcionesDelJuego(true, 4);
    const std::vector<std::string> fuentes = FuentesDelJuego(carpeta, true, false);
    std::string orden = "gcc -std=c89 -pedantic -O2 " + opciones;
    for (const std::string& f : fuentes) orden += " '" + f + "'";
    ASSERT_EQ(EnCarpeta(carpeta, orden + " -o juego && ./juego < camino.txt > alturas.txt"), 0);
    const std::string salida = carpeta.Leer("alturas.txt").value_or("");
    std::istringstream lineas(salida);
    // The compact table's bound for cells of 26 with 12 fraction bits, and the mesh's heights,
    // near 2400, in floats.
    const double cota = (1 + 26 / 2.0) / 4096 + 2.5e-4;
    double peor = 0;
    int mal = 0;
    for (std::size_t p = 0; p < puntos.size(); ++p) {
        std::string linea;
        ASSERT_TRUE(std::getline(lineas, linea));
        ASSERT_EQ(linea.find("none"), std::string::npos) << puntos[p].first << ", " << linea;
        const double error = std::fabs(std::stod(linea) / 4096 - esperadas[p]);
        peor = std::max(peor, error);
        if (error > cota && ++mal <= 5)
            ADD_FAILURE() << "point " << puntos[p].first << ", " << puntos[p].second << ": "
                          << std::stod(linea) / 4096 << " against the source's " << esperadas[p];
    }
    std::printf("%zu tiles, %zu points, largest error %.5f, bound %.5f\n",
                indice["teselas"].lista.size(), puntos.size(), peor, cota);

    if (const std::string falta = FaltaParaLaConsola(); !falta.empty()) GTEST_SKIP() << falta;
    const Resultado obra =
        CompilarParaLaConsola(carpeta, {fuentes, ComaFlotante::conFpu, "-O2", opciones}, "consola");
    ASSERT_EQ(obra.estado, 0) << obra.errores;
    const Resultado corrida = EjecutarEnLaConsola(carpeta, "consola", "camino.txt");
    ASSERT_EQ(corrida.estado, 0) << corrida.errores;
    EXPECT_TRUE(corrida.salida == salida) << "the console's heights differ from the host's";
}
