// ruvek-terreno fijo, black box: the integer table built with the integer consumer by gcc as
// C89 and C++, its heights held against the planes through the mesh's own vertices at every
// lattice point and inside every cell within the stated bound; the same heights on MIPS I
// under qemu, with no routine called; the refusals, each with its limit and what fits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "comun/c_estricto.h"
#include "comun/consola_mips.h"
#include "comun/ejecutar.h"
#include "fijo/compartido.h"
#include "fijo/fijo.h"
#include "fuentes.h"
#include "malla_rejilla.h"
#include "rechazos_fijo.h"

namespace {

const std::string kTerreno = RUVEK_TERRENO_BIN;
// The directory holding the consumer sources, used both as an include path and as the prefix of
// the .c files. The commands below put it in single quotes, so a path with spaces survives the
// shell.
const std::string kConsumidor = RUVEK_CONSUMIDOR;
const std::string kMuestreo = RUVEK_MUESTREO_FIJO;

// The surface of a lattice mesh read from its own text, the vertices as the tool reads them
// (32-bit floats): the oracle, independent of the tool, the companion and both consumers.
class Superficie {
  public:
    // Reads x y z triples from the line after "# Vertices" until a token starting with '#' or the
    // end of the text. The mesh must be a full lattice with at least two distinct x values and one
    // z, because the side is the gap between the two smallest x.
    explicit Superficie(const std::string& texto) {
        const std::size_t bloque = texto.find("# Vertices");
        std::istringstream numeros(texto.substr(texto.find('\n', bloque) + 1));
        std::vector<double> xs, zs;
        for (std::string x, y, z; numeros >> x >> y >> z && x[0] != '#';) {
            // The narrowing to float has to happen here: these values become the keys of puntos_,
            // and Altura later looks them up by exact equality.
            const float v[3] = {std::strtof(x.c_str(), nullptr), std::strtof(y.c_str(), nullptr),
                                std::strtof(z.c_str(), nullptr)};
            puntos_[{v[0], v[2]}] = v[1];
            xs.push_back(v[0]);
            zs.push_back(v[2]);
        }
        // Each coordinate appears once per vertex of its row or column, so sorting and removing
        // repeats leaves the lattice lines: a 2 x 1 mesh has 6 vertices, 3 distinct x and 2
        // distinct z.
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        std::sort(zs.begin(), zs.end());
        zs.erase(std::unique(zs.begin(), zs.end()), zs.end());
        origenX = xs.front();
        // Rows are counted downwards from the largest z, so the origin is the corner with the
        // smallest x and the largest z.
        origenZ = zs.back();
        lado = xs[1] - xs[0];
        celdasX = int(xs.size()) - 1;
        celdasZ = int(zs.size()) - 1;
        xs_ = xs;
        zs_ = zs;
    }

    // The plane through the three vertices of the triangle under (x, z), the cells split along
    // the diagonal the grid order needs.
    double Altura(double x, double z) const {
        // The clamp gives points on the far border to the last cell: with side 10 and 2 columns, x
        // = 20 yields 2 and becomes 1. It also means that a point outside the mesh gets an
        // extrapolated height instead of an error, so callers must ask only about points within
        // it.
        const int q = std::clamp(int(std::floor((x - origenX) / lado)), 0, celdasX - 1);
        const int k = std::clamp(int(std::floor((origenZ - z) / lado)), 0, celdasZ - 1);
        const double x0 = xs_[std::size_t(q)], x1 = xs_[std::size_t(q + 1)];
        // zs_ ascends while rows descend, so row 0 lies between the last entry and the one before
        // it. Corners come from the stored coordinates and not from origin plus side, since only
        // those match the map keys exactly.
        const double z0 = zs_[std::size_t(celdasZ - k)], z1 = zs_[std::size_t(celdasZ - k - 1)];
        // u grows with x and v with falling z, both from 0 to 1 across the cell, so (0, 0) is the
        // corner with the smallest x and the largest z.
        const double u = (x - x0) / (x1 - x0), v = (z0 - z) / (z0 - z1);
        // The doubles hold float values, so converting them back loses nothing. at() throws if the
        // lattice lacks that vertex.
        auto y = [&](double px, double pz) { return puntos_.at({float(px), float(pz)}); };
        // The diagonal runs from (x1, z0) to (x0, z1). On it u + v = 1 and both formulas reduce to
        // u * y(x1, z0) + v * y(x0, z1), so a rounding that picks the other half there changes
        // nothing that matters.
        if (u + v <= 1)
            return y(x0, z0) + u * (y(x1, z0) - y(x0, z0)) + v * (y(x0, z1) - y(x0, z0));
        return y(x1, z1) + (1 - u) * (y(x0, z1) - y(x1, z1)) + (1 - v) * (y(x1, z0) - y(x1, z1));
    }

