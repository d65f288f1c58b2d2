// The index's texts: C89 for the game, JSON for programs, both from the same tiles.
#include "teselar/indice.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "comun/error.h"
#include "comun/json.h"
#include "comun/orden.h"

namespace {

std::string Mayusculas(std::string texto) {
    // The cast keeps toupper from getting a negative value for bytes above 127.
    for (char& c : texto) c = char(std::toupper(uint8_t(c)));
    return texto;
}

std::string NombreDeTesela(const TeselaEscrita& t) {
    // The leading colons pick the form that takes two numbers, from corte.h; the calls below pass
    // a tile and reach this one.
    return ::NombreDeTesela(t.fila, t.columna);
}

std::string Largo(long long v) {
    // C89 promises an int only 16 bits, hence the L. The parentheses keep the minus sign with its
    // number wherever the text is placed: -5 gives (-5L).
    return v < 0 ? "(" + std::to_string(v) + "L)" : std::to_string(v) + "L";
}

// A coordinate of the frame with every digit its double needs to read back the same: a program
// places the lattice's points from it.
std::string Exacto(double v) {
    char texto[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same double:
    // 0.1 stays 0.1. The comparison turns a negative zero into plain 0. No terminator is written,
    // so the string is built up to fin.
    const auto fin = std::to_chars(texto, texto + sizeof texto, v == 0 ? 0.0 : v).ptr;
    return std::string(texto, fin);
}

std::string ClaseEnC(ClaseDeTabla c) {
    return c == ClaseDeTabla::flotante ? "TESELA_FLOTANTE" : "TESELA_COMPACTA";
}

// The type of the index's array of the tiles linked in.
std::string TipoDeEnlazada(ClaseDeTabla c) {
    return c == ClaseDeTabla::flotante ? "TeselaFlotante" : "TeselaCompacta";
}

} // namespace

Simbolos SimbolosDe(const Mundo& m, const std::string& nombre) {
    // The world's name keeps the tiles of two worlds apart in one program. It enters the C names
    // as it stands, so it must be valid inside an identifier. Tile f003c005 of mundo has the table
    // aABCD_mundo_f003c005 when flotante and alturasCompactas_mundo_f003c005 when compacta.
    const std::string propio = m.nombre + "_" + nombre;
    if (m.clase == ClaseDeTabla::flotante)
        return {"aABCD_" + propio, "rejilla_" + propio, "", m.nombre + ".h"};
    // The grid's name is empty because a compact table carries its header as its first field; in
    // its place the table has a struct type of its own.
    return {"alturasCompactas_" + propio, "", "AlturasCompactas_" + propio, m.nombre + ".h"};
}

std::size_t MayorTeselaEscrita(const Mundo& m) {
    // A world without tiles gives 0. The C header and the JSON both take the value from here, so
    // they agree.
    std::size_t mayor = 0;
    for (const TeselaEscrita& t : m.teselas) mayor = std::max(mayor, t.bytes);
    return mayor;
}

MarcoFijo MarcoFijoDe(const Mundo& m) {
    // ldexp multiplies unidad by 2 to the power fraccion: 1 and 12 give 4096, so a cell side of
    // 2.5 becomes 10240. Each of the three values is rounded on its own to the nearest integer,
    // and the tiles' integer origins are then built from these rounded values.
    const double escala = std::ldexp(m.unidad, m.fraccion);
    return {std::llround(m.marco.origenX * escala), std::llround(m.marco.origenZ * escala),
            std::llround(m.marco.ladoCelda * escala)};
}

std::string CabeceraDelIndice(const Mundo& m) {
    const std::string M = Mayusculas(m.nombre);
    const Particion& p = m.particion;
    std::string h = "/* El indice del mundo de teselas " + m.nombre +
                    " (ruvek-terreno teselar): su rejilla, el archivo de\n"
                    " * cada tesela, y la tabla y la rejilla de cada una para un juego que las "
                    "enlaza todas. */\n";
    h += "#ifndef TESELAS_" + M + "_H\n#define TESELAS_" + M + "_H\n\n#include \"teselas.h\"\n\n";
    // Each pair becomes a macro with the world's name in capitals before it. FuenteDelIndice and
    // FuenteDeTablas write these macros instead of the numbers, so a name changed here has to
    // change there too.
    const std::pair<std::string, std::string> constantes[] = {
        {"CLASE", ClaseEnC(m.clase)},
        {"TESELAS_X", std::to_string(p.teselasX)},
        {"TESELAS_Z", std::to_string(p.teselasZ)},
        {"TESELAS", std::to_string(p.Teselas())},
        {"CELDAS_POR_TESELA", std::to_string(p.celdasPorTesela)},
        {"CELDAS_X", std::to_string(p.celdasX)},
        {"CELDAS_Z", std::to_string(p.celdasZ)},
        {"MAYOR_TESELA", std::to_string(MayorTeselaEscrita(m)) + "L"}};
    for (const auto& [nombre, valor] : constantes)
        h += "#define " + M + "_" + nombre + " " + valor + "\n";
    h += "\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n";
    h += "extern const IndiceTeselas " + m.nombre + "_indice;\n";
    const bool flotante = m.clase == ClaseDeTabla::flotante;
    // The array's length is the macro written above, the same one FuenteDeTablas uses in the
    // definition, so declaration and definition cannot differ in size.
    h += "extern const " + TipoDeEnlazada(m.clase) + " " + m.nombre + "_enlazadas[" + M +
         "_TESELAS];\n\n";
    h += flotante ? "/* Cada tesela (su NOMBRE.c): su tabla y su rejilla. */\n"
                  : "/* Cada tesela (su NOMBRE.c): su tabla compacta, de un tipo a su medida que "
                    "su NOMBRE.c\n * completa; su cabecera es su primer campo. */\n";
    // Every tile is declared here because FuenteDeTablas takes the addresses of all of them and
    // includes only this header. The compact struct may stay incomplete, as only its address is
    // needed there.
    for (const TeselaEscrita& t : m.teselas) {
        const Simbolos s = SimbolosDe(m, NombreDeTesela(t));
        h += flotante ? "extern float " + s.tabla + "[][4];\nextern const RejillaSuelo " +
                            s.rejilla + ";\n"
                      : "extern const struct " + s.tipo + " " + s.tabla + ";\n";
    }
    h += "\n#ifdef __cplusplus\n}\n#endif\n\n#endif\n";
    return h;
}

std::string FuenteDelIndice(const Mundo& m) {
    const std::string M = Mayusculas(m.nombre);
    std::string c = "/* El indice del mundo de teselas " + m.nombre +
                    " (ruvek-terreno teselar): su rejilla y, de cada\n"
                    " * tesela, su archivo, sus bytes y su huella, su primer punto y sus celdas, "
                    "fila a fila desde\n * la Z mayor y en cada fila desde la X menor. */\n";
    c += "#include \"" + m.nombre + ".h\"\n\nstatic const EntradaTesela entradas[" + M +
         "_TESELAS] = {\n";
    const bool fija = m.clase == ClaseDeTabla::compacta;
    // A flotante world has no integer frame: zeros here make all its integer origins 0, and the
    // unit of 1 below leaves its float coordinates as they are in the frame.
    const MarcoFijo f = fija ? MarcoFijoDe(m) : MarcoFijo{0, 0, 0};
    const double unidad = fija ? m.unidad : 1;
    const int n = m.particion.celdasPorTesela;
    // The position in the array is the tile's number, so m.teselas must come row by row, as the
    // text above the array says. FuenteDeTablas goes through the same vector, so entry e of both
    // arrays is the same tile.
    for (std::size_t e = 0; e < m.teselas.size(); ++e) {
        // X grows with the column and Z falls with the row. From an origin of 0, with 32 cells a
        // tile and a side of 4096, column 2 starts at 262144 and row 1 at -131072, written
        // (-131072L). Multiplying the rounded side, rather than rounding each tile's own origin,
        // keeps the tiles evenly spaced.
        const TeselaEscrita& t = m.teselas[e];
        // Its first point from the world's: in integers exactly as the consumer finds the tile.
        c += "    {\"" + NombreDeTesela(t) + ".bin\", " + std::to_string(t.bytes) + "L, " +
             std::to_string(t.huella) + "UL, " + Largo(f.origenX + t.columna * n * f.lado) + ", " +
             Largo(f.origenZ - t.fila * n * f.lado) + ", " +
             FlotanteEnC(float(m.marco.X(t.columna * n) * unidad)) + ", " +
             FlotanteEnC(float(m.marco.Z(t.fila * n) * unidad)) + ", " + std::to_string(t.celdasX) +
             ", " + std::to_string(t.celdasZ) + "}" + (e + 1 < m.teselas.size() ? "," : "") + "\n";
    }
    // The values are given by position, so their order must follow the fields of IndiceTeselas.
    // The integer frame comes first, then the sizes and the float frame, and the fraction closes
    // it, 0 for a flotante world.
    c += "};\n\nconst IndiceTeselas " + m.nombre + "_indice = {\n    entradas,\n    " +
         Largo(f.origenX) + ", " + Largo(f.origenZ) + ", " + Largo(f.lado) +
         ", /* origenXFijo, origenZFijo, ladoFijo */\n    " + M + "_MAYOR_TESELA,\n    " + M +
         "_CLASE,\n    " + M + "_TESELAS_X, " + M + "_TESELAS_Z, " + M +
         "_CELDAS_POR_TESELA,\n    " + M + "_CELDAS_X, " + M + "_CELDAS_Z,\n    " +
         FlotanteEnC(float(m.marco.origenX * unidad)) + ", " +
         FlotanteEnC(float(m.marco.origenZ * unidad)) + ", " +
         FlotanteEnC(float(m.marco.ladoCelda * unidad)) + ", /* origenX, origenZ, lado */\n    " +
         std::to_string(fija ? m.fraccion : 0) + "};\n";
    return c;
}

std::string FuenteDeTablas(const Mundo& m) {
    const std::string M = Mayusculas(m.nombre);
    const bool flotante = m.clase == ClaseDeTabla::flotante;
    std::string c = "/* Las tablas de todas las teselas del mundo " + m.nombre +
                    " (ruvek-terreno teselar), para un juego que las\n"
                    " * enlaza todas: MundoEnlazado(&mundo, &" +
                    m.nombre + "_indice, " + m.nombre + "_enlazadas). */\n";
    c += "#include \"" + m.nombre + ".h\"\n\nconst " + TipoDeEnlazada(m.clase) + " " + m.nombre +
         "_enlazadas[" + M + "_TESELAS] = {\n";
    // The same order as entradas in FuenteDelIndice: a tile's number must find its file and its
    // linked table alike.
    for (std::size_t n = 0; n < m.teselas.size(); ++n) {
        const Simbolos s = SimbolosDe(m, NombreDeTesela(m.teselas[n]));
        // A flotante entry holds the grid's address and the table. A compact one holds only the
        // table's address, cast to its header: C lets a pointer to a struct be converted to one to
        // its first field, so tables of different types fit in one array.
        c += (flotante ? "    {&" + s.rejilla + ", " + s.tabla + "}"
                       : "    {(const CabeceraCompacta*)&" + s.tabla + "}") +
             (n + 1 < m.teselas.size() ? "," : "") + "\n";
    }
    return c + "};\n";
}

std::string MiembrosJson(const Mundo& m) {
    const Particion& p = m.particion;
    const bool fija = m.clase == ClaseDeTabla::compacta;
    std::string j;
    j += "  \"nombre\": " + Json(m.nombre) + ",\n";
    j += std::string("  \"clase\": ") + (fija ? "\"compacta\"" : "\"flotante\"") + ",\n";
    // Both members are written in either kind, null for flotante, so a reader finds the same keys
    // in every index.
    j += "  \"fraccion\": " + (fija ? std::to_string(m.fraccion) : "null") +
         ", \"unidad\": " + (fija ? JsonNumero(m.unidad) : "null") + ",\n";
    // The frame goes through Exacto because the tiles' origins below are computed from these same
    // doubles. Unlike the C index, the values are not multiplied by unidad.
    j += "  \"rejilla\": {\"celdasX\": " + std::to_string(p.celdasX) +
         ", \"celdasZ\": " + std::to_string(p.celdasZ) +
         ", \"lado\": " + Exacto(m.marco.ladoCelda) +
         ", \"origen\": {\"x\": " + Exacto(m.marco.origenX) +
         ", \"z\": " + Exacto(m.marco.origenZ) + "}},\n";
    if (fija) {
        // The same integers FuenteDelIndice writes, from the same function, so a program and the
        // game place the tiles alike.
        const MarcoFijo f = MarcoFijoDe(m);
        j += "  \"fijo\": {\"origenX\": " + std::to_string(f.origenX) +
             ", \"origenZ\": " + std::to_string(f.origenZ) +
             ", \"lado\": " + std::to_string(f.lado) + "},\n";
    } else {
        j += "  \"fijo\": null,\n";
    }
    j += "  \"celdasPorTesela\": " + std::to_string(p.celdasPorTesela) +
         ", \"teselasX\": " + std::to_string(p.teselasX) +
         ", \"teselasZ\": " + std::to_string(p.teselasZ) +
         ", \"mayorTesela\": " + std::to_string(MayorTeselaEscrita(m)) + ",\n";
    // These names repeat what the C texts include and what the header promises, all built from
    // m.nombre; a change to one has to reach the others.
    j += "  \"archivos\": {\"cabecera\": " + Json(m.nombre + ".h") +
         ", \"indice\": " + Json(m.nombre + ".c") +
         ", \"tablas\": " + Json(m.nombre + "_tablas.c") +
         ", \"json\": " + Json(m.nombre + ".json") + "},\n";
    j += "  \"teselas\": [";
    for (std::size_t n = 0; n < m.teselas.size(); ++n) {
        const TeselaEscrita& t = m.teselas[n];
        const std::string nombre = NombreDeTesela(t);
        // A lattice with the tile's cell counts alone, without heights, made just to ask for its
        // -x text.
        Reticula forma;
        forma.celdasX = t.celdasX, forma.celdasZ = t.celdasZ;
        const std::string x = TextoXParaRuvek(forma);
        // The comma goes before each tile but the first, so an empty world still closes as a valid
        // empty list. The text of x goes in without quotes, so it has to be a JSON value by
        // itself; an empty one becomes null. The punto counts lattice points of the world: column
        // 2 with 32 cells a tile starts at x 64.
        j += std::string(n ? "," : "") + "\n    {\"nombre\": " + Json(nombre) +
             ", \"fila\": " + std::to_string(t.fila) +
             ", \"columna\": " + std::to_string(t.columna) +
             ", \"punto\": {\"x\": " + std::to_string(t.columna * p.celdasPorTesela) +
             ", \"z\": " + std::to_string(t.fila * p.celdasPorTesela) +
             "}, \"origen\": {\"x\": " + Exacto(m.marco.X(t.columna * p.celdasPorTesela)) +
             ", \"z\": " + Exacto(m.marco.Z(t.fila * p.celdasPorTesela)) +
             "}, \"celdasX\": " + std::to_string(t.celdasX) +
             ", \"celdasZ\": " + std::to_string(t.celdasZ) +
             ", \"x\": " + (x.empty() ? "null" : x) + ", \"malla\": " + Json(nombre + ".ply") +
             ", \"fuente\": " + Json(nombre + ".c") +
             ", \"tabla\": " + Json((fija ? "fijo/" : "ruvek/") + nombre + ".c") +
             ", \"archivo\": " + Json(nombre + ".bin") + ", \"bytes\": " + std::to_string(t.bytes) +
             ", \"huella\": " + std::to_string(t.huella) + "}";
    }
    return j + "\n  ]";
}
