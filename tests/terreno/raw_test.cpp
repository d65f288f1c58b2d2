// ruvek-terreno importar, black box: raw heightmaps (.raw, .r16) by their size and byte order,
// given or found, and the warnings when the order or the size read gives noise.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "comun/ejecutar.h"
#include "fuentes.h"
#include "malla_rejilla.h"

namespace {

const std::string kTerreno = RUVEK_TERRENO_BIN;

// Raw heightmaps: 8 or 16 bits by the file's length, the size given or found for a square,
// 16-bit samples least significant byte first unless --mayor-primero.
TEST(Importar, MapasRaw) {
    const struct {
        std::string nombre;
        int ancho, alto, bytes;
        bool mayorPrimero;
        std::vector<std::string> opciones;
        std::string formato;
    } casos[] = {
        {"m.r16",
         9,
         7,
         2,
         false,
         {"--tamano", "9x7"},
         "formato: RAW de 9 x 7 muestras de 16 bits, byte menor primero (--mayor-primero para el "
         "otro)\n"},
        {"m.raw",
         8,
         8,
         2,
         true,
         {"--mayor-primero"},
         "formato: RAW de 8 x 8 muestras de 16 bits (tamaño hallado), byte mayor primero "
         "(--mayor-primero)\n"},
        {"o.raw",
         6,
         5,
         1,
         false,
         {"--tamano", "6x5", "--altura", "30"},
         "formato: RAW de 6 x 5 muestras de 8 bits\n"},
        // The orientation of before: the top row at Z = 0.
        {"antes.raw",
         6,
         5,
         1,
         false,
         {"--filas-hacia-menos-z", "--tamano", "6x5", "--altura", "30"},
         "ejes: imagen: columnas hacia +X, filas hacia -Z, brillo hacia +Y "
         "(--filas-hacia-menos-z)\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const int maximo = c.bytes == 2 ? 65535 : 255;
        std::vector<int> muestras;
        std::string datos;
        for (int p = 0; p < c.ancho * c.alto; ++p) {
            const int i = p % c.ancho, k = p / c.ancho;
            const int m = int(maximo * (0.5 + 0.45 * std::sin(i * 0.3 + k * 0.2)));
            muestras.push_back(m);
            if (c.bytes == 1)
                datos += char(m);
            else if (c.mayorPrimero)
                datos += std::string{char(m >> 8), char(m & 0xFF)};
            else
                datos += std::string{char(m & 0xFF), char(m >> 8)};
        }
        Carpeta carpeta;
        carpeta.Escribir(c.nombre, datos);
        std::vector<std::string> argumentos = {"importar", c.nombre, "-o", "m.ply"};
        argumentos.insert(argumentos.end(), c.opciones.begin(), c.opciones.end());
        Resultado r = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
        ASSERT_EQ(r.estado, 0) << r.errores;
        EXPECT_NE(r.salida.find(c.formato), std::string::npos) << r.salida;
        const double altura = c.opciones.back() == "30" ? 30 : 100;
        Rejilla esperada;
        esperada.celdasX = c.ancho - 1;
        esperada.celdasZ = c.alto - 1;
        esperada.lado = 10;
        const bool antes = c.opciones.front() == "--filas-hacia-menos-z";
        esperada.altura = [&, c, antes](double x, double z) {
            const int i = int(std::lround(x / 10)), fila = int(std::lround(-z / 10));
            const int k = antes ? fila : c.alto - 1 - fila;
            return muestras[std::size_t(k) * c.ancho + i] / double(maximo) * altura;
        };
        IdaYVuelta(carpeta, c.nombre, esperada, c.opciones);
    }
}

// A 16-bit map read in the byte order it was not written in is noise: the import says which
// order gives the smooth surface, and says nothing when the order read is the smooth one.
TEST(Importar, UnRawDelOtroOrdenLoDice) {
    std::string mayor, menor;
    for (int k = 0; k < 32; ++k)
        for (int i = 0; i < 32; ++i) {
            const int m = int(30000 + 20000 * std::sin(i * 0.1) * std::cos(k * 0.13));
            mayor += std::string{char(m >> 8), char(m & 0xFF)};
            menor += std::string{char(m & 0xFF), char(m >> 8)};
        }
    // The warning's start and end, around the factor it measures; none where both are empty.
    const struct {
        std::string datos;
        std::vector<std::string> opciones;
        std::string inicio, fin;
    } casos[] = {
        {mayor,
         {},
         "ruvek-terreno: aviso: con el byte menor primero la superficie es ruido: con el byte "
         "mayor primero sale ",
         " veces más suave (--mayor-primero)\n"},
        {mayor, {"--mayor-primero"}, "", ""},
        {menor,
         {"--mayor-primero"},
         "ruvek-terreno: aviso: con el byte mayor primero la superficie es ruido: con el byte "
         "menor primero sale ",
         " veces más suave (sin --mayor-primero)\n"},
        {menor, {}, "", ""},
    };
    for (const auto& c : casos) {
        Carpeta carpeta;
        carpeta.Escribir("m.r16", c.datos);
        std::vector<std::string> argumentos = {"importar", "m.r16", "-o", "m.ply"};
        argumentos.insert(argumentos.end(), c.opciones.begin(), c.opciones.end());
        Resultado r = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
        EXPECT_EQ(r.estado, 0) << r.errores;
        if (c.inicio.empty()) {
            EXPECT_EQ(r.errores, "");
            continue;
        }
        ASSERT_GT(r.errores.size(), c.inicio.size() + c.fin.size()) << r.errores;
        EXPECT_EQ(r.errores.substr(0, c.inicio.size()), c.inicio);
        EXPECT_EQ(r.errores.substr(r.errores.size() - c.fin.size()), c.fin);
        // Noise against a smooth surface: far more than the factor of 4 that warns.
        EXPECT_GT(std::stod(r.errores.substr(c.inicio.size())), 10) << r.errores;
    }
}

// A map read with its size the other way round puts samples far apart one above the other:
// the import says which size gives the smooth surface, and the rerun with it says nothing.
TEST(Importar, UnRawDeTamanoAlRevesLoDice) {
    std::string datos;
    for (int k = 0; k < 24; ++k)
        for (int i = 0; i < 40; ++i) {
            const int m = int(30000 + 20000 * std::sin(i * 0.1) * std::cos(k * 0.13));
            datos += std::string{char(m & 0xFF), char(m >> 8)};
        }
    Carpeta carpeta;
    carpeta.Escribir("m.r16", datos);
    Resultado r = EjecutarDelProyecto(carpeta, kTerreno,
                                      {"importar", "m.r16", "-o", "m.ply", "--tamano", "24x40"});
    EXPECT_EQ(r.estado, 0) << r.errores;
    const std::string inicio = "ruvek-terreno: aviso: con --tamano 24x40 las columnas de la "
                               "superficie son ruido: con --tamano 40x24 salen ";
    ASSERT_EQ(r.errores.substr(0, inicio.size()), inicio) << r.errores;
    EXPECT_GT(std::stod(r.errores.substr(inicio.size())), 4) << r.errores;
    EXPECT_NE(r.errores.find(" veces más suaves (--tamano 40x24)\n"), std::string::npos);
    r = EjecutarDelProyecto(carpeta, kTerreno,
                            {"importar", "m.r16", "-o", "m.ply", "--tamano", "40x24"});
    EXPECT_EQ(r.estado, 0) << r.errores;
    EXPECT_EQ(r.errores, "");
}

} // namespace
