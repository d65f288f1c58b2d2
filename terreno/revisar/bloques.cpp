// An independent count of the entries of each block, from where the loader finds its marker.
#include "revisar/bloques.h"

#include <optional>
#include <sstream>

#include "ruvek/puerta.h"

namespace {

// The lines of a text.
std::vector<std::string> Lineas(const std::string& texto) {
    std::vector<std::string> lineas(1);
    for (char c : texto) {
        if (c == '\n')
            lineas.emplace_back();
        else
            lineas.back() += c;
    }
    return lineas;
}

bool EsDigito(char c) {
    return c >= '0' && c <= '9';
}

// A whole word of the reader's number form: a sign, digits with at most one point (one
// digit at least), an exponent. Spellings such as inf, nan or 0x10 are not numbers to it.
// Read by hand in one pass, so that a word of any length costs its length and no stack.
bool EsNumero(const std::string& palabra) {
    std::size_t i = 0;
    const std::size_t n = palabra.size();
    if (i < n && (palabra[i] == '+' || palabra[i] == '-')) ++i;
    std::size_t digitos = 0;
    while (i < n && EsDigito(palabra[i])) ++i, ++digitos;
    if (i < n && palabra[i] == '.') {
        ++i;
        while (i < n && EsDigito(palabra[i])) ++i, ++digitos;
    }
    if (digitos == 0) return false;
    if (i < n && (palabra[i] == 'e' || palabra[i] == 'E')) {
        ++i;
        if (i < n && (palabra[i] == '+' || palabra[i] == '-')) ++i;
        while (i < n && EsDigito(palabra[i])) ++i;
    }
    return i == n;
}

// Entries from the block's marker, found and read as the loader finds it, up to the next line
// that begins with '#': numbers (vertices, normals) or lines of at least six numbers
// (polygons). -1: no such block.
long Entradas(const std::string& ruta, const char* marca, bool porLinea) {
    const std::optional<std::string> texto = TextoTrasLaMarca(ruta, marca);
    if (!texto) return -1;
    const std::vector<std::string> lineas = Lineas(*texto);
    long numeros = 0, poligonos = 0;
    for (std::size_t i = 0;
         i < lineas.size() && (i == 0 || lineas[i].empty() || lineas[i][0] != '#'); ++i) {
        std::istringstream palabras(lineas[i]);
        long enLinea = 0;
        for (std::string p; palabras >> p && EsNumero(p);) ++enLinea;
        numeros += enLinea;
        if (enLinea >= 6) ++poligonos;
    }
    return porLinea ? poligonos : numeros / 3;
}

} // namespace

std::vector<Hallazgo> CompararBloques(const std::string& ruta, const Cuentas& cuentas) {
    std::vector<Hallazgo> hallazgos;
    struct Bloque {
        const char* marca;
        const char* nombre;
        uint32_t cuenta;
        bool porLinea;
    };
    for (const Bloque& b : {Bloque{"# Vertices", "vértices", cuentas.vertices, false},
                            Bloque{"# Normals", "normales", cuentas.normales, false},
                            Bloque{"# Polygons", "polígonos", cuentas.poligonos, true}}) {
        long hay = Entradas(ruta, b.marca, b.porLinea);
        if (hay < 0 || hay == long(b.cuenta)) continue;
        Hallazgo h;
        h.causa = "contadores";
        h.total = 1;
        h.gravedad = hay < long(b.cuenta) ? Gravedad::error : Gravedad::aviso;
        h.mensaje = std::string("los contadores dicen ") + std::to_string(b.cuenta) + " " +
                    b.nombre + " y el bloque \"" + b.marca + "\" tiene " + std::to_string(hay) +
                    (hay < long(b.cuenta) ? ": las lecturas siguen en el texto de detrás"
                                          : ": los de más no se leen");
        hallazgos.push_back(std::move(h));
    }
    return hallazgos;
}