    double origenX, origenZ, lado;
    int celdasX, celdasZ;

  private:
    // Height by (x, z), with both coordinates exactly as strtof gave them.
    std::map<std::pair<float, float>, float> puntos_;
    std::vector<double> xs_, zs_;
};

// One terrain and the options its table is made with. unidad is the number of game units in one
// mesh unit and fraccion the number of fraction bits, so a mesh length becomes a table integer
// when multiplied by unidad * 2^fraccion.
struct TerrenoDePrueba {
    std::string nombre;
    std::function<std::string(const Carpeta&)> malla; // writes m.ply, gives its -x or ""
    int fraccion;
    double unidad;
};

// The closure keeps its own copy of the grid, so it outlives the temporary it was made from. A
// grid that is not square needs -x with the triangles in one column of cells: 7 x 5 cells give
// -x10.
std::function<std::string(const Carpeta&)> DeRejilla(Rejilla r) {
    return [r](const Carpeta& c) {
        c.Escribir("m.ply", MallaRejilla(r));
        return r.celdasX == r.celdasZ ? std::string() : "-x" + std::to_string(2 * r.celdasZ);
    };
}

std::function<std::string(const Carpeta&)> DeArchivo(const std::string& ruta) {
    return [ruta](const Carpeta& c) {
        c.Escribir("m.ply", Carpeta::LeerDe(ruta));
        return std::string();
    };
}

// A real terrain through importar first, with the options its import needs.
std::function<std::string(const Carpeta&)> Importado(const std::string& ruta,
                                                     const std::vector<std::string>& opciones) {
    // Copies the source into the test's folder under its base name, converts it there to m.ply,
    // and takes the -x option from what importar prints, if it prints one.
    return [ruta, opciones](const Carpeta& c) {
        const std::string nombre = ruta.substr(ruta.find_last_of('/') + 1);
        c.Escribir(nombre, Carpeta::LeerDe(ruta));
        std::vector<std::string> argumentos = {"importar", nombre, "-o", "m.ply"};
        argumentos.insert(argumentos.end(), opciones.begin(), opciones.end());
        Resultado r = EjecutarDelProyecto(c, kTerreno, argumentos);
        // EXPECT and not ASSERT, because the lambda returns a string and a fatal assertion can
        // only be used where the return type is void.
        EXPECT_EQ(r.estado, 0) << r.errores;
        const std::size_t x = r.salida.find(" -x");
        // Skips the leading space and stops before the line end, so " -x10" followed by a newline
        // gives "-x10".
        return x == std::string::npos ? std::string()
                                      : r.salida.substr(x + 1, r.salida.find('\n', x) - x - 1);
    };
}

const std::vector<TerrenoDePrueba> kTerrenos = {
    {"examples/terreno.ply", DeArchivo(RUVEK_FUENTES "/examples/terreno.ply"), 12, 1},
    {"examples/rejilla_2x2.ply", DeArchivo(RUVEK_FUENTES "/examples/rejilla_2x2.ply"), 12, 1},
    {"pendiente 7x5 lado 10", DeRejilla(Generada("pendiente", 7, 5, 10, 0, 0, 0)), 12, 1},
    // Cells of 50 world units at 12 bits: the case the bound is stated for.
    {"relieve 7x5 lado 12.5 por 4", DeRejilla(Generada("relieve", 7, 5, 12.5, -40, 30, 0)), 12, 4},
    {"relieve 40x40 barajada, 8 bits", DeRejilla(Generada("relieve", 40, 40, 25, 0, 0, 12345)), 8,
     1},
    {"pendiente 60x20 lado 3 barajada, 14 bits por 0.5",
     DeRejilla(Generada("pendiente", 60, 20, 3, 100, -50, 7)), 14, 0.5},
    // Sides and origins binary cannot hold, brought onto the table's grid by the unit.
    {"pendiente 9x4 lado 7.3 en (-73, 36.5) por 10/73",
     DeRejilla(Generada("pendiente", 9, 4, 7.3, -73, 36.5, 0)), 12, 10.0 / 73},
    {"relieve 8x5 lado 100/3 en (-400/3, 200/3) por 0.03",
     DeRejilla(Generada("relieve", 8, 5, 100.0 / 3, -400.0 / 3, 200.0 / 3, 3)), 12, 0.03},
    {"relieve 158x158 (la capacidad)",
     DeRejilla(Generada("relieve", 158, 158, 25, -1975, 1975, 99)), 12, 1},
    {"bullet3 terrain.obj importado",
     Importado(RUVEK_DATOS_TERRENO "/bullet3/terrain.obj", {"--lado", "3"}), 12, 1},
    {"examples/mapa.png importado",
     Importado(RUVEK_FUENTES "/examples/mapa.png", {"--lado", "25", "--altura", "300"}), 12, 1},
};

// A query in the table's own integer units, 2^-fraccion of a game unit. enLaRejilla tells whether
// a height or the word "none" is expected back.
struct Punto {
    long x, z;
    bool enLaRejilla;
};

// Every lattice point; in every cell both centroids, points one unit of 2^-fraccion from its
// corners and on its diagonal, and random ones; points just outside each side.
std::vector<Punto> PuntosDeMuestra(const Superficie& s, double escala, std::mt19937& azar) {
    // Gives (celdasX + 1) * (celdasZ + 1) lattice points, 11 points per cell and 4 outside: 48 +
    // 385 + 4 = 437 for 7 x 5 cells. The generator is taken by reference, so successive terrains
    // continue one fixed sequence and a run can be repeated.
    std::vector<Punto> lista;
    // escala is unidad * 2^fraccion. The products should already be whole, and lround only removes
    // floating-point residue that a plain cast could turn into an error of one unit.
    const long lado = std::lround(s.lado * escala), ox = std::lround(s.origenX * escala),
               oz = std::lround(s.origenZ * escala);
    std::uniform_int_distribution<long> dentro(0, lado);
    for (int k = 0; k <= s.celdasZ; ++k)
        for (int q = 0; q <= s.celdasX; ++q) lista.push_back({ox + q * lado, oz - k * lado, true});
    for (int k = 0; k < s.celdasZ; ++k)
        for (int q = 0; q < s.celdasX; ++q) {
            const long x0 = ox + q * lado, z0 = oz - k * lado;
            // Offsets go right in x and down in z from the cell's top corner, and both must stay
            // within 0 and lado for the point to belong to the grid.
            auto poner = [&](long u, long v) { lista.push_back({x0 + u, z0 - v, true}); };
            // The two centroids fall on opposite sides of the diagonal: with lado 40960 the
            // offsets add up to 27306, below the side, and then to 54612, above it.
            poner(lado / 3, lado / 3);
            poner(2 * lado / 3, 2 * lado / 3);
            poner(1, 1);
            poner(lado - 1, lado - 1);
            // These two offsets add up to exactly lado, so they lie on the diagonal next to its
            // ends, where a wrong choice of triangle or a rounding slip would show first.
            poner(lado - 1, 1);
            poner(1, lado - 1);
            const long u = dentro(azar);
            // A random point exactly on the diagonal, whatever u is drawn, the corners included.
            poner(u, lado - u);
            for (int m = 0; m < 4; ++m) poner(dentro(azar), dentro(azar));
        }
    const long xFin = ox + s.celdasX * lado, zFin = oz - s.celdasZ * lado;
    // One unit beyond each side, halfway along it, is the nearest integer point that must yield no
    // height.
    lista.push_back({ox - 1, (oz + zFin) / 2, false});
    lista.push_back({xFin + 1, (oz + zFin) / 2, false});
    lista.push_back({(ox + xFin) / 2, oz + 1, false});
    lista.push_back({(ox + xFin) / 2, zFin - 1, false});
    return lista;
}

std::string TextoDePuntos(const std::vector<Punto>& lista) {
    std::string texto;
    for (const Punto& p : lista) texto += std::to_string(p.x) + " " + std::to_string(p.z) + "\n";
    return texto;
}

// ruvek-terreno fijo on the terrain into alturas.c and alturas.h.
void GenerarTabla(const Carpeta& carpeta, const TerrenoDePrueba& t) {
    // The mesh has to be written first: the same call creates m.ply and returns the -x option that
    // the command needs, or an empty string.
    const std::string lado = t.malla(carpeta);
    std::vector<std::string> argumentos = {"fijo",      "m.ply",         "-o",
                                           "alturas.c", "--fraccion",    std::to_string(t.fraccion),
                                           "--unidad",  Numero(t.unidad)};
    if (!lado.empty()) argumentos.push_back(lado);
    Resultado r = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
    // A fatal assertion leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_EQ(r.estado, 0) << r.errores;
    ASSERT_NE(r.salida.find("escrito: alturas.c y alturas.h: "), std::string::npos) << r.salida;
}

// The bound: every height of the table within (1 + lado / 2) / 2^fraccion world units of the
// mesh's own plane, at every point sampled; and the goal, 0.01 for cells of 50 at 12 bits.
TEST(Fijo, AlturasDentroDeLaCota) {
    if (!Hay("gcc") || !Hay("g++")) GTEST_SKIP() << "gcc and g++ are needed to build the table";
    EXPECT_LE(CotaDeError(50, 12), 0.01);
    const std::string& estricto = kC89Estricto;
    ComprobarEstricto(Carpeta(), {kConsumidor + "/altura_suelo_fija.c"});
    std::mt19937 azar(23);
    for (const TerrenoDePrueba& t : kTerrenos) {
        SCOPED_TRACE(t.nombre);
        Carpeta carpeta;
        ASSERT_NO_FATAL_FAILURE(GenerarTabla(carpeta, t));
        const Superficie s(carpeta.Leer("m.ply").value_or(""));
        const double escala = std::ldexp(t.unidad, t.fraccion);
        const double cota = CotaDeError(s.lado * t.unidad, t.fraccion);
        ASSERT_EQ(EnCarpeta(carpeta, "gcc " + estricto + " -c alturas.c -I'" + kConsumidor + "'"),
                  0);
        ASSERT_EQ(EnCarpeta(carpeta, "gcc " + estricto + " " + kConversiones + " -c '" +
                                         kConsumidor + "/altura_suelo_fija.c'"),
                  0);
        ASSERT_EQ(EnCarpeta(carpeta, "gcc " + estricto + " -I. -I'" + kConsumidor +
                                         "' alturas.o altura_suelo_fija.o '" + kMuestreo +
                                         "' -o muestreo"),
                  0);
        // From C++ game code: the table built as C++ too, the consumer linked from C.
        ASSERT_EQ(EnCarpeta(carpeta, "g++ -std=c++17 -pedantic -Wall -Wextra -Werror -I. -I'" +
                                         kConsumidor + "' -x c++ alturas.c -x c++ '" + kMuestreo +
                                         "' -x none altura_suelo_fija.o -o muestreo_cpp"),
                  0);

        const std::vector<Punto> lista = PuntosDeMuestra(s, escala, azar);
        carpeta.Escribir("puntos.txt", TextoDePuntos(lista));
        ASSERT_EQ(EnCarpeta(carpeta, "./muestreo < puntos.txt > alturas.txt"), 0);
        ASSERT_EQ(EnCarpeta(carpeta, "./muestreo_cpp < puntos.txt > alturas_cpp.txt"), 0);
        const std::string alturasC = carpeta.Leer("alturas.txt").value_or("");
        EXPECT_EQ(alturasC, carpeta.Leer("alturas_cpp.txt").value_or("-"));
        std::istringstream alturas(alturasC);
        int fallos = 0;
        double peor = 0;
        for (const Punto& p : lista) {
            std::string texto;
            ASSERT_TRUE(alturas >> texto);
            if (!p.enLaRejilla) {
                EXPECT_EQ(texto, "none") << p.x << " " << p.z;
                continue;
            }
            ASSERT_NE(texto, "none") << p.x << " " << p.z;
            const double hallada = std::ldexp(std::stod(texto), -t.fraccion);
            const double esperada = s.Altura(p.x / escala, p.z / escala) * t.unidad;
            const double error = std::fabs(hallada - esperada);
            peor = std::max(peor, error);
            if (!(error <= cota + 1e-9) && ++fallos <= 5)
                ADD_FAILURE() << "(" << p.x << ", " << p.z << "): " << hallada << " against "
                              << esperada << ", bound " << cota;
        }
        EXPECT_EQ(fallos, 0);
        std::printf("%s: %zu points, largest error %.6g, bound %.6g\n", t.nombre.c_str(),
                    lista.size(), peor, cota);
    }
}

// The layout, byte for byte, on a plane whose entries follow from its slopes: y = x / 2 - z / 4
// on 2 x 1 cells of 10. A triangle whose plane the tool has vertical (a normal of B = 0) is
// marked so, and both consumers find no height in it.
TEST(Fijo, LaTablaDeUnPlano) {
    Rejilla plano;
    plano.celdasX = 2;
    plano.celdasZ = 1;
    plano.lado = 10;
    plano.altura = [](double x, double z) { return x / 2 - z / 4; };
    Carpeta carpeta;
    carpeta.Escribir("m.ply", MallaRejilla(plano));
    Resultado r =
        EjecutarDelProyecto(carpeta, kTerreno, {"fijo", "m.ply", "-o", "alturas.c", "-x2"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    // Four entries of 8 bytes make 32, and the bound for a side of 10 is (1 + 5) / 4096 =
    // 0.00146484375.
    EXPECT_EQ(r.salida, "escrito: alturas.c y alturas.h: 2 x 1 celdas de lado 10, 4 triángulos en "
                        "32 bytes (aABCD: 64), error de altura hasta 0.00146484375 unidades del "
                        "juego\n");
    const std::string tabla = carpeta.Leer("alturas.c").value_or("");
    // The slopes are 1/2 * 4096 = 2048 along x and 1/4 * 4096 = 1024 towards falling z. The second
    // triangle of a cell is measured from the opposite corner, hence the reversed signs, and its
    // height is that corner's: at (10, -10) it is 5 + 2.5 = 7.5, or 30720. The second cell starts
    // at x = 10 with 5 * 4096 = 20480. In the grid, 40960 is the side of 10.
    const std::string cuerpo = "#include \"alturas.h\"\n\n"
                               "const RejillaFija rejillaFija = {0, 0, 40960, 2, 1, 12, 4095, "
                               "268437504, 1, 52428, 30};\n\n"
                               "const TrianguloFijo aAlturasFijas[ALTURAS_FIJAS_TRIANGULOS] = {\n"
                               "    {2048, 1024, 0},\n"
                               "    {-2048, -1024, 30720},\n"
                               "    {2048, 1024, 20480},\n"
                               "    {-2048, -1024, 51200}\n"
                               "};\n";
    // Stops here if the file is too short, since the subtraction below would wrap around.
    ASSERT_GE(tabla.size(), cuerpo.size());
    EXPECT_EQ(tabla.substr(tabla.size() - cuerpo.size()), cuerpo);
    EXPECT_EQ(tabla.rfind("/* Alturas del suelo en enteros", 0), 0u);
    EXPECT_EQ(carpeta.Leer("alturas.h").value_or(""),
              "/* La tabla de alturas en enteros que escribe ruvek-terreno fijo, y su rejilla. */\n"
              "#ifndef ALTURAS_FIJAS_ALTURAS_H\n#define ALTURAS_FIJAS_ALTURAS_H\n\n"
              "#include \"altura_suelo_fija.h\"\n\n"
              "#define ALTURAS_FIJAS_TRIANGULOS 4\n#define ALTURAS_FIJAS_CELDAS_X 2\n"
              "#define ALTURAS_FIJAS_CELDAS_Z 1\n#define ALTURAS_FIJAS_LADO 40960\n"
              "#define ALTURAS_FIJAS_ORIGEN_X 0\n#define ALTURAS_FIJAS_ORIGEN_Z 0\n"
              "#define ALTURAS_FIJAS_FRACCION 12\n\n"
              "#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
              "extern const TrianguloFijo aAlturasFijas[ALTURAS_FIJAS_TRIANGULOS];\n"
              "extern const RejillaFija rejillaFija;\n"
              "#ifdef __cplusplus\n}\n#endif\n\n#endif\n");

    // The first triangle's normal made horizontal: its plane has B = 0 in aABCD.
    std::string malla = MallaRejilla(plano);
    // Start of the first line after the "# Normals" heading, which is the first normal. Only its
    // text is replaced, so the line count and the rest of the mesh stay the same.
    const std::size_t normales = malla.find('\n', malla.find("# Normals")) + 1;
    malla.replace(normales, malla.find('\n', normales) - normales, "1 0 0");
    carpeta.Escribir("v.ply", malla);
    r = EjecutarDelProyecto(carpeta, kTerreno, {"fijo", "v.ply", "-o", "v.c", "-x2"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    const std::string vertical = carpeta.Leer("v.c").value_or("");
    // Only the first entry may change; the second is checked as well, to show that the mark does
    // not spill over to its neighbour.
    EXPECT_NE(vertical.find("= {\n    {PENDIENTE_VERTICAL, 0, 0},\n    {-2048, -1024, 30720},"),
              std::string::npos)
        << vertical;
    // A plain return and not a skip: the byte checks above have already run and count without a
    // compiler.
    if (!Hay("gcc")) return;
    // (1, -1) lies in the vertical triangle, (10, -10) in the second half of the first cell.
    carpeta.Escribir("alturas.h", carpeta.Leer("v.h").value_or(""));
    carpeta.Escribir("alturas.c", vertical);
    ASSERT_EQ(EnCarpeta(carpeta, "gcc -I. -I'" + kConsumidor + "' alturas.c '" + kConsumidor +
                                     "/altura_suelo_fija.c' '" + kMuestreo + "' -o muestreo"),
              0);
    // In units of 2^-12 these are the points (1, -1) and (10, -10). The second has height 10 / 2 +
    // 10 / 4 = 7.5, which is 30720.
    carpeta.Escribir("puntos.txt", "4096 -4096\n40960 -40960\n");
    ASSERT_EQ(EnCarpeta(carpeta, "./muestreo < puntos.txt > alturas.txt"), 0);
    EXPECT_EQ(carpeta.Leer("alturas.txt").value_or(""), "none\n30720\n");
    // The float consumer on ruvek's aABCD of the same mesh.
    ASSERT_NE(Ejecutar(carpeta, {"-iv.ply", "-of.c", "-x2"}).salida.find("f.c creado Ok!"),
              std::string::npos);
    ASSERT_EQ(EnCarpeta(carpeta, "gcc -I'" + kConsumidor + "' f.c '" + kConsumidor +
                                     "/altura_suelo.c' '" + RUVEK_MUESTREO + "' -o flotante"),
              0);
    // The first line repeats the plane's origin, side and cell counts, and the points after it are
    // in plain units, so the same height reads as 7.5 and not 30720.
    carpeta.Escribir("puntos.txt", "0 0 10 2 1\n1 -1\n10 -10\n");
    ASSERT_EQ(EnCarpeta(carpeta, "./flotante < puntos.txt > alturas.txt"), 0);
    EXPECT_EQ(carpeta.Leer("alturas.txt").value_or(""), "none\n7.5\n");
}

// The table and the integer consumer built for the console's CPU and run under qemu find the
// host's heights bit for bit; their objects, at every optimisation and with or without an FPU,
// call no routine at all (the float consumer's soft-float object, which calls its float
// routines, shows the check sees calls).
TEST(Fijo, EnLaCpuDeLaConsola) {
    if (const std::string falta = FaltaParaLaConsola(); !falta.empty()) GTEST_SKIP() << falta;
    const std::string opciones = "-Wall -Wextra -Werror -I. -I'" + kConsumidor + "'";
    const std::vector<std::string> fuentes = {"alturas.c", kConsumidor + "/altura_suelo_fija.c",
                                              kMuestreo};
    std::mt19937 azar(5);
    for (const TerrenoDePrueba& t : {kTerrenos[0], kTerrenos[3], kTerrenos[5], kTerrenos[6]}) {
        SCOPED_TRACE(t.nombre);
        Carpeta carpeta;
        ASSERT_NO_FATAL_FAILURE(GenerarTabla(carpeta, t));
        const Superficie s(carpeta.Leer("m.ply").value_or(""));
        carpeta.Escribir("puntos.txt",
                         TextoDePuntos(PuntosDeMuestra(s, std::ldexp(t.unidad, t.fraccion), azar)));
        ASSERT_EQ(EnCarpeta(carpeta, "gcc -O2 -I. -I'" + kConsumidor + "' alturas.c '" +
                                         kConsumidor + "/altura_suelo_fija.c' '" + kMuestreo +
                                         "' -o anfitrion && ./anfitrion < puntos.txt > "
                                         "anfitrion.txt"),
                  0);
        for (const char* optimizacion : {"-O0", "-O2"}) {
            SCOPED_TRACE(optimizacion);
            const Resultado obra = CompilarParaLaConsola(
                carpeta, {fuentes, ComaFlotante::conFpu, optimizacion, opciones}, "consola");
            ASSERT_EQ(obra.estado, 0) << obra.errores;
            const Resultado corrida = EjecutarEnLaConsola(carpeta, "consola", "puntos.txt");
            ASSERT_EQ(corrida.estado, 0) << corrida.errores;
            const std::string enAnfitrion = carpeta.Leer("anfitrion.txt").value_or("");
            EXPECT_GT(enAnfitrion.size(), 0u);
            EXPECT_TRUE(enAnfitrion == corrida.salida)
                << "the console's heights differ from the host's";
        }
    }

    Carpeta carpeta;
    ASSERT_NO_FATAL_FAILURE(GenerarTabla(carpeta, kTerrenos[0]));
    for (const ComaFlotante coma : {ComaFlotante::conFpu, ComaFlotante::sinFpu})
        for (const std::string optimizacion : {"-O0", "-O1", "-O2", "-Os", "-O3"}) {
            SCOPED_TRACE(std::string(coma == ComaFlotante::conFpu ? "-mfp32" : "-msoft-float") +
                         " " + optimizacion);
            const Resultado indefinidos = IndefinidosEnLaConsola(
                carpeta, {{"alturas.c", kConsumidor + "/altura_suelo_fija.c"},
                          coma,
                          optimizacion,
                          opciones});
            ASSERT_EQ(indefinidos.estado, 0) << indefinidos.errores;
            EXPECT_EQ(indefinidos.salida, "\nalturas.o:\n\naltura_suelo_fija.o:\n");
        }
    const Resultado flotante = IndefinidosEnLaConsola(
        carpeta, {{kConsumidor + "/altura_suelo.c"}, ComaFlotante::sinFpu, "-O2", opciones});
    ASSERT_EQ(flotante.estado, 0) << flotante.errores;
    EXPECT_NE(flotante.salida.find("__divsf3"), std::string::npos);
}

Rejilla Plano(double lado, double ox, double oz, std::function<double(double, double)> altura) {
    Rejilla r = RejillaEn(3, 3, lado, ox, oz);
    r.altura = std::move(altura);
    return r;
}

// Every refusal is one line with the program's prefix, writes nothing and leaves an existing
// table as it was; what a refusal proposes works.
TEST(Fijo, Rechazos) {
    const auto llano = [](double, double) { return 0.0; };
    // A slope of 9 along X: 16 bits hold 32767 units of 2^-12, the slopes below 7.99988.
    const Rejilla empinada = Plano(10, 0, 0, [](double x, double) { return 9 * x; });
    // A slope of 40000: no number of fraction bits holds it.
    const Rejilla pared = Plano(10, 0, 0, [](double x, double) { return 40000 * x; });
    const Rejilla alta = Plano(10, 0, 0, [](double, double) { return 600000.0; });
    const Rejilla lejana = Plano(10, 600000, 0, llano);
    // The far edge toward -Z at -600030; and one at 2^19 exactly, 2^31 units of 2^-12, one more
    // than 32 bits hold.
    const Rejilla alSur = Plano(10, 0, -600000, llano);
    const Rejilla justoFuera = Plano(10, 524258, 0, llano);
    // Cells of 10.1: 41369.6 units of 2^-12, so the lattice misses the table's grid.
    const Rejilla fina = Plano(10.1, 0, 0, [](double x, double) { return x; });
    Rejilla otra = Plano(10, 0, 0, [](double x, double z) { return x * z / 10; });
    otra.otraDiagonal = {{1, 1}};
    const std::vector<Rechazo> casos = {
        {"pendiente fuera de 16 bits",
         Malla(empinada),
         {},
         "ruvek-terreno: la pendiente 9 de la fila 0 del array (celda de la fila 0, columna 0) no "
         "cabe en 16 bits con --fraccion 12 (ha de quedar por debajo de 7.99987793 en valor "
         "absoluto): --fraccion 11 la admite\n",
         1,
         {"--fraccion", "11"}},
        {"pendiente que nada admite",
         Malla(pared),
         {},
         "ruvek-terreno: la pendiente 40000 de la fila 0 del array (celda de la fila 0, columna "
         "0) no cabe en 16 bits con --fraccion 12 (ha de quedar por debajo de 7.99987793 en valor "
         "absoluto): ninguna --fraccion la admite\n",
         1,
         {}},
        {"altura fuera de 32 bits",
         Malla(alta),
         {},
         "ruvek-terreno: la altura de la fila 0 del array (celda de la fila 0, columna 0) es "
         "600000 unidades del juego y con --fraccion 12 ha de quedar por debajo de 524256 en valor "
         "absoluto (lo que dejan los 32 bits tras lo que suben sus pendientes en la celda y el "
         "margen de la suma, 32): --unidad 0.5 o --fraccion 11 la admiten\n",
         1,
         {"--unidad", "0.5"}},
        {"coordenada fuera de 32 bits",
         Malla(lejana),
         {},
         "ruvek-terreno: la rejilla llega a 600030 unidades del juego en su borde X lejano y con "
         "--fraccion 12 ha de quedar por debajo de 524288 en valor absoluto: --unidad 0.5 o "
         "--fraccion 11 la admiten\n",
         1,
         {"--fraccion", "11"}},
        {"coordenada hacia -Z fuera de 32 bits",
         Malla(alSur),
         {},
         "ruvek-terreno: la rejilla llega a -600030 unidades del juego en su borde Z lejano y con "
         "--fraccion 12 ha de quedar por debajo de 524288 en valor absoluto: --unidad 0.5 o "
         "--fraccion 11 la admiten\n",
         1,
         {"--unidad", "0.5"}},
        {"coordenada una unidad de la tabla fuera de 32 bits",
         Malla(justoFuera),
         {},
         "ruvek-terreno: la rejilla llega a 524288 unidades del juego en su borde X lejano y con "
         "--fraccion 12 ha de quedar por debajo de 524288 en valor absoluto: --unidad 0.5 o "
         "--fraccion 11 la admiten\n",
         1,
         {"--fraccion", "11"}},
        {"rejilla fuera de la de la tabla",
         Malla(fina),
         {},
         "ruvek-terreno: el punto (10.1000004, 10.1000004, 0) de la fila 0 del array (celda de la "
         "fila 0, columna "
         "0) no cae en la rejilla de la tabla (origen y lado múltiplos de 2^-12 unidades del "
         "juego): una malla de lado de celda entero (ruvek-terreno importar --lado) cae en ella\n",
         1,
         {}},
        {"celda de la otra diagonal",
         Malla(otra),
         {},
         "ruvek-terreno: la fila 8 del array (celda de la fila 1, columna 1) no halla su "
         "triángulo: ruvek no ordena bien esta malla (ruvek-terreno revisar dice por qué)\n",
         1,
         {}},
        {"la misma malla por otra unidad",
         Malla(empinada),
         {"--unidad", "0.25"},
         "--fraccion 11 la admite\n",
         1,
         {}},
        {"sin -o",
         Malla(otra),
         {"#sin-o"},
         "ruvek-terreno: falta --salida (--help para la ayuda)\n",
         2,
         {}},
        {"--fraccion 15",
         Malla(otra),
         {"--fraccion", "15"},
         "ruvek-terreno: --fraccion: debe ser un número entero de 0 a 14 (es 15)\n",
         2,
         {}},
        {"--unidad 0",
         Malla(otra),
         {"--unidad", "0"},
         "ruvek-terreno: --unidad: debe ser un número finito mayor que 0 y hasta 1000000 (es 0)\n",
         2,
         {}},
        {"--bloque sin --compacto",
         Malla(otra),
         {"--bloque", "alturas.bin"},
         "ruvek-terreno: --bloque va con --compacto\n",
         2,
         {}},
        {"salida que no es .c",
         Malla(otra),
         {"#salida", "alturas.txt"},
         "ruvek-terreno: la salida alturas.txt debe acabar en .c (su cabecera va al lado, en .h)\n",
         2,
         {}},
        {"salida con comillas",
         Malla(otra),
         {"#salida", "a\"b.c"},
         "ruvek-terreno: el nombre de la salida a\"b.c no cabe en el #include de la tabla "
         "(comillas, barra invertida o control)\n",
         2,
         {}},
        {"salida que es la entrada",
         Malla(otra),
         {"#salida", "m.ply.c", "#entrada", "m.ply.c"},
         "ruvek-terreno: la salida m.ply.c es el propio archivo de entrada\n",
         1,
         {}},
        {"entrada que no existe",
         [](const Carpeta&) {},
         {},
         "ruvek-terreno: no se puede abrir m.ply como lo abre ruvek\n",
         1,
         {}},
    };
    for (const Rechazo& c : casos) ComprobarRechazo(c, {});
}

// The limits the refusals state are the ones checked: a slope just below the one said is kept,
// the first one above it refused, and a height the same.
TEST(Fijo, LosLimitesDichosSonLosQueSeMiran) {
    struct Caso {
        double pendiente, altura;
        bool cabe;
    };
    const Caso casos[] = {{7.99987, 0, true}, {7.99988, 0, false},     {0, 524255.9375, true},
                          {0, 524256, false}, {0, -524255.9375, true}, {0, -524256, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.pendiente) + " " + std::to_string(c.altura));
        Carpeta carpeta;
        Rejilla r = Plano(10, 0, 0, [c](double x, double) { return c.altura + c.pendiente * x; });
        r.celdasX = r.celdasZ = 1;
        carpeta.Escribir("m.ply", MallaRejilla(r));
        const Resultado fijo =
            EjecutarDelProyecto(carpeta, kTerreno, {"fijo", "m.ply", "-o", "alturas.c"});
        EXPECT_EQ(fijo.estado, c.cabe ? 0 : 1) << fijo.errores;
        if (!c.cabe) {
            EXPECT_NE(fijo.errores.find(c.pendiente != 0 ? "por debajo de 7.99987793 "
                                                         : "por debajo de 524256 "),
                      std::string::npos)
                << fijo.errores;
        }
    }
}

// A refused value and its limit read apart by their digits, a negative value by its magnitude's
// (its sign alone would tell "-524288" from "524288").
TEST(Fijo, UnValorYSuLimiteSeLeenDistintos) {
    struct Caso {
        double valor, limite;
        std::string textoValor, textoLimite;
    };
    const Caso casos[] = {{524288.0001, 524288, "524288.0001", "524288"},
                          {-524288.0001, 524288, "-524288.0001", "524288"},
                          {-600030, 524287.999755859375, "-600030", "524288"},
                          {7.9998779296875, 7.99987792, "7.99987793", "7.99987792"}};
    for (const Caso& c : casos) {
        const auto [valor, limite] = CifrasDistintas(c.valor, c.limite);
        EXPECT_EQ(valor, c.textoValor);
        EXPECT_EQ(limite, c.textoLimite);
    }
}

} // namespace
