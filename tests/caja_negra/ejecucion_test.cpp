// Whole runs of ruvek: the command line, the early ends, the messages and the exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "comun/ejecutar.h"
#include "comun/texto_esperado.h"
#include "esperado.h"
#include "malla_rejilla.h"

namespace {

// Printed right after the banner when no argument holds -o. The expected texts of runs that pass
// -o leave it out.
const std::string kSinSalida = "■ Falta fichero de salida, ABCD.C por defecto \n";

// A mesh that holds nothing but its counters, in file order: vertices, normals, polygons. The
// console prints the same three as polygons, vertices, normals, so Contadores(30001, 50001, 2)
// appears as 2, 30001, 50001. The parameters are unsigned so that 4294967295 can be written; a
// negative counter has to be spelled out by hand.
std::string Contadores(unsigned vertices, unsigned normales, unsigned poligonos) {
    return "# Numbers of\n" + std::to_string(vertices) + " " + std::to_string(normales) + " " +
           std::to_string(poligonos) + "\n";
}

// The missing input is reported before the missing output name, so kSinSalida is not expected
// here, and no default ABCD.C may be left behind.
TEST(Ejecucion, SinArgumentos) {
    Carpeta carpeta;
    Resultado r = Ejecutar(carpeta, {});
    EXPECT_EQ(r.salida, Cp437(Banner() + "■ Falta fichero de entrada ( -i ) \n"));
    EXPECT_EQ(r.estado, 1);
    EXPECT_TRUE(carpeta.Archivos().empty());
}

// Under a UTF-8 locale, output that is not a terminal is still the code page 437 bytes.
TEST(Ejecucion, RedirigidaSiempreCp437) {
    Carpeta carpeta;
    // The variables are set in the test process itself and removed straight after the run, so that
    // later tests do not run under this locale.
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("LANG", "C.UTF-8", 1);
    Resultado r = Ejecutar(carpeta, {});
    unsetenv("LC_ALL");
    unsetenv("LANG");
    EXPECT_EQ(r.salida, Cp437(Banner() + "■ Falta fichero de entrada ( -i ) \n"));
}

// Every early end: its message is the last text, and the status is 1.
TEST(Ejecucion, FinalesTempranos) {
    // The counter cases fix the order of the limits: polygons, then vertices, then normals. With
    // 30001, 50001 and 50001 all three are too high and only the polygons are reported; with 2
    // polygons the vertices are. A counter of -1 is taken as 4294967295 and so fails the vertex
    // limit. A bare -i gives an empty name, hence the two spaces in its message.
    struct Caso {
        std::vector<std::string> argumentos;
        std::string malla; // written as malla.ply when not empty
        std::string tras_banner;
    } casos[] = {
        {{"-IMESH.PLY"}, "", kSinSalida + "■ Error abriendo archivo mesh.ply \n"},
        {{"-i"}, "", kSinSalida + "■ Error abriendo archivo  \n"},
        {{"-i.", "-oa.c"}, "", "■ Error abriendo archivo . \n"}, // a folder is no mesh file
        {{"-imalla.ply"},
         "# Vertices\n1 2 3\n",
         kSinSalida + "■ Imposible encontrar contadores \n"},
        {{"-imalla.ply"},
         Contadores(4, 4, 50001),
         kSinSalida + "■ Nº Poligonos = 50001, Vértices = 4, Normales = 4 \n"
                      "■ Error, hay 50001 polígonos. Máximo 50000 \n"},
        {{"-imalla.ply"},
         Contadores(1, 1, 4294967295u),
         kSinSalida + "■ Nº Poligonos = 4294967295, Vértices = 1, Normales = 1 \n"
                      "■ Error, hay 4294967295 polígonos. Máximo 50000 \n"},
        {{"-imalla.ply"},
         Contadores(30001, 50001, 50001),
         kSinSalida + "■ Nº Poligonos = 50001, Vértices = 30001, Normales = 50001 \n"
                      "■ Error, hay 50001 polígonos. Máximo 50000 \n"},
        {{"-imalla.ply"},
         Contadores(30001, 50001, 2),
         kSinSalida + "■ Nº Poligonos = 2, Vértices = 30001, Normales = 50001 \n"
                      "■ Error, hay 30001 vértices. Máximo 30000 \n"},
        {{"-imalla.ply", "-oX.C"},
         Contadores(3, 50001, 2),
         "■ Nº Poligonos = 2, Vértices = 3, Normales = 50001 \n"
         "■ Error, hay 50001 normales. Máximo 50000 \n"},
        {{"-imalla.ply"},
         "# Numbers of\n-1 2 3\n",
         kSinSalida + "■ Nº Poligonos = 3, Vértices = 4294967295, Normales = 2 \n"
                      "■ Error, hay 4294967295 vértices. Máximo 30000 \n"},
    };
    for (const Caso& c : casos) {
        Carpeta carpeta;
        // Without a mesh text no file is made, so the run meets a name that it cannot open.
        if (!c.malla.empty()) carpeta.Escribir("malla.ply", c.malla);
        Resultado r = Ejecutar(carpeta, c.argumentos);
        EXPECT_EQ(r.salida, Cp437(Banner() + c.tras_banner)) << c.argumentos[0];
        EXPECT_EQ(r.estado, 1) << c.argumentos[0];
        // An early end creates no output, not even under a name given with -o: the folder holds
        // the mesh or nothing.
        EXPECT_EQ(carpeta.Archivos().size(), c.malla.empty() ? 0u : 1u);
    }
}

// The 2 x 2 grid of flat cells of side 10: the whole console and the whole file.
TEST(Ejecucion, RejillaDeDosPorDos) {
    Carpeta carpeta;
    carpeta.Escribir("malla.ply", MallaRejilla({}));
    Resultado r = Ejecutar(carpeta, {"-imalla.ply"});
    EXPECT_EQ(r.estado, 0);
    // The whole console is compared, so the order of the messages counts too. The 8 planes are
    // written in 4 pairs with one progress line for each pair, which gives 0, 0, 50, 50.
    EXPECT_EQ(r.salida,
              Cp437(Banner() + kSinSalida +
                    "■ Nº Poligonos = 8, Vértices = 9, Normales = 8 \n"
                    "■ Usando valor lateral estimado de 4x4 ( 4x2 reales )... \n"
                    "■ Longitud lateral estimada de cada poligono cuadrado = 10.000000 \n"
                    "■ Altura media de los vertices = 0.000000 \n" +
                    ProgresoAnalisis(8) + Progreso("■ Generando 'C' %ld%... \r", {0, 0, 50, 50}) +
                    "\a■ Archivo ABCD.C creado Ok!\n"));
    const std::string plano = "        0.000000, 1.000000, 0.000000, 0.000000";
    std::string datos;
    // The planes go in pairs, and only the second line of a pair has a space after its comma.
    // Three pairs here and the closing one below make the 8 planes.
    for (int i = 0; i < 3; ++i) datos += plano + ",\n" + plano + ", \n";
    datos += plano + ",\n" + plano + " }; \n";
    // The default name keeps its capitals on disk, unlike names taken from arguments. Lines end in
    // CR LF in the file but in LF alone on the console.
    EXPECT_EQ(carpeta.Leer("ABCD.C"),
              Cp437ConCrLf(CabeceraC(4, "10.000000", "0.000000", 8) + datos));
}

// Options in any letter case, anywhere in an argument; the first argument holding one wins;
// the arguments searched are lower-cased, and the file names with them.
TEST(Ejecucion, BusquedaDeOpciones) {
    // A name starts at the third character of its argument, wherever the option was found:
    // x-imalla.ply holds -i but yields imalla.ply. In the last case -oout-i.c is the first
    // argument that holds -i, so it names the input as well, and -imalla.ply behind it is not
    // used.
    struct Caso {
        std::vector<std::string> argumentos;
        std::string escrito;   // the output file expected, "" for none
        std::string veredicto; // or the early end's message
    } casos[] = {
        {{"-iMALLA.PLY", "-oSALIDA.C"}, "salida.c", "\a■ Archivo salida.c creado Ok!\n"},
        {{"-OSal.c", "-IMalla.ply"}, "sal.c", "\a■ Archivo sal.c creado Ok!\n"},
        {{"x-imalla.ply"}, "", "■ Error abriendo archivo imalla.ply \n"},
        {{"-oout-i.c", "-imalla.ply"}, "", "■ Error abriendo archivo out-i.c \n"},
    };
    for (const Caso& c : casos) {
        Carpeta carpeta;
        carpeta.Escribir("malla.ply", MallaRejilla({}));
        Resultado r = Ejecutar(carpeta, c.argumentos);
        std::string esperado = Cp437(c.veredicto);
        // Stops the test on a short console, since the unsigned subtraction below would wrap round
        // and substr would throw.
        ASSERT_GE(r.salida.size(), esperado.size());
        EXPECT_EQ(r.salida.substr(r.salida.size() - esperado.size()), esperado) << c.argumentos[0];
        if (!c.escrito.empty()) {
            EXPECT_TRUE(carpeta.Leer(c.escrito).has_value()) << c.escrito;
        }
        EXPECT_EQ(carpeta.Archivos().size(), c.escrito.empty() ? 1u : 2u);
    }
}

// However many arguments come first, the options behind them are found.
TEST(Ejecucion, OpcionesTrasMuchosArgumentos) {
    Carpeta carpeta;
    carpeta.Escribir("malla.ply", MallaRejilla({}));
    // The filler holds no dash, so it cannot be taken for an option.
    std::vector<std::string> argumentos(300, "relleno");
    argumentos[127] = "-x2";
    argumentos[128] = "-imalla.ply";
    argumentos[299] = "-OFIN.C";
    Resultado r = Ejecutar(carpeta, argumentos);
    EXPECT_EQ(r.estado, 0);
    EXPECT_NE(r.salida.find(Cp437("■ Usando valor lateral (-x) introducido 2x2... \n")),
              std::string::npos);
    EXPECT_TRUE(carpeta.Leer("fin.c").has_value());
}

// A FIFO is refused at once, without waiting for a writer.
TEST(Ejecucion, UnaTuberiaNoEsUnaMalla) {
    Carpeta carpeta;
    // Opening a FIFO for reading normally blocks until a writer comes, and here none does: a tool
    // that just opened it would hang.
    ASSERT_EQ(mkfifo((carpeta.Ruta() + "/tubo").c_str(), 0600), 0);
    Resultado r = Ejecutar(carpeta, {"-itubo", "-oa.c"});
    EXPECT_EQ(r.salida, Cp437(Banner() + "■ Error abriendo archivo tubo \n"));
    EXPECT_EQ(r.estado, 1);
}

// A console pipe closed early does not stop the file from being written.
TEST(Ejecucion, ConsolaCerradaPronto) {
    Carpeta carpeta;
    Rejilla rejilla;
    // 80 x 80 cells are 12800 triangles, and three analysis lines for each make 38400 lines of at
    // least 23 bytes, over 800 kB; a Linux pipe holds 64 KiB by default.
    rejilla.celdasX = rejilla.celdasZ = 80; // enough progress lines to fill the pipe
    carpeta.Escribir("malla.ply", MallaRejilla(rejilla));
    Resultado completa = Ejecutar(carpeta, {"-imalla.ply", "-ocompleta.c"});
    ASSERT_EQ(completa.estado, 0);
    // head leaves after 10 bytes, so the tool's later writes meet a closed pipe. PIPESTATUS[0] is
    // the tool's own status, where the pipeline's would be head's; it needs bash, and the
    // backslash keeps the outer shell from expanding it.
    std::string orden =
        "bash -c \"cd '" + carpeta.Ruta() + "' && " + OrdenDeRuvek() +
        " -imalla.ply -ocortada.c | head -c 10 > /dev/null; exit \\${PIPESTATUS[0]}\"";
    EXPECT_EQ(std::system(orden.c_str()), 0);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two large files.
    EXPECT_TRUE(carpeta.Leer("cortada.c") == carpeta.Leer("completa.c"));
}

// Options are found anywhere in an argument, so the -v inside the mesh's name turns the listing
// on, with its request for a key.
TEST(Ejecucion, UnNombreConMenosVActivaElListado) {
    Carpeta carpeta;
    carpeta.Escribir("malla-v.ply", MallaRejilla({}));
    Resultado r = Ejecutar(carpeta, {"-imalla-v.ply", "-os.c"});
    EXPECT_NE(r.salida.find(Cp437("\a■ Pulsa una tecla para continuar... \n")), std::string::npos);
    EXPECT_EQ(r.estado, 0);
}

// The grid side from -x: the console line, and the header of the file.
TEST(Ejecucion, LadoDado) {
    struct Caso {
        std::string argumento;
        // The number is read after leading spaces and a sign, up to the first character that is no
        // digit: "  +12z" gives 12. No digits give 0, and values out of range stop at the limits
        // of int.
        int lado;
    } casos[] = {
        {"-x40", 40},
        {"-X41", 41},
        {"-x", 0},
        {"-xabc", 0},
        {"-x-6", -6},
        {"-x99999999999", 2147483647},
        {"-x-99999999999", -2147483647 - 1},
        {"-x  +12z", 12},
    };
    for (const Caso& c : casos) {
        Carpeta carpeta;
        carpeta.Escribir("malla.ply", MallaRejilla({}));
        Resultado r = Ejecutar(carpeta, {"-imalla.ply", c.argumento});
        std::string l = std::to_string(c.lado);
        // The text runs on into the Longitud line, so a message between the two would fail the
        // case.
        EXPECT_NE(r.salida.find(Cp437("\n■ Usando valor lateral (-x) introducido " + l + "x" + l +
                                      "... \n■ Longitud")),
                  std::string::npos)
            << c.argumento;
        auto archivo = carpeta.Leer("ABCD.C");
        // Only the side of 2147483647 leaves here; negative sides go on and do produce a file.
        if (c.lado > 50000) continue; // refused, see SalidaImposible
        ASSERT_TRUE(archivo.has_value()) << c.argumento;
        // Division truncates towards zero, as the header must: 41 gives 20 and -6 gives -3.
        std::string l2 = std::to_string(c.lado / 2);
        EXPECT_NE(archivo->find("de " + l + "x" + l + " ( " + l + "x" + l2 + " reales )"),
                  std::string::npos)
            << c.argumento;
    }
}

TEST(Ejecucion, LadoEstimado) {
    struct Caso {
        // The side L is the one for which L x L/2 is the number of triangles: 50 x 50 cells have
        // 5000, which is 100 x 50.
        int celdasX, celdasZ;
        std::string linea;
    } casos[] = {
        {0, 0, "0x0 ( 0x0 reales )"},
        {1, 1, "2x2 ( 2x1 reales )"}, // 2 triangles
        {4, 1, "4x4 ( 4x2 reales )"}, // 8 triangles
        {50, 50, "100x100 ( 100x50 reales )"},
    };
    for (const Caso& c : casos) {
        Carpeta carpeta;
        Rejilla rejilla;
        rejilla.celdasX = c.celdasX;
        rejilla.celdasZ = c.celdasZ;
        carpeta.Escribir("malla.ply", MallaRejilla(rejilla));
        Resultado r = Ejecutar(carpeta, {"-imalla.ply", "-os.c"});
        EXPECT_NE(r.salida.find(Cp437("■ Usando valor lateral estimado de " + c.linea + "... \n")),
                  std::string::npos)
            << c.linea;
    }
}

// Missing blocks are reported in turn but do not end the run. With 0 triangles there are no
// progress lines, both averages are 0.000000, and the status is still 0.
TEST(Ejecucion, BloquesQueFaltan) {
    Carpeta carpeta;
    carpeta.Escribir("malla.ply", Contadores(0, 0, 0));
    Resultado r = Ejecutar(carpeta, {"-imalla.ply", "-os.c"});
    EXPECT_EQ(r.salida,
              Cp437(Banner() + "■ Nº Poligonos = 0, Vértices = 0, Normales = 0 \n"
                               "■ Usando valor lateral estimado de 0x0 ( 0x0 reales )... \n"
                               "■ Imposible cargar vértices \n"
                               "■ Imposible cargar normales \n"
                               "■ Imposible cargar poligonos \n"
                               "■ Longitud lateral estimada de cada poligono cuadrado = 0.000000 \n"
                               "■ Altura media de los vertices = 0.000000 \n"
                               "\a■ Archivo s.c creado Ok!\n"));
    EXPECT_EQ(r.estado, 0);
    // The file is the header alone: the array is declared with 0 rows and nothing closes it.
    EXPECT_EQ(carpeta.Leer("s.c"), Cp437ConCrLf(CabeceraC(0, "0.000000", "0.000000", 0)));
}

} // namespace
