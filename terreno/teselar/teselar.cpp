// teselar: the import whole, the tiles made on as many threads as the machine has (each runs
// ruvek or fijo as a program of its own), then the index, and the world put in place at once.
#include "teselar/teselar.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "comun/error.h"
#include "comun/json.h"
#include "comun/malla_texto.h"
#include "comun/orden.h"
#include "importar/lectores.h"
#include "importar/lectura.h"
#include "teselar/bloque.h"
#include "teselar/carpeta.h"
#include "teselar/corte.h"
#include "teselar/indice.h"
#include "teselar/programas.h"
#include "teselar/tablas.h"

namespace {

// Why a tile (by its number) cannot be made, each problem with the option that gets past it.
struct Fallo {
    // A negative number means that no tile has failed: fallar replaces it with the first failure
    // whatever its number, and HacerTeselas throws only from 0 up.
    int tesela = -1;
    std::vector<Problema> problemas;
};

// The --lado that makes a tile's cells large enough for ruvek's integer centroids, as importar
// proposes it: the smallest whole side that works, as the option gives it for this source.
Problema LadoQueHaceFalta(const OpcionesTeselar& o, const Reticula& tesela,
                          const std::string& nombre) {
    const double lado = tesela.ladoCelda;
    std::string texto = "la tesela " + nombre + ": las celdas de lado " + Cifra(lado) +
                        " son demasiado pequeñas para los centroides enteros de ruvek";
    // Zero stands for no working side, and the problem then goes out without a remedy.
    const int funciona = LadoNuevoQueOrdena(tesela);
    if (funciona == 0) return {texto + ": ningún lado de 1 a 64 unidades lo arregla", {}};
    const Clase clase = LectorPorNombre(o.importar.entrada).clase;
    const bool imagen = clase == Clase::imagen || clase == Clase::raw;
    // The lattice's side need not be the number the option takes, so the proposal keeps the ratio
    // between them: 2 given, 0.5 in the lattice and 3 needed make 2 * 3 / 0.5 = 12. Without a
    // given side, a source that is not an image has ratio 1 and the proposal is funciona itself.
    const double dado = o.importar.ladoNuevo.value_or(imagen ? kLadoImagen : lado);
    const std::string valor = Cifra(dado * funciona / lado);
    return {texto + ": --lado " + valor + " funciona", {{"--lado", valor, {}}}};
}

// An integer world's frame within the 32 bits of the consumer's coordinates, and its side on
// the table's grid.
void ComprobarMundoFijo(const OpcionesTeselar& o, const Mundo& m) {
    // Steps of the table's grid in one unit of the source: unidad 1 and fraccion 12 give 4096, so
    // a side of 2.5 is 10240 steps.
    const double escala = std::ldexp(o.unidad, o.fraccion);
    const double lado = m.marco.ladoCelda * escala;
    // A side may miss a whole number of steps by a sixteenth of one, and must come to at least one
    // step. At 4096 steps a unit, 0.3 is 1228.8 steps and is refused.
    if (std::fabs(lado - std::nearbyint(lado)) > 1.0 / 16 || std::nearbyint(lado) < 1) {
        // The lower limit matters for small sides: 0.3 rounds to 0, which is no side at all, so 1
        // is proposed.
        const std::string entero = Cifra(std::max(1.0, std::round(m.marco.ladoCelda)));
        throw ErrorTerreno(Problema{"el lado de celda " + Cifra(m.marco.ladoCelda) +
                                        " no cae en la rejilla de la tabla entera (múltiplos de "
                                        "2^-" +
                                        std::to_string(o.fraccion) +
                                        " unidades del juego): --lado " + entero + " cae en ella",
                                    {{"--lado", entero, {}}}});
    }
    const Marco& g = m.marco;
    // The two extents are tested besides the four edges because a difference can overflow where
    // its ends do not: edges at -1.5e9 and 1.5e9 steps both fit, but lie 3e9 apart. The negated
    // comparison below also refuses a NaN.
    for (double v : {g.X(0), g.X(g.celdasX), g.Z(0), g.Z(g.celdasZ), g.celdasX * g.ladoCelda,
                     g.celdasZ * g.ladoCelda})
        if (!(std::fabs(v * escala) <= 2147483647.0)) {
            // Each bit taken off the fraction halves the steps. With unidad 1, a coordinate of
            // 1000000 is 4096000000 steps at 12 and 2048000000 at 11, so 11 is proposed.
            int fraccion = o.fraccion;
            while (fraccion > 0 && !(std::fabs(v * std::ldexp(o.unidad, fraccion)) <= 2147483647.0))
                --fraccion;
            // The loop also ends at 0 without a fit, and then neither the message nor the remedies
            // name a fraction.
            const bool cabe = std::fabs(v * std::ldexp(o.unidad, fraccion)) <= 2147483647.0;
            throw ErrorTerreno(Problema{
                "el mundo llega a " + Cifra(v * o.unidad) +
                    " unidades del juego y con --fraccion " + std::to_string(o.fraccion) +
                    " ha de quedar por debajo de " +
                    Cifra(2147483648.0 / std::ldexp(1.0, o.fraccion)) + " en valor absoluto" +
                    (cabe ? ": --fraccion " + std::to_string(fraccion) + " lo admite" : ""),
                cabe ? std::vector<Remedio>{{"--fraccion", std::to_string(fraccion), {}}}
                     : std::vector<Remedio>{}});
        }
}

// One tile: its mesh text, checked as importar checks a lattice; its table; its file; its C file.
TeselaEscrita HacerTesela(const OpcionesTeselar& o, const Mundo& m, const Reticula& mundo,
                          const Programas& programas, const CarpetaDelMundo& carpeta, int fila,
                          int columna) {
    // Several threads run this at once on the same world, which they only read; the files written
    // here carry the tile's own name, which keeps the threads apart.
    const std::string nombre = NombreDeTesela(fila, columna);
    const Reticula tesela = Tesela(mundo, m.particion, fila, columna);
    const std::string malla = TextoDeMalla(tesela);
    // Tested before anything of the tile is written or a program is started for it, so a bad side
    // is refused with a remedy.
    if (!OrdenCorrecto(tesela, malla)) throw ErrorTerreno(LadoQueHaceFalta(o, tesela, nombre));
    // The mesh has to be in the folder before the table is made, since ruvek reads it from there.
    carpeta.Escribir(nombre + ".ply", malla);
    const Simbolos s = SimbolosDe(m, nombre);
    const TablaDeTesela tabla =
        o.fijo ? TablaEntera(programas, carpeta.Ruta(), nombre, tesela, s, o.fraccion, o.unidad)
               : TablaFlotante(programas, carpeta.Ruta(), nombre, tesela, s);
    // The tile's place in cells counts full tiles even where this one is cut short at the border:
    // with 20 cells a tile, column 3 starts at cell 60, whatever its own celdasX.
    LugarDeTesela lugar{m.clase,
                        fila,
                        columna,
                        columna * m.particion.celdasPorTesela,
                        fila * m.particion.celdasPorTesela,
                        tesela.celdasX,
                        tesela.celdasZ};
    const std::string bloque = Bloque(lugar, tabla.rejilla, tabla.tabla);
    carpeta.Escribir(nombre + ".bin", bloque);
    carpeta.Escribir(nombre + ".c", tabla.fuente);
    // The size is that of the whole file, while the fingerprint covers only the grid and the
    // table, not the place that Bloque is also given.
    return {fila,           columna,       tesela.celdasX,
            tesela.celdasZ, bloque.size(), Huella(tabla.rejilla + tabla.tabla)};
}

// Call it only after a signal has arrived and before Colocar, or the message that the folder is
// unchanged would be false. The exit code follows the shell's custom: signal 2 gives 130.
[[noreturn]] void Interrumpido(const std::string& carpeta) {
    const int senal = SenalesDelMundo::Recibida();
    throw ErrorTerreno("interrumpido por la señal " + std::to_string(senal) + ": " + carpeta +
                           " queda como estaba",
                       128 + senal);
}

// Every tile, on as many threads as the machine has, each taking the next tile; the first tile
// (in the world's order) that fails is the one said, once all the threads have stopped.
void HacerTeselas(const OpcionesTeselar& o, Mundo& m, const Reticula& mundo,
                  const Programas& programas, const CarpetaDelMundo& carpeta) {
    const int total = m.particion.Teselas();
    // Sized before any thread starts, so each thread can fill its own element without the lock and
    // the vector never moves under them.
    m.teselas.assign(std::size_t(total), {});
    std::atomic<int> siguiente{0};
    std::atomic<bool> parar{false};
    std::mutex cerrojo;
    Fallo fallo;
    // Keeping the lowest number makes the reported tile independent of timing. Numbers are handed
    // out in rising order and a tile once taken is finished, so when tile 7 fails, tile 3 has
    // already been taken and its failure, if any, still replaces that of 7.
    auto fallar = [&](int n, const std::vector<Problema>& problemas) {
        std::lock_guard<std::mutex> bloqueo(cerrojo);
        if (fallo.tesela < 0 || n < fallo.tesela) fallo = {n, problemas};
        parar = true;
    };
    auto trabajar = [&] {
        // A number is taken only after both stop tests pass. The atomic increment gives each tile
        // to one thread, and the counter may run past total, which ends the loop.
        for (int n; !parar && !SenalesDelMundo::Recibida() && (n = siguiente++) < total;) {
            try {
                // Tiles are numbered along the rows: with 4 tiles across, number 6 is row 1,
                // column 2.
                m.teselas[std::size_t(n)] =
                    HacerTesela(o, m, mundo, programas, carpeta, n / m.particion.teselasX,
                                n % m.particion.teselasX);
            } catch (const ErrorTerreno& e) {
                // Nothing may escape from trabajar: an exception leaving a std::thread's function
                // ends the whole program.
                fallar(n, e.Problemas());
            } catch (const std::exception& e) { // memory, the file system: said as they come
                fallar(n, {{"la tesela " +
                                NombreDeTesela(n / m.particion.teselasX, n % m.particion.teselasX) +
                                ": " + e.what(),
                            {}}});
            }
        }
    };
    // hardware_concurrency may answer 0, which becomes 1. The inner max keeps the upper limit from
    // falling below the lower one, which std::clamp requires.
    const int hilos =
        std::clamp(int(std::thread::hardware_concurrency()), 1, std::max(1, std::min(total, 16)));
    std::vector<std::thread> trabajos;
    // Counting from 1 leaves a share for the calling thread, which works too: 8 threads are 7
    // started here and this one.
    for (int h = 1; h < hilos; ++h) trabajos.emplace_back(trabajar);
    trabajar();
    for (std::thread& t : trabajos) t.join();
    // After the joins, fallo can be read without the lock. A signal goes ahead of a tile's
    // failure, and it must be looked at here because it leaves tiles unmade without any failure
    // recorded.
    if (SenalesDelMundo::Recibida()) Interrumpido(o.carpeta);
    if (fallo.tesela >= 0) throw ErrorTerreno(fallo.problemas);
}

std::string Resumen(const OpcionesTeselar& o, const Mundo& m, const std::string& formato) {
    const Particion& p = m.particion;
    const Marco& g = m.marco;
    std::string texto = "fuente: " + o.importar.entrada + "\n";
    texto += "rejilla: " + std::to_string(g.celdasX) + " x " + std::to_string(g.celdasZ) +
             " celdas de lado " + Cifra(g.ladoCelda) + ", origen X = " + Cifra(g.origenX) +
             ", Z = " + Cifra(g.origenZ) + "\n";
    texto += "teselas: " + std::to_string(p.teselasX) + " x " + std::to_string(p.teselasZ) +
             " de hasta " + std::to_string(p.celdasPorTesela) + " x " +
             std::to_string(p.celdasPorTesela) + " celdas, " + formato + "\n";
    texto += "escrito: " + o.carpeta + ": " + std::to_string(p.Teselas()) +
             (p.Teselas() == 1 ? " tesela" : " teselas") +
             " (malla .ply, fuente .c, archivo .bin), " + m.nombre + ".h, " + m.nombre + ".c, " +
             m.nombre + "_tablas.c y " + m.nombre + ".json; la mayor tesela, " +
             std::to_string(MayorTeselaEscrita(m)) + " bytes\n";
    return texto;
}

} // namespace

