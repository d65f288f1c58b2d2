// ruvek-terreno importar's readers: each chosen by its name or, among the pictures, by its first
// bytes; every source's bytes read in the reading child, never in the program itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "comun/ejecutar.h"
#include "fuentes.h"
#include "importar/lectores.h"
#include "malla_rejilla.h"

namespace {

const std::string kTerreno = RUVEK_TERRENO_BIN;

Rejilla Ondas() {
    Rejilla r;
    r.celdasX = 5;
    r.celdasZ = 4;
    r.lado = 10;
    r.altura = [](double x, double z) { return 0.3 * x - 0.2 * z + 0.01 * x * z; };
    return r;
}

// A few grey samples of a 4 x 3 picture.
const std::vector<int> kMuestras = {0, 40, 80, 120, 10, 50, 90, 130, 20, 60, 100, 250};

// A source of each reader, by its file's name.
const std::map<std::string, std::function<void(const Carpeta&, const std::string&)>> kFuentes = {
    {"t.obj", [](const Carpeta& c, const std::string& n) { c.Escribir(n, ObjDe(Ondas(), {})); }},
    {"t.ply",
     [](const Carpeta& c, const std::string& n) {
         c.Escribir("f.obj", ObjDe(Ondas(), {}));
         ASSERT_TRUE(Exportar(c, "f.obj", n, "ply"));
     }},
    {"t.glb",
     [](const Carpeta& c, const std::string& n) {
         c.Escribir("f.obj", ObjDe(Ondas(), {}));
         ASSERT_TRUE(Exportar(c, "f.obj", n, "glb2"));
     }},
    {"t.3ds", [](const Carpeta& c, const std::string& n) { Escribir3ds(c, n, Ondas(), 1); }},
    {"t.png",
     [](const Carpeta& c, const std::string& n) { EscribirImagen(c, n, 4, 3, kMuestras); }},
    {"t.tga",
     [](const Carpeta& c, const std::string& n) { EscribirImagen(c, n, 4, 3, kMuestras); }},
    {"t.hdr",
     [](const Carpeta& c, const std::string& n) { EscribirImagen(c, n, 4, 3, kMuestras); }},
    {"t.pgm",
     [](const Carpeta& c, const std::string& n) { EscribirPgm(c, n, 4, 3, 255, kMuestras); }},
    {"t.raw",
     [](const Carpeta& c, const std::string& n) {
         c.Escribir(n, std::string("\x10\x20\x30\x40\x50\x60\x70\x80\x90", 9));
     }},
    {"t.asc",
     [](const Carpeta& c, const std::string& n) {
         c.Escribir(n, "ncols 3\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 10\n"
                       "1 2 3\n4 5 6\n7 8 9\n");
     }},
};

// The descriptors that the traced process opened on ruta and read from (read, pread, readv or
// a mapping), as strace's lines of one process tell them.
std::vector<std::string> LecturasDe(const std::string& traza, const std::string& ruta) {
    std::set<std::string> abiertos;
    std::vector<std::string> lecturas;
    std::istringstream lineas(traza);
    for (std::string linea; std::getline(lineas, linea);) {
        const std::size_t igual = linea.rfind("= ");
        const std::string resultado = igual == std::string::npos ? "" : linea.substr(igual + 2);
        const std::size_t parentesis = linea.find('(');
        if (parentesis == std::string::npos) continue;
        const std::string llamada = linea.substr(0, parentesis);
        const std::string argumentos = linea.substr(parentesis + 1);
        const std::string primero = argumentos.substr(0, argumentos.find_first_of(",)"));
        if ((llamada == "openat" || llamada == "open") &&
            linea.find("\"" + ruta + "\"") != std::string::npos) {
            abiertos.insert(resultado.substr(0, resultado.find(' ')));
        } else if (llamada == "close") {
            abiertos.erase(primero);
        } else if (llamada == "read" || llamada == "pread64" || llamada == "readv") {
            if (abiertos.count(primero)) lecturas.push_back(linea);
        } else if (llamada == "mmap") {
            // mmap(addr, length, prot, flags, fd, offset)
            std::vector<std::string> partes;
            std::istringstream a(argumentos);
            for (std::string p; std::getline(a, p, ',');) partes.push_back(p.substr(p[0] == ' '));
            if (partes.size() >= 5 && abiertos.count(partes[4])) lecturas.push_back(linea);
        }
    }
    return lecturas;
}

} // namespace

