// ruvek-terreno importar, black box: heightmap images (PNG, Netpbm, BMP, TGA, JPEG, HDR) come
// back with the heights their decoder reads, a colour picture's from its red channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stb_image.h>
#include <stb_image_write.h>
#include <string>
#include <vector>

#include "comun/ejecutar.h"
#include "fuentes.h"
#include "malla_rejilla.h"

namespace {

const std::string kTerreno = RUVEK_TERRENO_BIN;
const std::string kDatos = RUVEK_DATOS_TERRENO;

// Every heightmap format, written by its own library, comes back with the heights its reader
// decodes: the brightest value of the format at --altura (100 if not given), or a float
// image's samples as they are (or its largest at --altura).
TEST(Importar, MapasDeAlturas) {
    const int ancho = 9, alto = 7;
    struct Caso {
        std::string nombre;
        int maximo;
        std::vector<std::string> opciones;
        double lado, altura;
    } casos[] = {
        {"h.png", 255, {}, 10, 100},
        {"h.pgm", 255, {"--lado", "4", "--altura", "30"}, 4, 30},
        {"h16.pgm", 65535, {"--altura", "60"}, 10, 60},
        // stb_image_write has no 16-bit PNG: this one was made by a script, same samples.
        {"h16.png", 65535, {"--altura", "60"}, 10, 60},
        {"h.bmp", 255, {}, 10, 100},
        {"h.tga", 255, {"--altura", "40"}, 10, 40},
        {"h.jpg", 255, {}, 10, 100},
        {"h.hdr", 0, {}, 10, 0},
        {"h2.hdr", 0, {"--altura", "50"}, 10, 50},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        std::vector<int> muestras;
        for (int k = 0; k < alto; ++k)
            for (int i = 0; i < ancho; ++i)
                muestras.push_back(
                    int((c.maximo ? c.maximo : 255) * (0.5 + 0.45 * std::sin(i * 0.3 + k * 0.2))));
        Carpeta carpeta;
        if (c.nombre == "h16.png")
            carpeta.Escribir(c.nombre, Carpeta::LeerDe(kDatos + "/h16.png"));
        else if (c.nombre.find(".pgm") != std::string::npos)
            EscribirPgm(carpeta, c.nombre, ancho, alto, c.maximo, muestras);
        else
            EscribirImagen(carpeta, c.nombre, ancho, alto, muestras);
        // The samples as the image library itself decodes the file (a JPEG's are not the
        // ones written; a float image's go through its 8-bit mantissas).
        const std::string ruta = carpeta.Ruta() + "/" + c.nombre;
        int w = 0, h = 0, canales = 0;
        std::vector<double> leidas;
        if (c.maximo == 0) {
            float* m = stbi_loadf(ruta.c_str(), &w, &h, &canales, 1);
            ASSERT_NE(m, nullptr);
            leidas.assign(m, m + w * h);
            stbi_image_free(m);
        } else if (c.nombre.find(".pgm") != std::string::npos) {
            leidas.assign(muestras.begin(), muestras.end());
        } else if (c.maximo > 255) {
            stbi_us* m = stbi_load_16(ruta.c_str(), &w, &h, &canales, 1);
            ASSERT_NE(m, nullptr);
            leidas.assign(m, m + w * h);
            stbi_image_free(m);
        } else {
            stbi_uc* m = stbi_load(ruta.c_str(), &w, &h, &canales, 1);
            ASSERT_NE(m, nullptr);
            leidas.assign(m, m + w * h);
            stbi_image_free(m);
        }
        const double mayor = *std::max_element(leidas.begin(), leidas.end());
        const double factor = c.maximo ? c.altura / c.maximo : c.altura ? c.altura / mayor : 1;
        Rejilla esperada;
        esperada.celdasX = ancho - 1;
        esperada.celdasZ = alto - 1;
        esperada.lado = c.lado;
        // The picture as shown, from above: its top row toward -Z, its bottom one at Z = 0.
        esperada.altura = [&, c](double x, double z) {
            int i = int(std::lround(x / c.lado)), k = alto - 1 - int(std::lround(-z / c.lado));
            return leidas[std::size_t(k) * ancho + i] * factor;
        };
        IdaYVuelta(carpeta, c.nombre, esperada, c.opciones);
    }
}

// Only the red channel of a colour picture is read: a picture whose channels differ says so
// (it may be heights coded in several channels); grey stored as colour, with or without
// alpha, reads as it is, without a word.
TEST(Importar, UnaImagenDeColorAvisaDeSuCanalRojo) {
    struct Caso {
        std::string nombre;
        int canales;
        bool color;
    };
    for (const Caso& c : {Caso{"gris.ppm", 3, false}, Caso{"color.ppm", 3, true},
                          Caso{"gris.png", 4, false}, Caso{"color.png", 4, true}}) {
        SCOPED_TRACE(c.nombre);
        const int lado = 4;
        std::vector<unsigned char> pixeles;
        for (int p = 0; p < lado * lado; ++p) {
            const unsigned char rojo = (unsigned char)(40 * (p % 5));
            pixeles.push_back(rojo);
            pixeles.push_back(c.color ? (unsigned char)(7 * p) : rojo);
            pixeles.push_back(rojo);
            if (c.canales == 4) pixeles.push_back(200);
        }
        Carpeta carpeta;
        if (c.nombre.ends_with(".ppm"))
            carpeta.Escribir(c.nombre,
                             "P6\n4 4\n255\n" + std::string(pixeles.begin(), pixeles.end()));
        else
            stbi_write_png((carpeta.Ruta() + "/" + c.nombre).c_str(), lado, lado, c.canales,
                           pixeles.data(), lado * c.canales);
        Resultado r = EjecutarDelProyecto(carpeta, kTerreno, {"importar", c.nombre, "-o", "m.ply"});
        ASSERT_EQ(r.estado, 0) << r.errores;
        EXPECT_EQ(r.errores.find("aviso: la imagen es de color: sus alturas son las de su canal "
                                 "rojo") != std::string::npos,
                  c.color)
            << r.errores;
        // The heights are the red samples' (white at 100) whichever the other channels.
        std::set<long> alturas, rojas;
        for (const auto& v : VerticesDeLaMalla(carpeta.Leer("m.ply").value_or("")))
            alturas.insert(std::lround(v[1] * 1000));
        for (int p = 0; p < lado * lado; ++p) rojas.insert(std::lround(40 * (p % 5) / 255.0 * 1e5));
        EXPECT_EQ(alturas, rojas);
    }
}

} // namespace
