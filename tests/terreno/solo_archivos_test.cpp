// ruvek-terreno importar opens only regular files: the side files a model names, and those GDAL
// looks for beside a raster, are refused by name when they lead to a FIFO, a device or a socket
// (a model's, to a folder too), and GDAL is given no name it would read as anything but a file.
#include <gtest/gtest.h>

#include <gdal.h>

#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "comun/ejecutar.h"
#include "comun/error.h"
#include "fuentes.h"
#include "importar/nombre_gdal.h"

namespace {

// Drives the importer with inputs that are not plain files and checks that it turns them away with
// an exact message instead of opening them. Small helpers lay out a temporary folder with FIFOs,
// sockets, links or rasters, and the table-driven tests then start the built binary there and
// compare its standard error, its exit status and what it leaves or prints. One test calls
// NombreParaGdal in the test's own process and looks only at how a name is judged. Another adds an
// inotify watch, set before the run and read after it, to show that a file outside the folder was
// not touched.
const std::string kTerreno = RUVEK_TERRENO_BIN;

// One cell of 10, its materials in mtl.
std::string Obj(const std::string& mtl) {
    // The face goes round the square: vertices 1, 2, 4, 3 are (0,0,0), (10,0,0), (10,0,-10),
    // (0,0,-10). In the order 1 2 3 4 its edges would cross.
    return "mtllib " + mtl + "\nv 0 0 0\nv 10 0 0\nv 0 0 -10\nv 10 0 -10\nf 1 2 4 3\n";
}

// A sound 3 x 3 grid, so that in the cases that use it a refusal can only come from the file's
// name or from what lies beside it.
const std::string kAsc = "ncols 3\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 10\n"
                         "1 2 3\n4 5 6\n7 8 9\n";

// Nobody opens the other end, so a run that opened this FIFO for reading would block there instead
// of failing. A failed assertion here leaves only this helper; the caller goes on with the failure
// recorded.
void Tuberia(const Carpeta& carpeta, const std::string& nombre) {
    ASSERT_EQ(mkfifo((carpeta.Ruta() + "/" + nombre).c_str(), 0600), 0);
}

void Enchufe(const Carpeta& carpeta, const std::string& nombre) {
    const std::string ruta = carpeta.Ruta() + "/" + nombre;
    sockaddr_un direccion = {};
    direccion.sun_family = AF_UNIX;
    // The strict comparison keeps room for the closing zero byte, which the copy below takes along
    // with size() + 1. Linux gives sun_path 108 bytes, so a path of 107 characters still fits and
    // one of 108 does not.
    ASSERT_LT(ruta.size(), sizeof direccion.sun_path);
    std::memcpy(direccion.sun_path, ruta.c_str(), ruta.size() + 1);
    const int enchufe = socket(AF_UNIX, SOCK_STREAM, 0);
    // It is bind that makes the socket's entry in the folder; no listen is needed, since only the
    // kind of file matters.
    ASSERT_EQ(bind(enchufe, reinterpret_cast<const sockaddr*>(&direccion), sizeof direccion), 0);
    // Closing the descriptor does not remove the entry: the name stays in the folder as a socket
    // for the run to find.
    close(enchufe);
}

// The target is stored as written and resolved from the link's own folder: "tubo" in
// sub/enlace.mtl leads to sub/tubo, not to tubo at the top. It need not exist when the link is
// made.
void Enlace(const Carpeta& carpeta, const std::string& destino, const std::string& nombre) {
    std::filesystem::create_symlink(destino, carpeta.Ruta() + "/" + nombre);
}

struct Caso {
    std::string nombre;
    // Fills the empty folder before the run; the names in argumentos are those it creates there.
    std::function<void(const Carpeta&)> preparar;
    std::vector<std::string> argumentos;
    std::string errores; // the whole of standard error
    // Exit status; 0 also means that m.ply must exist after the run, and anything else that it
    // must not.
    int estado;
};

TEST(SoloArchivos, LosQueNoSonArchivosNormalesSeRechazanPorSuNombre) {
    // Two openings for two kinds of refusal: this one for a model that was read and asks for a
    // side file, the next for an input that is itself refused, or a raster refused for what GDAL
    // would open with it.
    const std::string pide = "ruvek-terreno: no se puede leer ";
    const std::string abre = "ruvek-terreno: no se puede abrir ";
    const Caso casos[] = {
        {"OBJ cuyos materiales son una FIFO",
         [](const Carpeta& c) {
             c.Escribir("t.obj", Obj("tubo.mtl"));
             Tuberia(c, "tubo.mtl");
         },
         {"importar", "t.obj", "-o", "m.ply"},
         pide + "t.obj: pide el archivo tubo.mtl, que es una tubería (FIFO), no un archivo "
                "normal, y no se abre\n",
         1},
        {"OBJ en una carpeta cuyos materiales son un enlace a una FIFO",
         [](const Carpeta& c) {
             std::filesystem::create_directory(c.Ruta() + "/sub");
             c.Escribir("sub/t.obj", Obj("enlace.mtl"));
             Tuberia(c, "sub/tubo");
             // The message must give the link's name, joined to the model's folder, but the kind
             // of file the link leads to: sub/enlace.mtl is reported as a FIFO.
             Enlace(c, "tubo", "sub/enlace.mtl");
         },
         {"importar", "sub/t.obj", "-o", "m.ply"},
         pide + "sub/t.obj: pide el archivo sub/enlace.mtl, que es una tubería (FIFO), no un "
                "archivo normal, y no se abre\n",
         1},
        {"OBJ cuyos materiales son un socket",
         [](const Carpeta& c) {
             c.Escribir("t.obj", Obj("s.mtl"));
             Enchufe(c, "s.mtl");
         },
         {"importar", "t.obj", "-o", "m.ply"},
         pide + "t.obj: pide el archivo s.mtl, que es un archivo especial, no un archivo "
                "normal, y no se abre\n",
         1},
        // Outside the folder too, where --leer-fuera lets the model read.
        {"OBJ cuyos materiales son un dispositivo, con --leer-fuera",
         [](const Carpeta& c) { c.Escribir("t.obj", Obj("/dev/zero")); },
         {"importar", "t.obj", "-o", "m.ply", "--leer-fuera"},
         pide + "t.obj: pide el archivo /dev/zero, que es un dispositivo, no un archivo normal, "
                "y no se abre\n",
         1},
        // A folder does not wait, but the library's read of it fails without its name.
        {"OBJ cuyos materiales son una carpeta",
         [](const Carpeta& c) {
             c.Escribir("t.obj", Obj("sub"));
             std::filesystem::create_directory(c.Ruta() + "/sub");
         },
         {"importar", "t.obj", "-o", "m.ply"},
         pide + "t.obj: pide el archivo sub, que es una carpeta, no un archivo normal, y no se "
                "abre\n",
         1},
        {"glTF cuyo búfer es una FIFO",
         [](const Carpeta& c) {
             c.Escribir("t.gltf", GltfConBufer("tubo.bin"));
             Tuberia(c, "tubo.bin");
         },
         {"importar", "t.gltf", "-o", "m.ply"},
         pide + "t.gltf: pide el archivo tubo.bin, que es una tubería (FIFO), no un archivo "
                "normal, y no se abre\n",
         1},
        {"modelo que es una FIFO",
         [](const Carpeta& c) { Tuberia(c, "t.obj"); },
         {"importar", "t.obj", "-o", "m.ply"},
         abre + "t.obj: no es un archivo normal\n",
         1},
        {"ráster que es una FIFO",
         [](const Carpeta& c) { Tuberia(c, "a.asc"); },
         {"importar", "a.asc", "-o", "m.ply"},
         abre + "a.asc: no es un archivo normal\n",
         1},
        {"ráster con una FIFO por .prj",
         [](const Carpeta& c) {
             c.Escribir("a.asc", kAsc);
             Tuberia(c, "a.prj");
         },
         {"importar", "a.asc", "-o", "m.ply"},
         abre + "a.asc: GDAL abriría también a.prj, que es una tubería (FIFO), no un archivo "
                "normal\n",
         1},
        {"ráster en una carpeta con una FIFO en mayúsculas",
         [](const Carpeta& c) {
             std::filesystem::create_directory(c.Ruta() + "/sub");
             c.Escribir("sub/a.asc", kAsc);
             // Upper case against the raster's lower-case a.asc: the side file has to be
             // recognised whatever the case of its letters, and reported with the spelling it has
             // in the folder.
             Tuberia(c, "sub/A.PRJ");
         },
         {"importar", "sub/a.asc", "-o", "m.ply"},
         abre + "sub/a.asc: GDAL abriría también sub/A.PRJ, que es una tubería (FIFO), no un "
                "archivo normal\n",
         1},
        {"ráster con un enlace a un dispositivo por .aux.xml",
         [](const Carpeta& c) {
             c.Escribir("a.asc", kAsc);
             // Reads of /dev/zero never reach an end, so here following the link would not block
             // but go on without limit.
             Enlace(c, "/dev/zero", "a.asc.aux.xml");
         },
         {"importar", "a.asc", "-o", "m.ply"},
         abre + "a.asc: GDAL abriría también a.asc.aux.xml, que es un dispositivo, no un "
                "archivo normal\n",
         1},
        // What does not begin with the raster's name, and folders, are no side files of it.
        {"ráster junto a una FIFO de otro nombre y una carpeta del suyo",
         [](const Carpeta& c) {
             c.Escribir("a.asc", kAsc);
             Tuberia(c, "b.prj");
             std::filesystem::create_directory(c.Ruta() + "/a_teselas");
         },
         {"importar", "a.asc", "-o", "m.ply"},
         "",
         0},
        {"ráster cuyo nombre empieza por <",
         [](const Carpeta& c) { c.Escribir("<a.asc", kAsc); },
         {"importar", "<a.asc", "-o", "m.ply"},
         abre + "<a.asc: GDAL lo leería como un ráster virtual escrito en el propio nombre, no "
                "como un archivo\n",
         1},
        {"ráster con un salto de línea en su nombre",
         [](const Carpeta& c) { c.Escribir("a\nb.asc", kAsc); },
         {"importar", "a\nb.asc", "-o", "m.ply"},
         abre + "a?b.asc: su nombre tiene un salto de línea, y GDAL podría leerlo como datos y "
                "no como un archivo\n",
         1},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Carpeta carpeta;
        caso.preparar(carpeta);
        const Resultado r = EjecutarDelProyecto(carpeta, kTerreno, caso.argumentos);
        // Compared whole, so a stray warning fails the case too, even in the one that succeeds
        // with an empty text.
        EXPECT_EQ(r.errores, caso.errores);
        EXPECT_EQ(r.estado, caso.estado);
        // Ties the output to the status both ways: a refused run leaves no m.ply, and a successful
        // one must have written it.
        EXPECT_EQ(carpeta.Leer("m.ply").has_value(), caso.estado == 0);
    }
}

// Names GDAL would parse, refused before it sees them; plain ones given as they are.
TEST(SoloArchivos, NombresParaGdal) {
    struct Nombre {
        std::string ruta;
        std::string resultado; // the name for GDAL, or the message that refuses it
    };
    const std::string no = "no se puede abrir ";
    // Common ending of the prefix refusals: NETCDF:f.nc:z gives "GDAL lo leería como el prefijo
    // NETCDF:" followed by this text.
    const std::string formato = " de uno de sus formatos, no como un archivo";
    const Carpeta carpeta;
    // The files named are not created, so the verdict has to rest on the name alone. The last
    // three rows come back unchanged: their colons stand after a slash, where they no longer form
    // a prefix at the start of the name.
    const Nombre nombres[] = {
        {"/vsicurl/http://ejemplo/a.tif",
         no + "/vsicurl/http://ejemplo/a.tif: GDAL lo leería como una de sus rutas virtuales "
              "(/vsi…), no como un archivo"},
        {"/vsizip/x.zip/a.tif",
         no + "/vsizip/x.zip/a.tif: GDAL lo leería como una de sus rutas virtuales (/vsi…), no "
              "como un archivo"},
        {"GTIFF_DIR:1:/no/hay/secreto.tif",
         no + "GTIFF_DIR:1:/no/hay/secreto.tif: GDAL lo leería como el prefijo GTIFF_DIR:" +
             formato},
        {R"(HDF5:"f.h5":altura)",
         no + R"(HDF5:"f.h5":altura: GDAL lo leería como el prefijo HDF5:)" + formato},
        {"NETCDF:f.nc:z", no + "NETCDF:f.nc:z: GDAL lo leería como el prefijo NETCDF:" + formato},
        {"SENTINEL2_L1C:S2A.xml:10m:EPSG_32632",
         no +
             "SENTINEL2_L1C:S2A.xml:10m:EPSG_32632: GDAL lo leería como el prefijo "
             "SENTINEL2_L1C:" +
             formato},
        {"GPKG:f.gpkg:tabla",
         no + "GPKG:f.gpkg:tabla: GDAL lo leería como el prefijo GPKG:" + formato},
        {"<VRTDataset rasterXSize=\"1\" rasterYSize=\"1\"/>",
         no + "<VRTDataset rasterXSize=\"1\" rasterYSize=\"1\"/>: GDAL lo leería como un ráster "
              "virtual escrito en el propio nombre, no como un archivo"},
        {"a\nb.tif", no + "a?b.tif: su nombre tiene un salto de línea, y GDAL podría leerlo como "
                          "datos y no como un archivo"},
        {"./a:b.tif", "./a:b.tif"},
        {carpeta.Ruta() + "/GTIFF_DIR:1:a.tif", carpeta.Ruta() + "/GTIFF_DIR:1:a.tif"},
        {carpeta.Ruta() + "/a.tif", carpeta.Ruta() + "/a.tif"},
    };
    for (const Nombre& n : nombres) {
        SCOPED_TRACE(n.ruta);
        std::string resultado;
        try {
            resultado = NombreParaGdal(n.ruta);
        } catch (const ErrorTerreno& e) {
            // A refusal arrives as an exception, whose text goes through UnaLinea before the
            // comparison; the row with a line break therefore expects a?b.tif. An accepted name is
            // compared just as it was returned.
            resultado = UnaLinea(e.what());
        }
        EXPECT_EQ(resultado, n.resultado);
    }
}

// A GeoTIFF of ancho x alto cells of 10.
void GeoTiff(const std::string& ruta, int ancho, int alto) {
    GDALAllRegister();
    GDALDatasetH datos = GDALCreate(GDALGetDriverByName("GTiff"), ruta.c_str(), ancho, alto, 1,
                                    GDT_Float32, nullptr);
    ASSERT_NE(datos, nullptr);
    // North-up grid with its south-west corner at (0, 0): the origin is the top left, so its y is
    // 10 times the rows and the row step is -10. Three rows put it at (0, 30), the corner the last
    // test expects in the output.
    double geo[6] = {0, 10, 0, 10.0 * alto, 0, -10};
    GDALSetGeoTransform(datos, geo);
    // Widened before multiplying, so that the product is not computed in int.
    std::vector<float> alturas(std::size_t(ancho) * alto);
    for (std::size_t i = 0; i < alturas.size(); ++i) alturas[i] = float(i % 7);
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(datos, 1), GF_Write, 0, 0, ancho, alto, alturas.data(),
                           ancho, alto, GDT_Float32, 0, 0),
              CE_None);
    // Closing writes out what GDAL still holds; before it the file may be incomplete for another
    // process.
    GDALClose(datos);
}

