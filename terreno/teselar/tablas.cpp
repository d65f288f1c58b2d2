// The tiles' tables from ruvek and fijo run as programs, and their C files read back for the
// bytes the console holds: our own programs' files, in our own temporary folder.
#include "teselar/tablas.h"

#include <bit>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "comun/error.h"
#include "comun/orden.h"
#include "teselar/bloque.h"
#include "teselar/corte.h"

namespace {

std::string LeerArchivo(const std::string& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    std::ostringstream texto;
    texto << archivo.rdbuf();
    if (!archivo) throw ErrorTerreno("no se puede leer " + ruta);
    return texto.str();
}

// The last line of a program's output, without its end of line and ruvek's "■ " (a byte of code
// page 437 and a blank).
std::string UltimaLinea(std::string texto) {
    while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r')) texto.pop_back();
    const std::size_t fin = texto.find_last_of("\r\n");
    std::string linea = fin == std::string::npos ? texto : texto.substr(fin + 1);
    if (linea.size() >= 2 && uint8_t(linea[0]) == 0xFE && linea[1] == ' ') linea.erase(0, 2);
    for (char& c : linea)
        if (uint8_t(c) >= 0x80) c = '?';
    return linea;
}

// The numbers of a C initializer from desde on, up to its closing brace, with fijo's one word,
// PENDIENTE_VERTICAL, as its value; any other word (ruvek's Inf, NaN) is refused.
template <typename T>
std::vector<T> Numeros(const std::string& texto, std::size_t desde, const std::string& archivo) {
    std::vector<T> valores;
    const char* p = texto.data() + desde;
    const char* fin = texto.data() + texto.size();
    for (int nivel = 1; p < fin && nivel > 0;) {
        if (*p == '{')
            ++nivel, ++p;
        else if (*p == '}')
            --nivel, ++p;
        else if (*p == '-' || (*p >= '0' && *p <= '9')) {
            T v{};
            const auto [siguiente, error] = std::from_chars(p, fin, v);
            if (error != std::errc()) throw ErrorTerreno("no se entiende " + archivo);
            valores.push_back(v);
            p = siguiente;
        } else if (std::strncmp(p, "PENDIENTE_VERTICAL", 18) == 0) {
            valores.push_back(T(-32768));
            p += 18;
        } else if (std::isalpha(uint8_t(*p))) {
            throw ErrorTerreno("no se entiende " + archivo); // Inf, NaN
        } else {
            ++p;
        }
    }
    return valores;
}

std::size_t TrasLaMarca(const std::string& texto, const std::string& marca,
                        const std::string& archivo) {
    const std::size_t donde = texto.find(marca);
    if (donde == std::string::npos) throw ErrorTerreno("no se entiende " + archivo);
    return donde + marca.size();
}

// Floats as the console holds them: their bits in little-endian words.
std::string Flotantes(const std::vector<float>& valores) {
    std::string bytes;
    for (float v : valores) bytes += Palabras({std::bit_cast<uint32_t>(v)});
    return bytes;
}

} // namespace

std::string FlotanteEnC(float valor) {
    char texto[40];
    std::snprintf(texto, sizeof texto, "%.9g", double(valor));
    std::string c = texto;
    if (c.find_first_of(".e") == std::string::npos) c += ".0";
    return c + "f";
}

