// The output source file of whole runs: the walk over the grid, its edges and its failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "comun/ejecutar.h"
#include "comun/texto_esperado.h"
#include "esperado.h"
#include "malla_rejilla.h"

namespace {

// One cell of side 10 whose two triangles have the normals (0, 1, 0) and (0, 2, 0), and,
// when asked, a third triangle with the normal (0, 3, 0) and the centroid (23, -3).
std::string Celda(bool conTercero = false) {
    return std::string("# Numbers of\n") + (conTercero ? "7 3 3\n" : "4 2 2\n") +
           "# Vertices\n0 0 0\n10 0 0\n0 0 -10\n10 0 -10\n20 0 0\n30 0 0\n20 0 -10\n"
           "# Normals\n0 1 0\n0 2 0\n0 3 0\n"
           "# Polygons\n3 0 1 2 0 0\n3 1 3 2 0 1\n" +
           (conTercero ? "3 4 5 6 0 2\n" : "");
}

std::string Plano(int b) {
    return "        0.000000, " + std::to_string(b) + ".000000, 0.000000, 0.000000";
}

std::string Fallos(int desde, int hasta) {
    std::string texto;
    for (int n = desde; n <= hasta; ++n)
        texto += "■ Fallo en función BuscarMedias(), comprobar plano 3D, Nº Errores = " +
                 std::to_string(n) + " \r";
    return texto;
}

const std::string kFiguras = "■ Longitud lateral estimada de cada poligono cuadrado = 10.000000 \n"
                             "■ Altura media de los vertices = 0.000000 \n";
const std::string kFracaso = "\a\a\a\n■ El archivo s.c NO se ha creado correctamente \n";

// Walks that meet positions without a triangle: the failure lines, triangle 0's plane in their
// place, no progress from the first failure on, the failure verdict and status 0.
TEST(GenerarC, PosicionesSinTriangulo) {
    struct Caso {
        std::string nombre, malla;
        std::vector<std::string> argumentos;
        std::string consola, archivo;
    } casos[] = {
        // A side larger than the rows there are: the rows behind them look up the closing 0.
        {"lado mayor que las filas",
         Celda(),
         {"-imalla.ply", "-os.c", "-x4"},
         "■ Nº Poligonos = 2, Vértices = 4, Normales = 2 \n"
         "■ Usando valor lateral (-x) introducido 4x4... \n" +
             kFiguras + ProgresoAnalisis(2) + "■ Generando 'C' 0%... \r" + Fallos(1, 2),
         CabeceraC(4, "10.000000", "0.000000", 2) + Plano(1) + ",\n" + Plano(2) + ", \n" +
             Plano(1) + ",\n" + Plano(1) + " }; \n"},
        // An odd number of columns: the last pair looks up the closing 0, and nothing closes
        // the array.
        {"columnas impares",
         Celda(true),
         {"-imalla.ply", "-os.c"},
         "■ Nº Poligonos = 3, Vértices = 7, Normales = 3 \n"
         "■ Usando valor lateral estimado de 2x2 ( 2x1 reales )... \n" +
             kFiguras + ProgresoAnalisis(3) + "■ Generando 'C' 0%... \r" + Fallos(1, 1),
         CabeceraC(2, "10.000000", "0.000000", 3) + Plano(1) + ",\n" + Plano(2) + ", \n" +
             Plano(3) + ",\n" + Plano(1) + ", \n"},
    };
    for (const Caso& c : casos) {
        Carpeta carpeta;
        carpeta.Escribir("malla.ply", c.malla);
        Resultado r = Ejecutar(carpeta, c.argumentos);
        EXPECT_EQ(r.estado, 0) << c.nombre;
        EXPECT_EQ(r.salida, Cp437(Banner() + c.consola + kFracaso)) << c.nombre;
        EXPECT_EQ(carpeta.Leer("s.c"), Cp437ConCrLf(c.archivo)) << c.nombre;
    }
}

// An odd side: the last row pair takes its second row from behind the closing 0, and no
// cell closes the array.
TEST(GenerarC, LadoImpar) {
    Carpeta carpeta;
    carpeta.Escribir("malla.ply", MallaRejilla({}));
    Resultado r = Ejecutar(carpeta, {"-imalla.ply", "-os.c", "-x5"});
    EXPECT_EQ(r.estado, 0);
    std::string esperado =
        Progreso("■ Generando 'C' %ld%... \r", {0, 0, 40, 40}) + Fallos(1, 4) + kFracaso;
    ASSERT_GE(r.salida.size(), esperado.size());
    EXPECT_EQ(r.salida.substr(r.salida.size() - Cp437(esperado).size()), Cp437(esperado));
    std::string datos;
    for (int i = 0; i < 6; ++i) datos += Plano(1) + ",\n" + Plano(1) + ", \n";
    EXPECT_EQ(carpeta.Leer("s.c"), Cp437ConCrLf(CabeceraC(5, "10.000000", "0.000000", 8) + datos));
}

// No rows to walk: the file ends with the declaration, and no lookup fails.
TEST(GenerarC, LadoCeroONegativo) {
    for (int lado : {0, -6, -2147483647 - 1}) {
        Carpeta carpeta;
        carpeta.Escribir("malla.ply", MallaRejilla({}));
        Resultado r = Ejecutar(carpeta, {"-imalla.ply", "-os.c", "-x" + std::to_string(lado)});
        EXPECT_EQ(r.estado, 0);
        std::string fin = Cp437(ProgresoAnalisis(8) + "\a■ Archivo s.c creado Ok!\n");
        EXPECT_EQ(r.salida.substr(r.salida.size() - fin.size()), fin) << lado;
        EXPECT_EQ(carpeta.Leer("s.c"), Cp437ConCrLf(CabeceraC(lado, "10.000000", "0.000000", 8)));
    }
}

// Fewer normals than triangles: the declaration counts the normals, and the triangles without
// one have the zero plane.
TEST(GenerarC, MenosNormalesQueTriangulos) {
    Carpeta carpeta;
    Rejilla rejilla;
    rejilla.normales = 4;
    carpeta.Escribir("malla.ply", MallaRejilla(rejilla));
    Resultado r = Ejecutar(carpeta, {"-imalla.ply", "-os.c"});
    EXPECT_EQ(r.estado, 0);
    const std::string cero = "        0.000000, 0.000000, 0.000000, 0.000000";
    EXPECT_EQ(carpeta.Leer("s.c"),
              Cp437ConCrLf(CabeceraC(4, "10.000000", "0.000000", 4) + Plano(1) + ",\n" + Plano(1) +
                           ", \n" + Plano(1) + ",\n" + Plano(1) + ", \n" + cero + ",\n" + cero +
                           ", \n" + cero + ",\n" + cero + " }; \n"));
}

// Relief and a shuffled polygon order give the same array as the ordered mesh (the header's
// side length follows polygon 0, which the shuffle changes).
TEST(GenerarC, ElOrdenDelArchivoNoCuenta) {
    Rejilla rejilla;
    rejilla.celdasX = 12;
    rejilla.celdasZ = 12;
    rejilla.lado = 7.5;
    rejilla.altura = Terreno("relieve");
    Carpeta ordenada, barajada;
    ordenada.Escribir("malla.ply", MallaRejilla(rejilla));
    rejilla.barajar = 99;
    barajada.Escribir("malla.ply", MallaRejilla(rejilla));
    Resultado a = Ejecutar(ordenada, {"-imalla.ply", "-os.c"});
    Resultado b = Ejecutar(barajada, {"-imalla.ply", "-os.c"});
    EXPECT_NE(a.salida.find(Cp437("\a■ Archivo s.c creado Ok!\n")), std::string::npos);
    EXPECT_EQ(a.estado, 0);
    EXPECT_EQ(b.estado, 0);
    std::string archivoA = ordenada.Leer("s.c").value_or(""),
                archivoB = barajada.Leer("s.c").value_or("");
    std::string matriz = "float aABCD[288][4] = { \r\n";
    ASSERT_NE(archivoA.find(matriz), std::string::npos);
    EXPECT_TRUE(archivoA.substr(archivoA.find(matriz)) == archivoB.substr(archivoB.find(matriz)));
    EXPECT_EQ(std::count(archivoA.begin(), archivoA.end(), '\n'), 15 + 288);
}

// Infinite and not-a-number coefficients: Inf, -Inf and NaN, in the file and in the listing.
TEST(GenerarC, CoeficientesInfinitosYNoNumeros) {
    Carpeta carpeta;
    carpeta.Escribir("malla.ply",
                     "# Numbers of\n4 2 2\n# Vertices\n0 0 0\n10 0 0\n0 0 -10\n10 0 -10\n"
                     "# Normals\n1e40 1 -1e40\n0 -0.0000004 2\n"
                     "# Polygons\n3 0 1 2 0 0\n3 1 3 2 0 1\n");
    Resultado r = Ejecutar(carpeta, {"-imalla.ply", "-os.c", "-v"});
    EXPECT_EQ(r.estado, 0);
    // D of the first plane: -(0·inf + 0·1 + 0·-inf) has no value.
    EXPECT_NE(r.salida.find("XZ= 3.000000, -3.000000 ABCD= Inf, 1.000000, -Inf, NaN \n"),
              std::string::npos);
    EXPECT_EQ(carpeta.Leer("s.c"),
              Cp437ConCrLf(CabeceraC(2, "10.000000", "0.000000", 2) +
                           "        Inf, 1.000000, -Inf, NaN,\n"
                           "        0.000000, 0.000000, 2.000000, 0.000000 }; \n"));
}

struct CasoImposible {
    std::vector<std::string> argumentos;
    std::string mensaje;
};

// The file cannot be created, or must not be: the message, no file, the failure verdict, 0.
TEST(GenerarC, SalidaImposible) {
    CasoImposible casos[] = {
        {{"-imalla.ply", "-onodir/x.c"}, "■ Error al crear archivo nodir/x.c \n"},
        {{"-imalla.ply", "-o."}, "■ Error al crear archivo . \n"},
        {{"-imalla.ply", "-x50001", "-os.c"}, "■ Error, lado de 50001 polígonos. Máximo 50000 \n"},
        {{"-imalla.ply", "-x99999999999", "-os.c"},
         "■ Error, lado de 2147483647 polígonos. Máximo 50000 \n"},
    };
    for (const CasoImposible& c : casos) {
        Carpeta carpeta;
        carpeta.Escribir("malla.ply", MallaRejilla({}));
        Resultado r = Ejecutar(carpeta, c.argumentos);
        std::string nombre = c.argumentos[c.argumentos.size() - 1].substr(2);
        if (c.argumentos[1].substr(0, 2) == "-o") nombre = c.argumentos[1].substr(2);
        std::string fin = Cp437(ProgresoAnalisis(8) + c.mensaje + "\a\a\a\n■ El archivo " + nombre +
                                " NO se ha creado correctamente \n");
        ASSERT_GE(r.salida.size(), fin.size());
        EXPECT_EQ(r.salida.substr(r.salida.size() - fin.size()), fin) << c.argumentos[1];
        EXPECT_EQ(r.estado, 0);
        EXPECT_EQ(carpeta.Archivos(), std::vector<std::string>{"malla.ply"});
    }
}

// The input file named as output, however written: refused before anything is emptied.
TEST(GenerarC, ElArchivoDeEntradaNoSeDestruye) {
    for (std::string salida : {"malla.ply", "./malla.ply", "enlace.ply", "MALLA.PLY"}) {
        Carpeta carpeta;
        std::string malla = MallaRejilla({});
        carpeta.Escribir("malla.ply", malla);
        ASSERT_EQ(
            link((carpeta.Ruta() + "/malla.ply").c_str(), (carpeta.Ruta() + "/enlace.ply").c_str()),
            0);
        Resultado r = Ejecutar(carpeta, {"-imalla.ply", "-o" + salida});
        std::string lower = salida == "MALLA.PLY" ? "malla.ply" : salida;
        std::string fin = Cp437("■ Error al crear archivo " + lower + " \n\a\a\a\n■ El archivo " +
                                lower + " NO se ha creado correctamente \n");
        EXPECT_EQ(r.salida.substr(r.salida.size() - fin.size()), fin) << salida;
        EXPECT_EQ(r.estado, 0);
        EXPECT_EQ(carpeta.Leer("malla.ply"), malla);
    }
}

// An existing output file ends up holding the new text alone, whatever it held: longer, shorter
// or as long, the run's own earlier output among them; the fresh file's bytes are the oracle.
TEST(GenerarC, ArchivoExistenteReemplazado) {
    Rejilla rejilla;
    rejilla.celdasX = rejilla.celdasZ = 6;
    rejilla.altura = [](double x, double z) { return 0.25 * x - 0.5 * z; };
    const std::string malla = MallaRejilla(rejilla);
    Carpeta limpia;
    limpia.Escribir("malla.ply", malla);
    const Resultado nueva = Ejecutar(limpia, {"-imalla.ply", "-os.c"});
    const std::string esperado = limpia.Leer("s.c").value_or("");
    ASSERT_GT(esperado.size(), 1000u);
    rejilla.celdasX = rejilla.celdasZ = 12;
    Carpeta otra;
    otra.Escribir("malla.ply", MallaRejilla(rejilla));
    Ejecutar(otra, {"-imalla.ply", "-os.c"});
    const std::string anterior = otra.Leer("s.c").value_or("");
    ASSERT_GT(anterior.size(), esperado.size());
    const std::string antiguos[] = {anterior, std::string(esperado.size(), 'x'), "x",
                                    esperado.substr(0, esperado.size() / 2) + "9",
                                    std::string(200000, '7')};
    for (const std::string& antiguo : antiguos) {
        Carpeta carpeta;
        carpeta.Escribir("malla.ply", malla);
        carpeta.Escribir("s.c", antiguo);
        const Resultado r = Ejecutar(carpeta, {"-imalla.ply", "-os.c"});
        EXPECT_EQ(r.salida, nueva.salida) << antiguo.size();
        EXPECT_EQ(r.estado, nueva.estado);
        EXPECT_EQ(carpeta.Leer("s.c"), esperado) << antiguo.size();
    }
}

// The run as this host's own program: the checks below need its system calls and its limits,
// not an emulator's.
bool RuvekNativo() {
    return std::string(RUVEK_EMULADOR).empty();
}

// A 6 x 6 grid's mesh.
std::string MallaDeSeis() {
    Rejilla rejilla;
    rejilla.celdasX = rejilla.celdasZ = 6;
    rejilla.altura = [](double x, double z) { return 0.25 * x - 0.5 * z; };
    return MallaRejilla(rejilla);
}

// What a fresh run writes for that mesh, the oracle: its file and its console.
std::string SalidaFresca(Resultado* consola) {
    Carpeta limpia;
    limpia.Escribir("malla.ply", MallaDeSeis());
    *consola = Ejecutar(limpia, {"-imalla.ply", "-os.c"});
    return limpia.Leer("s.c").value_or("");
}

// Under a file-size limit, an old output far beyond it is written over as a truncating open
// would: the new text, within the limit, and the run's own Ok, not a run killed by SIGXFSZ.
TEST(GenerarC, ArchivoExistenteMasAllaDelLimiteDeTamano) {
    if (!RuvekNativo()) GTEST_SKIP() << "the limit is the host's own";
    Resultado fresca;
    const std::string esperado = SalidaFresca(&fresca);
    ASSERT_LT(esperado.size(), 40000u);
    Carpeta carpeta;
    carpeta.Escribir("malla.ply", MallaDeSeis());
    carpeta.Escribir("s.c", std::string(200000, '7'));
    // 100 blocks (of 512 or 1024 bytes, as the shell counts them): above the new text and the
    // console's, below the old file.
    const int estado = EnCarpeta(carpeta, "ulimit -f 100 && " + OrdenDeRuvek() +
                                              " -imalla.ply -os.c > consola.txt");
    EXPECT_EQ(estado, 0);
    EXPECT_TRUE(carpeta.Leer("consola.txt") == fresca.salida);
    const std::string escrito = carpeta.Leer("s.c").value_or("");
    EXPECT_TRUE(escrito == esperado) << escrito.size() << " bytes, not " << esperado.size();
}

// A run killed at any of its system calls, over an old output that compiles, leaves the old
// file, a file that does not compile, or the new text byte for byte: strace kills it at the
// n-th call of each system call it makes, every one in turn. The old files: the new text with
// one and two spaces more at its end (a new text a byte or two shorter leaves the old one's
// last bytes, where the mark stood), and a longer output of another grid.
TEST(GenerarC, UnaCorridaCortadaNoDejaUnArchivoQueCompileAMedias) {
    if (!RuvekNativo()) GTEST_SKIP() << "the system calls are the host's own";
    if (!Hay("strace") || !Hay("gcc")) GTEST_SKIP() << "no strace or gcc";
    // A machine may forbid tracing (a container's seccomp, Yama's ptrace scope).
    Carpeta prueba;
    if (EnCarpeta(prueba, "strace -f -qq -o /dev/null true 2>/dev/null") != 0)
        GTEST_SKIP() << "strace cannot trace here";
    Resultado fresca;
    const std::string esperado = SalidaFresca(&fresca);
    Rejilla grande;
    grande.celdasX = grande.celdasZ = 9;
    Carpeta otra;
    otra.Escribir("malla.ply", MallaRejilla(grande));
    Ejecutar(otra, {"-imalla.ply", "-os.c"});
    const std::string antiguos[] = {esperado + " ", esperado + "  ", otra.Leer("s.c").value_or("")};
    for (const std::string& antiguo : antiguos) {
        SCOPED_TRACE(antiguo.size());
        Carpeta carpeta;
        carpeta.Escribir("malla.ply", MallaDeSeis());
        carpeta.Escribir("s.c", antiguo);
        // The calls of a whole run over that old file, by name and count. (The leak checker
        // of a sanitizer build cannot run under a tracer.)
        const std::string trazado =
            "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -f -qq ";
        ASSERT_EQ(EnCarpeta(carpeta, trazado + "-o traza " + OrdenDeRuvek() +
                                         " -imalla.ply -os.c > /dev/null"),
                  0);
        std::map<std::string, int> llamadas;
        std::istringstream traza(carpeta.Leer("traza").value_or(""));
        for (std::string linea; std::getline(traza, linea);) {
            const std::size_t inicio = linea.find(' ') + 1, parentesis = linea.find('(');
            if (parentesis != std::string::npos && parentesis > inicio)
                ++llamadas[linea.substr(inicio, parentesis - inicio)];
        }
        ASSERT_GT(llamadas.size(), 5u);
        int cortes = 0;
        for (const auto& [llamada, veces] : llamadas)
            for (int n = 1; n <= veces; ++n) {
                if (llamada == "exit_group" || llamada == "execve") continue;
                carpeta.Escribir("s.c", antiguo);
                EnCarpeta(carpeta, trazado + "-o /dev/null -e inject=" + llamada +
                                       ":signal=KILL:when=" + std::to_string(n) + " " +
                                       OrdenDeRuvek() + " -imalla.ply -os.c > /dev/null 2>&1");
                const std::string queda = carpeta.Leer("s.c").value_or("");
                ++cortes;
                if (queda == antiguo || queda == esperado) continue;
                EXPECT_NE(EnCarpeta(carpeta, "gcc -std=c89 -fsyntax-only -w -x c s.c 2>/dev/null"),
                          0)
                    << "killed at " << llamada << " #" << n << ": " << queda.size() << " bytes";
            }
        EXPECT_GT(cortes, 20);
    }
}

// A file that cannot be written completely is no success.
TEST(GenerarC, DiscoLleno) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full on this machine";
    Carpeta carpeta;
    carpeta.Escribir("malla.ply", MallaRejilla({}));
    Resultado r = Ejecutar(carpeta, {"-imalla.ply", "-o/dev/full"});
    std::string fin = Cp437(Progreso("■ Generando 'C' %ld%... \r", {0, 0, 50, 50}) +
                            "■ Error escribiendo archivo /dev/full \n"
                            "\a\a\a\n■ El archivo /dev/full NO se ha creado correctamente \n");
    EXPECT_EQ(r.salida.substr(r.salida.size() - fin.size()), fin);
    EXPECT_EQ(r.estado, 0);
}

} // namespace
