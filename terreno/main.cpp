// ruvek-terreno: terrains brought in from today's tools, meshes checked and drawn before the
// game sees them, and their heights for a console without floating point. One verb a run.
#include <cstdio>
#include <exception>
#include <functional>
#include <string>

#include "comun/error.h"
#include "comun/escritura.h"
#include "fijo/compacto.h"
#include "fijo/fijo.h"
#include "importar/importar.h"
#include "ordenes/ordenes.h"
#include "revisar/revision.h"
#include "teselar/mundo.h"
#include "teselar/teselar.h"
#include "vista/vista.h"

namespace {

// A world of tiles: each tile takes the -x of its own cells.
void SinXEnUnMundo(const std::optional<std::string>& textoX, const std::string& carpeta) {
    // The mere presence of -x is refused, whatever its text, with status 2 as for other errors in
    // the command line.
    if (textoX)
        throw ErrorTerreno("-x no va con el mundo de teselas " + carpeta +
                               ": cada tesela lleva el de sus celdas",
                           2);
}

int RevisarMundo(const OpcionesRevisar& o, const std::string& carpeta) {
    SinXEnUnMundo(o.textoX, o.malla);
    // The leading :: reaches the global function, since this namespace's function of the same name
    // would hide it.
    const RevisionDelMundo m = ::RevisarMundo(carpeta);
    std::fputs((o.json ? InformeDelMundoJson(m) : InformeDelMundo(m)).c_str(), stdout);
    // Faults found in the mesh give 1 with the report already on stdout; a failure to do the check
    // leaves as an exception instead.
    return m.Correcta() ? 0 : 1;
}

int Revisar(const OpcionesRevisar& o) {
    // The world test comes first because a world's folder or index is not itself a mesh that the
    // single-mesh path could take.
    if (const std::optional<std::string> mundo = MundoDe(o.malla)) return RevisarMundo(o, *mundo);
    Revision r = ::Revisar(o.malla, o.textoX);
    std::string informe = o.json ? InformeJson(r) : InformeTexto(r);
    std::fputs(informe.c_str(), stdout);
    return r.Correcta() ? 0 : 1;
}

int Vista(OpcionesVista o) {
    RechazarSalidaIgualAEntrada(o.salida, o.malla);
    // This call may also set o.svg from the extension, which is why o is taken by value and why it
    // must run before either drawing call.
    if (std::string error = FormatoDeVista(o); !error.empty()) throw ErrorTerreno(error, 2);
    const std::optional<std::string> mundo = MundoDe(o.malla);
    if (mundo) SinXEnUnMundo(o.textoX, o.malla);
    const bool correcta = mundo ? VistaDelMundo(*mundo, o.salida, o.svg)
                                : ::Vista(o.malla, o.salida, o.textoX, o.svg);
    std::printf("escrito: %s (%s)\n", o.salida.c_str(), correcta ? "correcto" : "INCORRECTO");
    // Unlike revisar, a picture of an incorrect mesh still ends with 0: the verdict is in the
    // printed line.
    return 0;
}

int EscribirFijo(const OpcionesFijo& o) {
    // The output name is checked before the table is computed, so a bad one is refused without
    // that work.
    if (std::string error = SalidaDeFijo(o); !error.empty()) throw ErrorTerreno(error, 2);
    std::fputs((o.compacto ? Compacto(o) : ::Fijo(o)).c_str(), stdout);
    return 0;
}

// importar --json and teselar --json say their refusal on stdout as well, for the program that
// reads it.
int ConJson(const std::function<void()>& verbo) {
    // Both handlers rethrow, so main still writes the stderr line and picks the exit status. The
    // first keeps the full list of problems and its own status; other exceptions become a single
    // problem with status 1.
    try {
        verbo();
        return 0;
    } catch (const ErrorTerreno& e) {
        std::fputs(RechazoJson(e.Problemas(), e.Estado()).c_str(), stdout);
        throw;
    } catch (const std::exception& e) {
        std::fputs(RechazoJson({{e.what(), {}}}, 1).c_str(), stdout);
        throw;
    }
}

int Verbo(const Ordenes& o) {
    // Without --json the comma expression runs the verb and yields 0; failures leave as exceptions
    // in both branches.
    if (o.verbo == "importar")
        return o.importar.json ? ConJson([&] { Importar(o.importar); }) : (Importar(o.importar), 0);
    if (o.verbo == "teselar")
        return o.teselar.json ? ConJson([&] { Teselar(o.teselar); }) : (Teselar(o.teselar), 0);
    if (o.verbo == "revisar") return Revisar(o.revisar);
    if (o.verbo == "vista") return Vista(o.vista);
    if (o.verbo == "fijo") return EscribirFijo(o.fijo);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const Ordenes ordenes = LeerOrdenes(argc, argv);
    // An empty verb means LeerOrdenes has already settled the run: help, version or a refused
    // line, with its texts and status ready to print.
    if (ordenes.verbo.empty()) {
        std::fputs(ordenes.salida.c_str(), stdout);
        // ConJson is not reached when the line itself is refused, so the JSON refusal is written
        // here from the message without its prefix.
        if (ordenes.jsonDeImportar && ordenes.estado == 2)
            std::fputs(RechazoJson({{ordenes.mensaje, {}}}, 2).c_str(), stdout);
        std::fputs(ordenes.error.c_str(), stderr);
        return ordenes.estado;
    }
    try {
        return Verbo(ordenes);
    } catch (const ErrorTerreno& e) {
        std::fprintf(stderr, "ruvek-terreno: %s\n", UnaLinea(e.what()).c_str());
        return e.Estado();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ruvek-terreno: %s\n", UnaLinea(e.what()).c_str());
        return 1;
    }
}