// Every name's extension chooses one reader, each reader runs in the child, and any other name
// is the model library's.
TEST(Lectores, CadaExtensionEsDeUnLectorQueLeeEnElHijo) {
    std::set<std::string> vistas;
    for (const Lector& l : Lectores()) {
        SCOPED_TRACE(l.formato);
        EXPECT_TRUE(l.enElHijo);
        for (const std::string& e : l.extensiones) {
            EXPECT_TRUE(vistas.insert(e).second) << e << " chooses two readers";
            EXPECT_EQ(LectorPorNombre("carpeta/T" + e).formato, std::string(l.formato)) << e;
        }
    }
    EXPECT_EQ(LectorPorNombre("t.fbx").clase, Clase::modelo);
    EXPECT_EQ(LectorPorNombre("sin_extension").clase, Clase::modelo);
    EXPECT_EQ(LectorPorNombre("t.png.obj").clase, Clase::modelo);
    EXPECT_EQ(LectorPorNombre("T.R16").clase, Clase::raw);
}

// A picture is decoded by what its bytes are, whichever picture's name it has: the summary is
// the one it gets under its own name. A file named as a picture of no signature it has is
// refused, as a TGA named otherwise is (TGA has none).
TEST(Lectores, UnaImagenSeLeePorSusBytes) {
    const std::pair<std::string, std::string> casos[] = {
        {"t.png", "t.pgm"}, {"t.pgm", "t.png"}, {"t.pgm", "t.tga"},
        {"t.png", "t.hdr"}, {"t.hdr", "t.jpg"}, {"t.png", "T.GIF"},
    };
    for (const auto& [propio, otro] : casos) {
        SCOPED_TRACE(propio + " as " + otro);
        Carpeta carpeta;
        kFuentes.at(propio)(carpeta, propio);
        carpeta.Escribir(otro, carpeta.Leer(propio).value_or(""));
        const Resultado bien =
            EjecutarDelProyecto(carpeta, kTerreno, {"importar", propio, "-o", "m.ply"});
        const std::string malla = carpeta.Leer("m.ply").value_or("");
        const Resultado r =
            EjecutarDelProyecto(carpeta, kTerreno, {"importar", otro, "-o", "m.ply"});
        ASSERT_EQ(bien.estado, 0) << bien.errores;
        EXPECT_EQ(r.estado, 0) << r.errores;
        std::string esperada = bien.salida;
        esperada.replace(esperada.find(propio), propio.size(), otro);
        EXPECT_EQ(r.salida, esperada);
        EXPECT_EQ(r.errores, bien.errores);
        EXPECT_EQ(carpeta.Leer("m.ply").value_or(""), malla);
    }
    Carpeta carpeta;
    kFuentes.at("t.tga")(carpeta, "t.tga");
    carpeta.Escribir("t.bmp", carpeta.Leer("t.tga").value_or(""));
    const Resultado r =
        EjecutarDelProyecto(carpeta, kTerreno, {"importar", "t.bmp", "-o", "m.ply"});
    EXPECT_EQ(r.estado, 1);
    EXPECT_EQ(r.errores,
              "ruvek-terreno: no se puede leer la imagen t.bmp: no es PNG, JPEG, BMP, GIF, "
              "PSD, HDR, TGA (con nombre .tga) ni Netpbm (P2, P3, P5 o P6)\n");
}

