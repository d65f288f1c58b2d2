// The tiles' tables from ruvek and fijo run as programs, and the bytes the console holds read back
// from what they wrote: our own programs' files, in our own temporary folder.
#include "teselar/tablas.h"

#include <bit>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "comun/error.h"
#include "comun/orden.h"
#include "fijo/compacto.h"
#include "teselar/bloque.h"
#include "teselar/corte.h"

namespace {

std::string LeerArchivo(const std::string& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    std::ostringstream texto;
    texto << archivo.rdbuf();
    // One test after the copy covers both a failed opening and a failed read. An empty file passes
    // as an empty string and is left to the callers' checks.
    if (!archivo) throw ErrorTerreno("no se puede leer " + ruta);
    return texto.str();
}

// The last line of a program's output, without its end of line and ruvek's "■ " (a byte of code
// page 437 and a blank).
std::string UltimaLinea(std::string texto) {
    while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r')) texto.pop_back();
    // A carriage return also ends a line, since progress is often rewritten in place: "50%\r100%"
    // gives "100%".
    const std::size_t fin = texto.find_last_of("\r\n");
    std::string linea = fin == std::string::npos ? texto : texto.substr(fin + 1);
    if (linea.size() >= 2 && uint8_t(linea[0]) == 0xFE && linea[1] == ' ') linea.erase(0, 2);
    // The line goes into an error message, so bytes outside ASCII, whose code page differs from
    // the terminal's, become question marks.
    for (char& c : linea)
        if (uint8_t(c) >= 0x80) c = '?';
    return linea;
}

// The numbers of a C initializer from desde on, up to its closing brace; a word (ruvek's Inf,
// NaN) is refused.
template <typename T>
std::vector<T> Numeros(const std::string& texto, std::size_t desde, const std::string& archivo) {
    std::vector<T> valores;
    const char* p = texto.data() + desde;
    const char* fin = texto.data() + texto.size();
    // The level starts at 1 because desde lies just past the opening brace. Inner braces only move
    // the level, so "{1, 2}, {3, 4}}" gives 1, 2, 3, 4 in one flat list. Text that runs out early
    // also ends the loop, and the caller must check the count.
    for (int nivel = 1; p < fin && nivel > 0;) {
        if (*p == '{')
            ++nivel, ++p;
        else if (*p == '}')
            --nivel, ++p;
        else if (*p == '-' || (*p >= '0' && *p <= '9')) {
            T v{};
            // from_chars does not depend on the locale and stops at the first character outside
            // the number; a suffix as in 1.5f would therefore be met next as a letter and refused.
            const auto [siguiente, error] = std::from_chars(p, fin, v);
            if (error != std::errc()) throw ErrorTerreno("no se entiende " + archivo);
            valores.push_back(v);
            p = siguiente;
        } else if (std::isalpha(uint8_t(*p))) {
            throw ErrorTerreno("no se entiende " + archivo); // Inf, NaN
        } else {
            ++p;
        }
    }
    return valores;
}

// The position returned is just past the first occurrence of the mark; with "= {" that is inside
// the initializer's outer brace, where Numeros expects to start.
std::size_t TrasLaMarca(const std::string& texto, const std::string& marca,
                        const std::string& archivo) {
    const std::size_t donde = texto.find(marca);
    if (donde == std::string::npos) throw ErrorTerreno("no se entiende " + archivo);
    return donde + marca.size();
}

// Floats as the console holds them: their bits in little-endian words.
std::string Flotantes(const std::vector<float>& valores) {
    // The bits are copied, not the value converted: 1.0f is 0x3F800000 and gives the bytes 00 00
    // 80 3F.
    std::string bytes;
    for (float v : valores) bytes += Palabras({std::bit_cast<uint32_t>(v)});
    return bytes;
}

} // namespace

std::string FlotanteEnC(float valor) {
    char texto[40];
    // Nine significant digits are enough to read back the same float, so the C text and the bytes
    // from Flotantes agree.
    std::snprintf(texto, sizeof texto, "%.9g", double(valor));
    std::string c = texto;
    // "2f" is not valid C, so 2 becomes "2.0f"; 1e+10 already has an exponent and only gains the
    // suffix.
    if (c.find_first_of(".e") == std::string::npos) c += ".0";
    return c + "f";
}