bool NombreDeMundoValido(const std::string& nombre) {
    // The empty test comes first because nombre[0] is read after it, and the cast keeps isdigit
    // from getting a negative value. So mundo_2 passes, while 2mundo and Mundo do not.
    if (nombre.empty() || nombre.size() > 32 || std::isdigit(uint8_t(nombre[0]))) return false;
    return std::all_of(nombre.begin(), nombre.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

void Teselar(const OpcionesTeselar& o) {
    CarpetaDelMundo::Comprobar(o.carpeta, o.importar.entrada);
    // An integer world never looks for ruvek, so it can be made where ruvek is not installed; for
    // a float one the search comes before the import.
    const Programas programas{o.fijo ? "" : HallarRuvek(o.ruvek), EstePrograma()};
    std::vector<Problema> avisos;
    Mundo m;
    m.nombre = o.nombre;
    m.clase = o.fijo ? ClaseDeTabla::compacta : ClaseDeTabla::flotante;
    m.fraccion = o.fraccion;
    m.unidad = o.unidad;
    const Reticula mundo = ImportarEntera(o.importar, &avisos);
    m.marco = mundo;
    m.particion = Partir(mundo, o.celdasPorTesela > 0 ? o.celdasPorTesela : MayorTesela());
    // Names count from 0, so a side of exactly kMayoresTeselasPorLado tiles is already refused.
    if (std::max(m.particion.teselasX, m.particion.teselasZ) >= kMayoresTeselasPorLado)
        throw ErrorTerreno(Problema{
            "la rejilla de " + std::to_string(mundo.celdasX) + " x " +
                std::to_string(mundo.celdasZ) + " celdas da " +
                std::to_string(m.particion.teselasX) + " x " +
                std::to_string(m.particion.teselasZ) + " teselas, y sus nombres llegan a " +
                std::to_string(kMayoresTeselasPorLado - 1) + " por lado (--celdas la remuestrea)",
            {{"--celdas", std::nullopt, {}, true}}});
    if (o.fijo) ComprobarMundoFijo(o, m);

    // Declared before carpeta and so destroyed after it, on a throw as well as on a normal return.
    SenalesDelMundo senales;
    CarpetaDelMundo carpeta(o.carpeta, o.importar.entrada);
    carpeta.Crear(o.fijo ? "fijo" : "ruvek");
    HacerTeselas(o, m, mundo, programas, carpeta);
    // The index files follow the tiles because m.teselas holds its entries only once HacerTeselas
    // has returned.
    carpeta.Escribir(m.nombre + ".h", CabeceraDelIndice(m));
    carpeta.Escribir(m.nombre + ".c", FuenteDelIndice(m));
    carpeta.Escribir(m.nombre + "_tablas.c", FuenteDeTablas(m));
    carpeta.Escribir(m.nombre + ".json", "{\n" + MiembrosJson(m) + "\n}\n");
    // The last look at signals comes just before the world is put in place; one that arrives later
    // no longer stops the run.
    if (SenalesDelMundo::Recibida()) Interrumpido(o.carpeta);
    carpeta.Colocar();

    const std::string formato = o.fijo ? "tablas compactas de fijo (--fraccion " +
                                             std::to_string(o.fraccion) + ", --unidad " +
                                             Cifra(o.unidad) + ")"
                                       : "tablas aABCD de ruvek";
    // The object on stdout carries the same members as the world's .json, with the state, folder,
    // source and warnings around them.
    if (o.json)
        std::fputs(("{\n  \"estado\": \"escrito\",\n  \"carpeta\": " + Json(o.carpeta) +
                    ",\n  \"fuente\": " + Json(o.importar.entrada) + ",\n" + MiembrosJson(m) +
                    ",\n  \"avisos\": " + ProblemasJson(avisos) + "\n}\n")
                       .c_str(),
                   stdout);
    else
        std::fputs(Resumen(o, m, formato).c_str(), stdout);
    // Warnings go to stderr in both modes, so that stdout holds nothing but the JSON object when
    // one is asked for.
    for (const Problema& aviso : avisos)
        std::fputs(("ruvek-terreno: aviso: " + aviso.mensaje + "\n").c_str(), stderr);
}
