// ruvek-terreno: terrains brought in from today's tools, and meshes checked and drawn before
// the game sees them. One verb a run.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <optional>
#include <string>

#include "comun/error.h"
#include "importar/importar.h"
#include "revisar/revision.h"
#include "vista/vista.h"

namespace {

constexpr const char* kVersion = "ruvek-terreno 1.0";

void VerboImportar(CLI::App& app, OpcionesImportar& o) {
    CLI::App* v = app.add_subcommand(
        "importar", "Convierte un terreno (OBJ, PLY, glTF, FBX, 3DS, Collada, o un mapa de "
                    "alturas PNG/PGM) en una malla de texto que ruvek ordena bien");
    v->add_option("ENTRADA", o.entrada, "archivo del terreno")->required();
    v->add_option("-o,--salida", o.salida, "malla de texto que se escribe")->required();
    v->add_option("--arriba", o.arriba, "eje vertical de la fuente (hallado en los datos si falta)")
        ->check(CLI::IsMember({'y', 'z'}));
    auto* escala = v->add_option("--escala", o.escala, "multiplica todas las coordenadas")
                       ->check(CLI::PositiveNumber);
    v->add_option("--lado", o.lado,
                  "lado de celda nuevo (la misma escala, dada por el lado); "
                  "en imágenes, el lado de celda (10 si falta)")
        ->check(CLI::PositiveNumber)
        ->excludes(escala);
    v->add_option("--altura", o.altura, "imágenes: altura del valor más brillante (100 si falta)")
        ->check(CLI::Number);
    v->add_option("--celdas", o.celdas, "remuestrea (bilineal) a N x N celdas como mucho")
        ->check(CLI::Range(1, 100000));
}

struct OpcionesRevisar {
    std::string malla;
    std::optional<std::string> lado;
    bool json = false;
};

void VerboRevisar(CLI::App& app, OpcionesRevisar& o) {
    CLI::App* v = app.add_subcommand(
        "revisar", "Dice qué celdas ordena mal ruvek en una malla de texto, y por qué");
    v->add_option("MALLA", o.malla, "malla de texto de ruvek")->required();
    v->add_option("-x", o.lado, "el mismo -x que se le daría a ruvek");
    v->add_flag("--json", o.json, "los hallazgos en JSON");
}

int VerboRevisarEjecutar(const OpcionesRevisar& o) {
    Revision r = ::Revisar(o.malla, o.lado);
    std::string informe = o.json ? InformeJson(r) : InformeTexto(r);
    std::fputs(informe.c_str(), stdout);
    return r.Correcta() ? 0 : 1;
}

struct OpcionesVista {
    std::string malla, salida;
    std::optional<std::string> lado;
    bool svg = false;
};

void VerboVista(CLI::App& app, OpcionesVista& o) {
    CLI::App* v = app.add_subcommand(
        "vista", "Dibuja la malla vista desde arriba, con el orden de ruvek y las celdas mal");
    v->add_option("MALLA", o.malla, "malla de texto de ruvek")->required();
    v->add_option("-o,--salida", o.salida, "imagen PNG (o SVG con --svg) que se escribe")
        ->required();
    v->add_option("-x", o.lado, "el mismo -x que se le daría a ruvek");
    v->add_flag("--svg", o.svg, "escribe SVG en vez de PNG");
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Terrenos para RUVEK SURFACE 3D: importar, revisar y ver mallas", "ruvek-terreno"};
    app.set_version_flag("--version", kVersion);
    app.require_subcommand(1);
    OpcionesImportar importar;
    VerboImportar(app, importar);
    OpcionesRevisar revisar;
    VerboRevisar(app, revisar);
    OpcionesVista vista;
    VerboVista(app, vista);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }
    try {
        if (app.got_subcommand("importar")) Importar(importar);
        if (app.got_subcommand("revisar")) return VerboRevisarEjecutar(revisar);
        if (app.got_subcommand("vista")) {
            bool correcta = Vista(vista.malla, vista.salida, vista.lado, vista.svg);
            std::printf("escrito: %s (%s)\n", vista.salida.c_str(),
                        correcta ? "correcto" : "INCORRECTO");
            return 0;
        }
        return 0;
    } catch (const ErrorTerreno& e) {
        std::fprintf(stderr, "ruvek-terreno: %s\n", e.what());
        return e.Estado();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ruvek-terreno: %s\n", e.what());
        return 1;
    }
}
