// The command line: CLI11 builds and reads it; every text the user sees is ours, in Spanish.
#include "ordenes/ordenes.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <sstream>

#include "comun/error.h"
#include "comun/nombres.h"
#include "teselar/corte.h"

namespace {

constexpr const char* kVersion = "ruvek-terreno 1.0";
// The prefix belongs to the stderr line that Terminar builds, while o.mensaje goes without it into
// the JSON. kAyuda opens with a space because it is appended straight to a message.
constexpr const char* kPrefijo = "ruvek-terreno: ";
constexpr const char* kAyuda = " (--help para la ayuda)";

// A real option's value: a decimal number, finite, within [minimo, maximo] (above minimo when
// the minimum is open). Checked before CLI11 converts it, in our words.
CLI::Validator Real(double minimo, bool minimoAbierto, double maximo) {
    return CLI::Validator(
        [=](std::string& texto) -> std::string {
            // CLI11 takes an empty result as acceptance and anything else as the reason, which it
            // puts after the option's name; ErrorDeLinea passes that text on as it is.
            char* fin = nullptr;
            const double v = std::strtod(texto.c_str(), &fin);
            // strtod also reads hexadecimal, infinities and NaN, so the letters x, n and i are
            // refused in either case: "0x10" and "inf" fail, "1e3" passes. The end pointer must
            // reach the end of the text, which stops "12m", and isfinite stops "1e999", which
            // overflows.
            const bool numero = !texto.empty() && *fin == '\0' && std::isfinite(v) &&
                                (texto.find_first_of("xXnNiI") == std::string::npos);
            // With Real(0, true, 1e6), "0" is refused and "1000000" accepted; with a closed
            // minimum of -1e6, "-1000000" is accepted too.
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
            // strtol sets errno when the value overflows but does not clear it on success, so a
            // value left by an earlier call would refuse a good number.
            errno = 0;
            const long v = std::strtol(texto.c_str(), &fin, 10);
            // strtol skips leading blanks, so the first character is checked here. A lone "-"
            // passes this test but leaves the end pointer on the sign, and is refused below.
            const bool digitos = !texto.empty() && (std::isdigit((unsigned char)texto[0]) ||
                                                    texto[0] == '-' || texto[0] == '+');
            if (digitos && *fin == '\0' && errno == 0 && v >= minimo && v <= maximo) return "";
            return "debe ser un número entero de " + std::to_string(minimo) + " a " +
                   std::to_string(maximo) + " (es " + texto + ")";
        },
        "");
}

// ANCHOxALTO, each from 2 to 16384.
bool LeerTamano(const std::string& t, std::pair<int, int>* tamano) {
    int a = 0, b = 0, n = 0;
    // The %n is not counted in sscanf's result, hence 2; it stores how many characters were read,
    // which must be the whole text. "1024x513" gives 8 of 8, while "1024x513m" gives 8 of 9. Five
    // characters a number keep the values far from overflowing an int.
    if (std::sscanf(t.c_str(), "%5d%*[xX]%5d%n", &a, &b, &n) != 2 || std::size_t(n) != t.size())
        return false;
    if (a < 2 || b < 2 || a > 16384 || b > 16384) return false;
    *tamano = {a, b};
    return true;
}

CLI::Validator Tamano() {
    return CLI::Validator(
        [](std::string& t) -> std::string {
            // The pair is discarded: the option stays a text, and LeerOrdenes reads it again once
            // parsing has succeeded.
            std::pair<int, int> tamano;
            return LeerTamano(t, &tamano)
                       ? ""
                       : "debe ser ANCHOxALTO, cada uno de 2 a 16384 (es " + t + ")";
        },
        "");
}

CLI::Validator Eje() {
    return CLI::Validator(
        [](std::string& t) -> std::string {
            // The match is exact, so a capital "Y" or "x" is refused.
            for (const char* eje : {"y", "z", "+y", "-y", "+z", "-z"})
                if (t == eje) return "";
            return "debe ser y, z, +y, -y, +z o -z (es " + t + ")";
        },
        "");
}

CLI::Validator Filtro() {
    return CLI::Validator(
        [](std::string& t) -> std::string {
            // The conditional yields a std::string, empty for either accepted word.
            return t == "media" || t == "cubico" ? "" : "debe ser media o cubico (es " + t + ")";
        },
        "");
}

// The limits that make sense: a scale or a cell side beyond a million, or a height beyond a
// million units, puts the coordinates past what the written floats keep to the unit.
constexpr double kMaximo = 1e6;

// A verb of the line, its help flag and group in our words as the program's.
CLI::App* Verbo(CLI::App& app, const std::string& nombre, const std::string& descripcion) {
    CLI::App* v = app.add_subcommand(nombre, descripcion);
    v->group("Verbos");
    // This replaces the help flag that CLI11 gives a subcommand from its parent, so the verb's
    // help line has this text too.
    v->set_help_flag("-h,--help", "muestra esta ayuda y termina");
    return v;
}

// How a source is read, for both verbs that import one.
void OpcionesDeLectura(CLI::App* v, OpcionesImportar& o, std::optional<std::string>& tamano) {
    // CLI11 keeps a reference to each variable bound here and writes to it during the parse, so o
    // and tamano must outlive the App. An option not given leaves its variable untouched.
    v->add_option("--arriba", o.arriba,
                  "eje vertical de la fuente, y o z, con su sentido (+y, -z...; hallado en los "
                  "datos si falta)")
        ->check(Eje());
    // The option is kept in a variable so that --lado can exclude it. The zero end is open, as a
    // scale of 0 would flatten every coordinate.
    auto* escala = v->add_option("--escala", o.escala, "multiplica todas las coordenadas")
                       ->check(Real(0, true, kMaximo));
    // This is the one exclusion declared in the command line, and ErrorDeLinea relies on that: its
    // text for an ExcludesError names these two options outright. Another exclusion would need
    // that text changed.
    v->add_option("--lado", o.ladoNuevo,
                  "lado de celda nuevo (la misma escala, dada por el lado); "
                  "en imágenes, el lado de celda (10 si falta)")
        ->check(Real(0, true, kMaximo))
        ->excludes(escala);
    // The range is closed and reaches below zero, unlike those of --escala and --lado: a height of
    // 0 or a negative one is accepted.
    v->add_option("--altura", o.altura,
                  "imágenes: altura del valor más brillante (100 si falta); modelos y rásteres: el "
                  "relieve, de la más baja a la más alta")
        ->check(Real(-kMaximo, false, kMaximo));
    v->add_option("--celdas", o.celdas, "remuestrea (bilineal) a N x N celdas como mucho")
        ->check(Entero(1, 100000));
    v->add_option("--objeto", o.objeto, "un modelo de varios objetos: solo el de este nombre");
    // Bound as a text rather than a pair because CLI11 would read a pair as two separate values;
    // LeerOrdenes converts it for both verbs.
    v->add_option("--tamano", tamano, "un mapa RAW: ANCHOxALTO muestras (hallado si es cuadrado)")
        ->check(Tamano());
    v->add_flag("--mayor-primero", o.mayorPrimero,
                "un mapa RAW de 16 bits: el byte mayor primero (si falta, el menor)");
    v->add_option("--filtro", o.filtro,
                  "un ráster mayor que la rejilla: media (si falta) o cubico, cómo se leen sus "
                  "celdas de cada muestra")
        ->check(Filtro());
    v->add_flag("--filas-hacia-menos-z", o.filasHaciaMenosZ,
                "imágenes y mapas RAW: la fila de arriba en Z = 0 y las demás hacia -Z (la "
                "orientación de antes; sin ella, la de arriba, el norte, queda hacia -Z)");
    v->add_flag("--rellenar", o.rellenar,
                "una fuente que no es una rejilla: los puntos fuera de ella toman la altura del "
                "borde más cercano");
    v->add_flag("--capa-superior", o.capaSuperior,
                "una fuente que no es una rejilla: donde sus caras se solapan (un pliegue, un "
                "voladizo), toma la más alta");
    v->add_flag("--leer-fuera", o.leerFuera,
                "lee también los archivos que el modelo nombra fuera de su carpeta");
    v->add_flag("--deshacer-giro", o.deshacerGiro,
                "una rejilla girada sobre el eje vertical: la gira de vuelta a los ejes (sin "
                "ella se remuestrea donde está, como en la escena)");
}

void VerboImportar(CLI::App& app, OpcionesImportar& o, std::optional<std::string>& tamano) {
    CLI::App* v = Verbo(app, "importar",
                        "Convierte un terreno (OBJ, PLY, glTF, FBX, 3DS, Collada, o un mapa de "
                        "alturas PNG/PGM) en una malla de texto que ruvek ordena bien");
    v->add_option("ENTRADA", o.entrada, "archivo del terreno")->required();
    v->add_option("-o,--salida", o.salida, "malla de texto que se escribe")->required();
    OpcionesDeLectura(v, o, tamano);
    v->add_flag("--json", o.json,
                "el resumen, los avisos o el rechazo en un objeto JSON en la salida estándar");
}

CLI::Validator NombreDeMundo() {
    return CLI::Validator(
        [](std::string& t) -> std::string {
            return NombreDeMundoValido(t) ? ""
                                          : "debe ser un nombre de C en minúsculas, dígitos y _, "
                                            "de hasta 32 (es " +
                                                t + ")";
        },
        "");
}

void VerboTeselar(CLI::App& app, OpcionesTeselar& o, std::optional<std::string>& tamano) {
    CLI::App* v = Verbo(app, "teselar",
                        "Parte un terreno de cualquier tamaño en teselas que caben cada una en una "
                        "tabla de ruvek y comparten sus bordes: sus mallas, tablas y archivos, y "
                        "el índice del mundo");
    // The source and its reading options go into the nested importar options, so both verbs hand
    // the same structure to whatever reads the terrain.
    v->add_option("FUENTE", o.importar.entrada, "archivo del terreno, como el de importar")
        ->required();
    v->add_option("-o,--salida", o.carpeta,
                  "carpeta del mundo que se escribe: nueva, vacía o de otro mundo, que se "
                  "reemplaza entera")
        ->required();
    OpcionesDeLectura(v, o.importar, tamano);
    // The same limit goes into the help and into the validator, so the range the user reads is the
    // range enforced.
    const std::string mayor = std::to_string(MayorTesela());
    v->add_option("--celdas-por-tesela", o.celdasPorTesela,
                  "celdas por lado de cada tesela, de 1 a " + mayor + " (" + mayor + " si falta)")
        ->check(Entero(1, MayorTesela()));
    // Kept so that --fraccion and --unidad can require it; giving either without --fijo ends in
    // the RequiresError branch of ErrorDeLinea.
    CLI::Option* fijo =
        v->add_flag("--fijo", o.fijo, "tablas enteras, las de fijo, en vez del aABCD de ruvek");
    v->add_option("--fraccion", o.fraccion, "con --fijo: bits de fracción, de 0 a 14 (12 si falta)")
        ->check(Entero(0, 14))
        ->needs(fijo);
    v->add_option("--unidad", o.unidad,
                  "con --fijo: unidades del juego por unidad de la malla (1 si falta)")
        ->check(Real(0, true, kMaximo))
        ->needs(fijo);
    v->add_option("--nombre", o.nombre,
                  "nombre del índice (NOMBRE.h, .c, _tablas.c, .json) y prefijo de los nombres de "
                  "C (mundo si falta)")
        ->check(NombreDeMundo());
    v->add_option("--ruvek", o.ruvek,
                  "el programa ruvek (si falta, el de junto a este programa o el del PATH)");
    v->add_flag("--json", o.json,
                "el resumen, los avisos o el rechazo en un objeto JSON en la salida estándar");
}

void VerboRevisar(CLI::App& app, OpcionesRevisar& o) {
    CLI::App* v =
        Verbo(app, "revisar", "Dice qué celdas ordena mal ruvek en una malla de texto, y por qué");
    v->add_option("MALLA", o.malla,
                  "malla de texto de ruvek, o un mundo de teselas: su carpeta o su índice .json")
        ->required();
    // Accepted here for a world of tiles as well: telling a world from a mesh needs the argument
    // examined, so the refusal comes later, in SinXEnUnMundo.
    v->add_option("-x", o.textoX, "el mismo -x que se le daría a ruvek");
    v->add_flag("--json", o.json, "los hallazgos en JSON");
}

void VerboVista(CLI::App& app, OpcionesVista& o) {
    CLI::App* v = Verbo(
        app, "vista", "Dibuja la malla vista desde arriba, con el orden de ruvek y las celdas mal");
    v->add_option("MALLA", o.malla,
                  "malla de texto de ruvek, o un mundo de teselas: su carpeta o su índice .json")
        ->required();
    v->add_option("-o,--salida", o.salida, "imagen que se escribe: PNG (.png) o SVG (.svg)")
        ->required();
    // Kept as a text, as in revisar and fijo, with no validator here.
    v->add_option("-x", o.textoX, "el mismo -x que se le daría a ruvek");
    // The flag is not compared with the output's extension during the parse; FormatoDeVista
    // settles the two afterwards.
    v->add_flag("--svg", o.svg, "escribe SVG (lo mismo que una salida .svg)");
}

void VerboFijo(CLI::App& app, OpcionesFijo& o) {
    CLI::App* v = Verbo(app, "fijo",
                        "Escribe las alturas de la malla en enteros, en el orden de aABCD, para "
                        "una consola sin unidad de coma flotante");
    v->add_option("MALLA", o.malla, "malla de texto de ruvek")->required();
    v->add_option("-o,--salida", o.salida,
                  "fuente C que se escribe (ALTURAS.c), con su cabecera al lado (ALTURAS.h)")
        ->required();
    v->add_option("--fraccion", o.fraccion,
                  "bits de fracción de cada valor, de 0 a 14 (12 si falta: 4096 es 1.0)")
        ->check(Entero(0, 14));
    v->add_option("--unidad", o.unidad, "unidades del juego por unidad de la malla (1 si falta)")
        ->check(Real(0, true, kMaximo));
    v->add_option("-x", o.textoX, "el mismo -x que se le daría a ruvek");
    v->add_flag("--compacto", o.compacto,
                "la tabla compacta: una altura por punto de la rejilla, cerca de un byte por "
                "triángulo (sin -x)");
    // The requirement is given by name, which CLI11 looks up at once, so --compacto has to be
    // declared before this option.
    v->add_option("--bloque", o.bloque,
                  "con --compacto: escribe también la tabla en un bloque de bytes, el archivo que "
                  "un juego lee de su disco")
        ->needs("--compacto");
}

// CLI11's words in the help, in ours.
void EnEspanol(CLI::App& app) {
    // CLI11 shares the parent's formatter with subcommands created later, so the labels changed
    // here also serve each verb's help.
    auto formato = app.get_formatter();
    // The first entry names its type so that the bare pairs after it can be deduced as the same
    // one.
    for (auto [clave, texto] : {std::pair{"Usage", "Uso"},
                                {"OPTIONS", "OPCIONES"},
                                {"SUBCOMMAND", "VERBO"},
                                {"SUBCOMMANDS", "VERBOS"},
                                {"Positionals", "Argumentos"},
                                {"POSITIONALS", "Argumentos"}, // CLI11 2.6 and later
                                {"REQUIRED", "OBLIGATORIA"},
                                {"Excludes", "Excluye"},
                                {"Needs", "Necesita"},
                                {"TEXT", "TEXTO"},
                                {"FLOAT", "REAL"},
                                {"INT", "ENTERO"},
                                {"CHAR", "EJE"}})
        formato->label(clave, texto);
    // CLI11 copies these defaults into an option when it is created, and into a subcommand
    // likewise, so the group must be set before any of them is added.
    app.option_defaults()->group("Opciones");
    app.set_help_flag("-h,--help", "muestra esta ayuda y termina");
    app.set_version_flag("--version", kVersion, "muestra la versión y termina");
}

// The option a CLI11 message starts with ("--lado: ...", "-o ...").
std::string OpcionDe(const std::string& texto) {
    // Cuts at the first colon or space, whichever comes first: "--lado: debe ser..." gives
    // "--lado" and "ENTRADA is required" gives "ENTRADA". With neither, the whole text is
    // returned.
    return texto.substr(0, texto.find_first_of(": "));
}

// A command-line error as one line in our words, from what CLI11 found.
std::string ErrorDeLinea(const CLI::ParseError& e) {
    // The class name picks the branch, and CLI11's English wording separates cases that share a
    // class. A change of that wording in the library would therefore change which message the user
    // gets.
    const std::string tipo = e.get_name(), texto = e.what();
    // A missing verb and a missing option are both RequiredError, so the verb has to be tested
    // first; otherwise the line would name a word of CLI11's sentence as an option.
    if (tipo == "RequiredError" && texto.find("subcommand") != std::string::npos)
        return "falta el verbo: importar, teselar, revisar, vista o fijo" + std::string(kAyuda);
    if (tipo == "RequiredError") return "falta " + OpcionDe(texto) + kAyuda;
    if (tipo == "ExtrasError" || texto.rfind("The following argument", 0) == 0) {
        // What follows the first ": " is the list of surplus arguments: "The following argument
        // was not expected: foo" leaves "foo". Without that mark the full text is kept.
        const std::size_t dos = texto.find(": ");
        return "argumentos que sobran: " +
               (dos == std::string::npos ? texto : texto.substr(dos + 2)) + kAyuda;
    }
    if (tipo == "ExcludesError") return "--escala y --lado no van juntas: la escala es la misma";
    // The first word is the option given and the last the one it needs: "--fraccion requires
    // --fijo" becomes "--fraccion va con --fijo".
    if (tipo == "RequiresError")
        return OpcionDe(texto) + " va con " + texto.substr(texto.find_last_of(' ') + 1);
    // Three faults share this class. Repetition and a value given to a flag are recognised by
    // their wording, and whatever remains is told as a missing value.
    if (tipo == "ArgumentMismatch") {
        if (texto.find("At Most") != std::string::npos)
            return OpcionDe(texto) + " se da más de una vez";
        if (texto.find("flag override") != std::string::npos)
            return OpcionDe(texto) + " no lleva valor";
        return "a " + OpcionDe(texto) + " le falta su valor";
    }
    // "--opción: motivo": the reason is ours, from the validators above.
    if (tipo == "ValidationError") return texto;
    if (tipo == "ConversionError") return OpcionDe(texto) + ": valor no válido";
    return "línea de órdenes no válida" + std::string(kAyuda);
}

void Terminar(Ordenes& o, int estado, const std::string& error) {
    // The empty verb is what makes main print and stop instead of running something. The message
    // is stored twice: bare for the JSON refusal, and as a finished line for stderr.
    o.verbo.clear();
    o.estado = estado;
    o.mensaje = error;
    o.error = kPrefijo + UnaLinea(error) + "\n";
}

// The line asks for importar --json or teselar --json: its verb, the first word that is no
// option, is one of them, and --json comes after it, before any "--".
bool PideJsonDeImportar(int argc, const char* const* argv) {
    // The raw arguments are scanned because the parse has failed and the bound options cannot be
    // relied on. An empty argument does not start with a dash, so it ends this loop and counts as
    // no verb.
    int i = 1;
    while (i < argc && argv[i][0] == '-') ++i;
    if (i >= argc || (std::string(argv[i]) != "importar" && std::string(argv[i]) != "teselar"))
        return false;
    // "importar mapa.png --json" gives true; "importar -- --json" gives false, since what follows
    // "--" is positional, and so does "revisar --json", stopped above.
    for (++i; i < argc && std::string(argv[i]) != "--"; ++i)
        if (std::string(argv[i]) == "--json") return true;
    return false;
}

} // namespace

