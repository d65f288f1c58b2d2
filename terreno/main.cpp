// ruvek-terreno: terrains brought in from today's tools, and meshes checked and drawn before
// the game sees them. One verb a run.
#include <CLI/CLI.hpp>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "comun/error.h"
#include "comun/escritura.h"
#include "importar/importar.h"
#include "revisar/revision.h"
#include "vista/vista.h"

namespace {

constexpr const char* kVersion = "ruvek-terreno 1.0";

// A real option's value: a decimal number, finite, within [minimo, maximo] (above minimo when
// the minimum is open). Checked before CLI11 converts it, in our words.
CLI::Validator Real(double minimo, bool minimoAbierto, double maximo) {
    return CLI::Validator(
        [=](std::string& texto) -> std::string {
            char* fin = nullptr;
            const double v = std::strtod(texto.c_str(), &fin);
            const bool numero = !texto.empty() && *fin == '\0' && std::isfinite(v) &&
                                (texto.find_first_of("xXnNiI") == std::string::npos);
            if (numero && (minimoAbierto ? v > minimo : v >= minimo) && v <= maximo) return "";
            return "debe ser un número finito " +
                   std::string(minimoAbierto ? "mayor que " : "desde ") + Cifra(minimo) +
                   " y hasta " + Cifra(maximo) + " (es " + texto + ")";
        },
        "");
}

CLI::Validator Entero(long minimo, long maximo) {
    return CLI::Validator(
        [=](std::string& texto) -> std::string {
            char* fin = nullptr;
            errno = 0;
            const long v = std::strtol(texto.c_str(), &fin, 10);
            if (!texto.empty() && *fin == '\0' && errno == 0 && v >= minimo && v <= maximo)
                return "";
            return "debe ser un número entero de " + std::to_string(minimo) + " a " +
                   std::to_string(maximo) + " (es " + texto + ")";
        },
        "");
}

// The limits that make sense: a scale or a cell side beyond a million, or a height beyond a
// million units, puts the coordinates past what the written floats keep to the unit.
constexpr double kMaximo = 1e6;

void VerboImportar(CLI::App& app, OpcionesImportar& o) {
    CLI::App* v = app.add_subcommand(
        "importar", "Convierte un terreno (OBJ, PLY, glTF, FBX, 3DS, Collada, o un mapa de "
                    "alturas PNG/PGM) en una malla de texto que ruvek ordena bien");
    v->add_option("ENTRADA", o.entrada, "archivo del terreno")->required();
    v->add_option("-o,--salida", o.salida, "malla de texto que se escribe")->required();
    v->add_option("--arriba", o.arriba, "eje vertical de la fuente (hallado en los datos si falta)")
        ->check(CLI::Validator(
            [](std::string& t) -> std::string {
                return t == "y" || t == "z" ? "" : "debe ser y o z (es " + t + ")";
            },
            ""));
    auto* escala = v->add_option("--escala", o.escala, "multiplica todas las coordenadas")
                       ->check(Real(0, true, kMaximo));
    v->add_option("--lado", o.lado,
                  "lado de celda nuevo (la misma escala, dada por el lado); "
                  "en imágenes, el lado de celda (10 si falta)")
        ->check(Real(0, true, kMaximo))
        ->excludes(escala);
    v->add_option("--altura", o.altura, "imágenes: altura del valor más brillante (100 si falta)")
        ->check(Real(-kMaximo, false, kMaximo));
    v->add_option("--celdas", o.celdas, "remuestrea (bilineal) a N x N celdas como mucho")
        ->check(Entero(1, 100000));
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
    v->add_option("-o,--salida", o.salida, "imagen que se escribe: PNG (.png) o SVG (.svg)")
        ->required();
    v->add_option("-x", o.lado, "el mismo -x que se le daría a ruvek");
    v->add_flag("--svg", o.svg, "escribe SVG (lo mismo que una salida .svg)");
}

// The picture's format from the output's extension; --svg says the same. An extension of
// another format, or --svg with .png, is refused (exit 2).
bool FormatoDeVista(const OpcionesVista& o) {
    std::string extension = std::filesystem::path(o.salida).extension().string();
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".svg") return true;
    if (extension == ".png" && o.svg)
        throw ErrorTerreno("--svg con la salida " + o.salida + ", que es .png", 2);
    if (extension == ".png" || extension.empty()) return o.svg;
    throw ErrorTerreno("la salida " + o.salida + " debe acabar en .png o .svg", 2);
}

} // namespace

// A command-line error as one line in our words, from what CLI11 found.
std::string ErrorDeLinea(const CLI::ParseError& e) {
    const std::string tipo = e.get_name(), texto = e.what();
    if (tipo == "RequiredError" && texto.find("subcommand") != std::string::npos)
        return "falta el verbo: importar, revisar o vista (--help para la ayuda)";
    if (tipo == "RequiredError") {
        const std::string opcion = texto.substr(0, texto.find(' '));
        return "falta " + opcion + " (--help para la ayuda)";
    }
    if (tipo == "ExtrasError" || texto.rfind("The following argument", 0) == 0) {
        const std::size_t dos = texto.find(": ");
        return "argumentos que sobran: " +
               (dos == std::string::npos ? texto : texto.substr(dos + 2)) +
               " (--help para la ayuda)";
    }
    if (tipo == "ExcludesError") return "--escala y --lado no van juntas: la escala es la misma";
    if (tipo == "ArgumentMismatch") {
        const std::string opcion = texto.substr(0, texto.find(':'));
        return "a " + opcion + " le falta su valor";
    }
    if (tipo == "ValidationError" || tipo == "ConversionError") {
        // "--opción: motivo": the reason is ours, from the validators above.
        return texto;
    }
    return "línea de órdenes no válida: " + texto + " (--help para la ayuda)";
}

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
        std::fprintf(stderr, "ruvek-terreno: %s\n", ErrorDeLinea(e).c_str());
        return 2;
    }
    try {
        if (app.got_subcommand("importar")) Importar(importar);
        if (app.got_subcommand("revisar")) return VerboRevisarEjecutar(revisar);
        if (app.got_subcommand("vista")) {
            RechazarSalidaIgualAEntrada(vista.salida, vista.malla);
            bool correcta = Vista(vista.malla, vista.salida, vista.lado, FormatoDeVista(vista));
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