// GTIFF_DIR:1:/path is GDAL's name for the first image of the GeoTIFF at /path: a file outside
// the folder. Given as it is, it names the file of that name in the folder, where there is one,
// and otherwise nothing; inotify tells whether anything opened the one outside.
TEST(SoloArchivos, UnPrefijoDeGdalNoLeeFueraDeLaCarpeta) {
    const Carpeta fuera;
    const std::string secreto = fuera.Ruta() + "/secreto.tif";
    // 5 x 4 here against 3 x 3 for the file inside the folder: the size in the printed line tells
    // which of the two was read.
    GeoTiff(secreto, 5, 4);
    const std::string nombre = "GTIFF_DIR:1:" + secreto;
    struct Vez {
        bool conArchivo; // a file of that very name in the folder
        std::string salida, errores;
        int estado;
    };
    const Vez veces[] = {
        {false, "", "ruvek-terreno: no se puede abrir " + nombre + ": no existe\n", 1},
        {true,
         "formato: ráster de GDAL (GTiff), 3 x 3 celdas, sin sistema de referencia: celdas de 10 "
         "en sus unidades; su esquina noroeste (0, 30) en el origen\n",
         "", 0},
    };
    for (const Vez& vez : veces) {
        SCOPED_TRACE(vez.conArchivo);
        Carpeta carpeta;
        if (vez.conArchivo) {
            // The name contains slashes, so as a relative path it needs folders: with the outer
            // folder at /tmp/f, the raster goes into GTIFF_DIR:1:/tmp/f inside this one.
            std::filesystem::create_directories(carpeta.Ruta() + "/GTIFF_DIR:1:" + fuera.Ruta());
            GeoTiff(carpeta.Ruta() + "/" + nombre, 3, 3);
        }
        // Set up after the secret file has been written and closed, so the test's own opening of
        // it is not counted. Non-blocking, because the expected outcome is an empty queue, on
        // which a plain read would wait forever.
        const int vigia = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE(inotify_add_watch(vigia, secreto.c_str(), IN_OPEN), 0);
        const Resultado r =
            EjecutarDelProyecto(carpeta, kTerreno, {"importar", nombre, "-o", "m.ply"});
        alignas(inotify_event) char eventos[4096];
        // A negative result means no event was queued; a single opening during the run would make
        // the read return its bytes.
        EXPECT_LT(read(vigia, eventos, sizeof eventos), 0) << "the file outside was opened";
        close(vigia);
        EXPECT_EQ(r.errores, vez.errores);
        EXPECT_EQ(r.estado, vez.estado);
        // Position of the line break before the line, so the text starts at formato + 1 and the
        // count, next break minus formato, takes in the closing break: with breaks at 10 and 40,
        // 30 characters from 11 to 40. No such line gives the empty text that the refused run
        // expects.
        const std::size_t formato = r.salida.find("\nformato: ");
        EXPECT_EQ(formato == std::string::npos
                      ? ""
                      : r.salida.substr(formato + 1, r.salida.find('\n', formato + 1) - formato),
                  vez.salida);
    }
}

} // namespace