Ordenes LeerOrdenes(int argc, const char* const* argv) {
    // Declared before the App, whose options hold references into it.
    Ordenes o;
    CLI::App app{
        "Terrenos para RUVEK SURFACE 3D: importar, teselar, revisar y ver mallas, y sus alturas "
        "en enteros",
        "ruvek-terreno"};
    // Must come before the verbs, which take their defaults and formatter from the App as it
    // stands when they are created.
    EnEspanol(app);
    // Exactly one verb is taken, so importar and teselar can share o.tamano without both writing
    // to it. A line with none fails as a RequiredError that mentions the subcommand.
    app.require_subcommand(1);
    VerboImportar(app, o.importar, o.tamano);
    VerboTeselar(app, o.teselar, o.tamano);
    VerboRevisar(app, o.revisar);
    VerboVista(app, o.vista);
    VerboFijo(app, o.fijo);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) { // help and version
        // CLI11 derives Success from ParseError, so this handler has to stand before the next one
        // or asking for help would be reported as an error. The streams collect the text for main
        // to print, and o.verbo stays empty.
        std::ostringstream salida, error;
        o.estado = app.exit(e, salida, error);
        o.salida = salida.str();
        return o;
    } catch (const CLI::ParseError& e) {
        Terminar(o, 2, ErrorDeLinea(e));
        // Tells main to give the refusal on stdout as JSON too, because a program that asked for
        // --json expects an object even when the line is wrong.
        o.jsonDeImportar = PideJsonDeImportar(argc, argv);
        return o;
    } catch (const std::exception& e) {
        // The exception's own text is not shown, as it would not be in the words used for the rest
        // of the errors.
        Terminar(o, 2, "línea de órdenes no válida" + std::string(kAyuda));
        o.jsonDeImportar = PideJsonDeImportar(argc, argv);
        return o;
    }
    // One verb at most matches, so the loop leaves its name in o.verbo; the options of the other
    // verbs keep their defaults.
    for (const char* verbo : {"importar", "teselar", "revisar", "vista", "fijo"})
        if (app.got_subcommand(verbo)) o.verbo = verbo;
    if (o.tamano) {
        std::pair<int, int> tamano;
        LeerTamano(*o.tamano, &tamano); // the validator has checked it
        // Both structures get the size, whichever verb was given, and main reads the one that
        // belongs to the verb.
        o.importar.tamano = tamano;
        o.teselar.importar.tamano = tamano;
    }
    return o;
}