TablaDeTesela TablaFlotante(const Programas& programas, const std::string& carpeta,
                            const std::string& nombre, const Reticula& tesela, const Simbolos& s) {
    // The path is relative to carpeta, where Correr runs ruvek, so reading the file back needs the
    // folder put in front. The same relative path serves in the #include below.
    const std::string salida = "ruvek/" + nombre + ".c";
    std::vector<std::string> argumentos = {"-i" + nombre + ".ply", "-o" + salida};
    if (const std::string lado = TextoXParaRuvek(tesela); !lado.empty())
        argumentos.push_back("-x" + lado);
    const Corrida corrida = Correr(programas.ruvek, argumentos, carpeta);
    const std::string ultima = UltimaLinea(corrida.final);
    // Status 0 alone is not taken as success: the last line must also hold the phrase, and
    // otherwise it becomes the reason given in the error.
    if (corrida.estado != 0 || ultima.find("creado Ok!") == std::string::npos)
        throw ErrorTerreno("ruvek no escribe bien la tesela " + nombre + " (estado " +
                           std::to_string(corrida.estado) + "): " + ultima);
    const std::string texto = LeerArchivo(carpeta + "/" + salida);
    const std::vector<float> filas =
        Numeros<float>(texto, TrasLaMarca(texto, "= {", salida), salida);
    // Each cell takes two rows of four numbers: 64 x 64 cells need 32768 numbers, or 8192 rows.
    // This also catches a file that was cut short.
    if (filas.size() != 8 * std::size_t(tesela.celdasX) * tesela.celdasZ)
        throw ErrorTerreno("ruvek escribe " + std::to_string(filas.size() / 4) +
                           " filas en la tesela " + nombre + ", que tiene " +
                           std::to_string(tesela.celdasX) + " x " + std::to_string(tesela.celdasZ) +
                           " celdas");
    TablaDeTesela t;
    // RejillaSuelo: its origin at (0, 0), the side, the cells.
    t.rejilla = Flotantes({0.0f, 0.0f, float(tesela.ladoCelda)}) +
                Palabras({uint32_t(tesela.celdasX), uint32_t(tesela.celdasZ)});
    t.tabla = Flotantes(filas);
    // The included file names its array aABCD; the macro renames it while it is included, so that
    // the tables of several tiles can be linked together. The grid written here must keep the same
    // values and order as the bytes in t.rejilla.
    t.fuente = "/* " + nombre +
               ": una tesela del mundo (ruvek-terreno teselar), la tabla que ruvek\n" +
               " * escribio en " + salida + " con un nombre propio, y su rejilla. */\n" +
               "#include \"" + s.cabecera + "\"\n\n#define aABCD " + s.tabla + "\n#include \"" +
               salida + "\"\n#undef aABCD\n\nconst RejillaSuelo " + s.rejilla + " = {0.0f, 0.0f, " +
               FlotanteEnC(float(tesela.ladoCelda)) + ", " + std::to_string(tesela.celdasX) + ", " +
               std::to_string(tesela.celdasZ) + "};\n";
    return t;
}

TablaDeTesela TablaEntera(const Programas& programas, const std::string& carpeta,
                          const std::string& nombre, const Reticula& tesela, const Simbolos& s,
                          int fraccion, double unidad) {
    // The C file stays for the source built below, while the binary block is only a way to get the
    // same table as bytes.
    const std::string salida = "fijo/" + nombre + ".c", bloque = "fijo/" + nombre + ".bin";
    const Corrida corrida =
        Correr(programas.terreno,
               {"fijo", nombre + ".ply", "-o", salida, "--compacto", "--bloque", bloque,
                "--fraccion", std::to_string(fraccion), "--unidad", Cifra(unidad)},
               carpeta);
    // The child's own error text becomes the reason, without its final newlines and the 15
    // characters of its "ruvek-terreno: " prefix, so that the tile's name leads the message.
    if (corrida.estado != 0) {
        std::string motivo = corrida.errores;
        while (!motivo.empty() && motivo.back() == '\n') motivo.pop_back();
        if (motivo.rfind("ruvek-terreno: ", 0) == 0) motivo.erase(0, 15);
        throw ErrorTerreno("la tesela " + nombre + ": " + motivo);
    }
    // t.rejilla stays empty here, because the compact block carries its grid in its own header
    // words.
    TablaDeTesela t;
    t.tabla = LeerArchivo(carpeta + "/" + bloque);
    // The file is removed before the block is checked, so a refused one does not stay in the
    // folder. In the check the size tests come first, so the header words are read only once they
    // are known to exist.
    std::filesystem::remove(carpeta + "/" + bloque);
    // The block's size, and its grid the tile's in the tile's frame (celdasX, celdasZ, origenX,
    // origenZ: words 6 to 9).
    if (t.tabla.size() < CABECERA_COMPACTA_BYTES || t.tabla.size() % 4 != 0 ||
        PalabraDe(t.tabla, 2) != uint32_t(t.tabla.size()) ||
        PalabraDe(t.tabla, 6) != uint32_t(tesela.celdasX) ||
        PalabraDe(t.tabla, 7) != uint32_t(tesela.celdasZ) || PalabraDe(t.tabla, 8) != 0 ||
        PalabraDe(t.tabla, 9) != 0)
        throw ErrorTerreno("no se entiende " + bloque);
    // Three names are replaced during the include, the type, the table and its size macro, so that
    // each tile has its own; they are undefined afterwards in reverse order.
    t.fuente = "/* " + nombre +
               ": una tesela del mundo (ruvek-terreno teselar), la tabla compacta que fijo\n" +
               " * escribio en " + salida +
               " con nombres propios, y sin los nombres de su cabecera tras ella. */\n" +
               "#include \"" + s.cabecera + "\"\n\n#define AlturasCompactas " + s.tipo +
               "\n#define alturasCompactas " + s.tabla +
               "\n#define TamanoDeAlturasCompactas Tamano_" + s.tabla + "\n#include \"" + salida +
               "\"\n#undef TamanoDeAlturasCompactas\n#undef alturasCompactas\n"
               "#undef AlturasCompactas\n";
    // The header's macros arrive with the include, so they can be undefined only after it; this
    // keeps them from reaching whatever is compiled after this source in the same unit.
    for (const std::string& macro : MacrosDeLaCabecera()) t.fuente += "#undef " + macro + "\n";
    return t;
}