TablaDeTesela TablaFlotante(const Programas& programas, const std::string& carpeta,
                            const std::string& nombre, const Reticula& tesela, const Simbolos& s) {
    const std::string salida = "ruvek/" + nombre + ".c";
    std::vector<std::string> argumentos = {"-i" + nombre + ".ply", "-o" + salida};
    if (const std::string lado = TextoXParaRuvek(tesela); !lado.empty())
        argumentos.push_back("-x" + lado);
    const Corrida corrida = Correr(programas.ruvek, argumentos, carpeta);
    const std::string ultima = UltimaLinea(corrida.final);
    if (corrida.estado != 0 || ultima.find("creado Ok!") == std::string::npos)
        throw ErrorTerreno("ruvek no escribe bien la tesela " + nombre + " (estado " +
                           std::to_string(corrida.estado) + "): " + ultima);
    const std::string texto = LeerArchivo(carpeta + "/" + salida);
    const std::vector<float> filas =
        Numeros<float>(texto, TrasLaMarca(texto, "= {", salida), salida);
    if (filas.size() != 8 * std::size_t(tesela.celdasX) * tesela.celdasZ)
        throw ErrorTerreno("ruvek escribe " + std::to_string(filas.size() / 4) +
                           " filas en la tesela " + nombre + ", que tiene " +
                           std::to_string(tesela.celdasX) + " x " + std::to_string(tesela.celdasZ) +
                           " celdas");
    TablaDeTesela t;
    // RejillaSuelo: its origin at (0, 0), the side, the cells.
    t.rejilla = Flotantes({0.0f, 0.0f, float(LadoDe(tesela))}) +
                Palabras({uint32_t(tesela.celdasX), uint32_t(tesela.celdasZ)});
    t.tabla = Flotantes(filas);
    t.fuente = "/* " + nombre +
               ": una tesela del mundo (ruvek-terreno teselar), la tabla que ruvek\n" +
               " * escribio en " + salida + " con un nombre propio, y su rejilla. */\n" +
               "#include \"" + s.cabecera + "\"\n\n#define aABCD " + s.tabla + "\n#include \"" +
               salida + "\"\n#undef aABCD\n\nconst RejillaSuelo " + s.rejilla + " = {0.0f, 0.0f, " +
               FlotanteEnC(float(LadoDe(tesela))) + ", " + std::to_string(tesela.celdasX) + ", " +
               std::to_string(tesela.celdasZ) + "};\n";
    return t;
}

TablaDeTesela TablaEntera(const Programas& programas, const std::string& carpeta,
                          const std::string& nombre, const Reticula& tesela, const Simbolos& s,
                          int fraccion, double unidad) {
    const std::string salida = "fijo/" + nombre + ".c";
    std::vector<std::string> argumentos = {"fijo",     nombre + ".ply", "-o",
                                           salida,     "--fraccion",    std::to_string(fraccion),
                                           "--unidad", Cifra(unidad)};
    if (const std::string lado = TextoXParaRuvek(tesela); !lado.empty())
        argumentos.insert(argumentos.end(), {"-x", lado});
    const Corrida corrida = Correr(programas.terreno, argumentos, carpeta);
    if (corrida.estado != 0) {
        std::string motivo = corrida.errores;
        while (!motivo.empty() && motivo.back() == '\n') motivo.pop_back();
        if (motivo.rfind("ruvek-terreno: ", 0) == 0) motivo.erase(0, 15);
        throw ErrorTerreno("la tesela " + nombre + ": " + motivo);
    }
    const std::string texto = LeerArchivo(carpeta + "/" + salida);
    const std::vector<int64_t> rejilla =
        Numeros<int64_t>(texto, TrasLaMarca(texto, "rejillaFija = {", salida), salida);
    const std::vector<int64_t> entradas =
        Numeros<int64_t>(texto, TrasLaMarca(texto, "] = {", salida), salida);
    if (rejilla.size() != 11 || entradas.size() != 6 * std::size_t(tesela.celdasX) * tesela.celdasZ)
        throw ErrorTerreno("no se entiende " + salida);
    TablaDeTesela t;
    for (int64_t v : rejilla) t.rejilla += Palabras({uint32_t(v)});
    for (std::size_t e = 0; e < entradas.size(); e += 3) {
        const uint16_t u = uint16_t(entradas[e]), v = uint16_t(entradas[e + 1]);
        t.tabla += Palabras({uint32_t(u) | uint32_t(v) << 16, uint32_t(entradas[e + 2])});
    }
    t.fuente = "/* " + nombre +
               ": una tesela del mundo (ruvek-terreno teselar), la tabla que fijo\n" +
               " * escribio en " + salida + " con nombres propios. */\n#include \"" + s.cabecera +
               "\"\n\n#define aAlturasFijas " + s.tabla + "\n#define rejillaFija " + s.rejilla +
               "\n#include \"" + salida + "\"\n#undef rejillaFija\n#undef aAlturasFijas\n";
    return t;
}