// The picture's format from the output's extension; --svg says the same. An extension of
// another format, or --svg with .png, is refused.
std::string FormatoDeVista(OpcionesVista& o) {
    const std::string extension = ExtensionEnMinusculas(o.salida);
    // The options are changed here, not just checked: "mapa.svg" turns o.svg on, so the caller
    // must draw with this same object.
    if (extension == ".svg") o.svg = true;
    // A name without an extension is accepted either way, leaving the format to o.svg alone:
    // "mapa" with --svg asks for SVG.
    if (extension == ".svg" || extension.empty()) return "";
    if (extension == ".png")
        return o.svg ? "--svg con la salida " + o.salida + ", que es .png" : "";
    return "la salida " + o.salida + " debe acabar en .png o .svg";
}

std::string SalidaDeFijo(const OpcionesFijo& o) {
    // As in FormatoDeVista, an empty result accepts the name, and main turns any other into an
    // error with status 2.
    if (ExtensionEnMinusculas(o.salida) != ".c")
        return "la salida " + o.salida + " debe acabar en .c (su cabecera va al lado, en .h)";
    // An empty header name means the output cannot be quoted in the table's #include line, so it
    // is refused before anything is written.
    if (CabeceraDe(o.salida).empty())
        return "el nombre de la salida " + o.salida +
               " no cabe en el #include de la tabla (comillas, barra invertida o control)";
    return "";
}