// The other readers go by the name alone: a picture named .3ds is no 3DS file, and one named
// .raw is read as raw samples (here not a square of them, and said so).
TEST(Lectores, LosDemasPorSuNombre) {
    struct Caso {
        std::string nombre, errores;
    };
    const Caso casos[] = {
        {"t.3ds", "ruvek-terreno: no se puede leer t.3ds: no empieza como un archivo 3DS (el "
                  "trozo 4D4D)\n"},
        {"t.raw", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Carpeta carpeta;
        EscribirPgm(carpeta, c.nombre, 4, 3, 255, kMuestras);
        const std::string bytes = carpeta.Leer(c.nombre).value_or("");
        const Resultado r =
            EjecutarDelProyecto(carpeta, kTerreno, {"importar", c.nombre, "-o", "m.ply"});
        EXPECT_EQ(r.estado, 1);
        if (!c.errores.empty()) {
            EXPECT_EQ(r.errores, c.errores);
        } else {
            EXPECT_EQ(r.errores, "ruvek-terreno: la imagen t.raw tiene " +
                                     std::to_string(bytes.size()) +
                                     " bytes, que no son un cuadrado de muestras de 8 o 16 bits: "
                                     "--tamano ANCHOxALTO da su tamaño\n");
        }
    }
}

// The program opens the source only to see that it can, and reads none of its bytes: every
// reader, the model file's header checks with them, reads in the child (here not traced, so
// that the trace holds the program's own calls alone).
TEST(Lectores, SoloElHijoLeeLaFuente) {
    if (!std::string(RUVEK_EMULADOR).empty()) GTEST_SKIP() << "the system calls are the host's";
    if (!Hay("strace")) GTEST_SKIP() << "no strace";
    Carpeta prueba;
    if (EnCarpeta(prueba, "strace -qq -o /dev/null true 2>/dev/null") != 0)
        GTEST_SKIP() << "strace cannot trace here";
    for (const auto& [nombre, escribir] : kFuentes) {
        SCOPED_TRACE(nombre);
        Carpeta carpeta;
        escribir(carpeta, nombre);
        // (The leak checker of a sanitizer build cannot run under a tracer.)
        ASSERT_EQ(
            EnCarpeta(carpeta,
                      "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                      "strace -qq -e trace=open,openat,read,pread64,readv,mmap,close -o traza '" +
                          kTerreno + "' importar " + nombre + " -o m.ply > /dev/null 2>&1"),
            0);
        ASSERT_TRUE(carpeta.Leer("m.ply").has_value());
        const std::string traza = carpeta.Leer("traza").value_or("");
        ASSERT_NE(traza.find("\"" + nombre + "\""), std::string::npos) << traza;
        const std::vector<std::string> lecturas = LecturasDe(traza, nombre);
        EXPECT_TRUE(lecturas.empty()) << lecturas.front();
    }
}

// A picture whose pixels stop short reads as the same picture with black rows for the missing
// ones, as a short HDR does: an uncompressed TGA cut short, and a JPEG whose scan is left out,
// whose samples the decoder never writes. (They were the memory the decoder was given, a
// different terrain at each run.)
TEST(Lectores, UnaImagenCortadaSigueConNegro) {
    // A 40 x 30 uncompressed grey TGA, rows from the top, 2 of its 30 rows there.
    std::string tga = std::string("\0\0\3\0\0\0\0\0\0\0\0\0\x28\0\x1e\0\x08\x20", 18);
    for (int p = 0; p < 80; ++p) tga += char(7 * p % 256);
    Resultado esperado, obtenido;
    for (const bool completo : {true, false}) {
        Carpeta carpeta;
        carpeta.Escribir("t.tga", completo ? tga + std::string(1120, '\0') : tga);
        Resultado& r = completo ? esperado : obtenido;
        r = EjecutarDelProyecto(carpeta, kTerreno, {"importar", "t.tga", "-o", "m.ply"});
        r.salida += carpeta.Leer("m.ply").value_or("(no mesh)");
    }
    EXPECT_EQ(esperado.estado, 0) << esperado.errores;
    EXPECT_EQ(obtenido.estado, esperado.estado) << obtenido.errores;
    EXPECT_EQ(obtenido.errores, esperado.errores);
    EXPECT_EQ(obtenido.salida, esperado.salida);

    // A grey JPEG's headers and its end, without the scan between: every sample black.
    Carpeta carpeta;
    EscribirImagen(carpeta, "j.jpg", 40, 30, std::vector<int>(1200, 200));
    const std::string jpeg = carpeta.Leer("j.jpg").value_or("");
    ASSERT_NE(jpeg.find("\xff\xda"), std::string::npos);
    carpeta.Escribir("j.jpg", jpeg.substr(0, jpeg.find("\xff\xda")) + "\xff\xd9");
    const Resultado r =
        EjecutarDelProyecto(carpeta, kTerreno, {"importar", "j.jpg", "-o", "m.ply"});
    EXPECT_EQ(r.estado, 0) << r.errores;
    const std::vector<std::array<double, 3>> vertices =
        VerticesDeLaMalla(carpeta.Leer("m.ply").value_or(""));
    EXPECT_EQ(vertices.size(), 1200u);
    EXPECT_EQ(std::count_if(vertices.begin(), vertices.end(), [](auto& v) { return v[1] == 0; }),
              long(vertices.size()));
}
