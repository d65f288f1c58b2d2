// The integer table: the tool's load, planes, ordering and walk through the core's door, each
// row's triangle turned into a corner height and two slopes in fixed point, every value rounded
// to nearest and held against its type.
#include "fijo/fijo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "altura_suelo_fija.h"
#include "comun/error.h"
#include "comun/escritura.h"
#include "comun/malla_de_ruvek.h"
#include "comun/nombres.h"
#include "comun/reticula.h"
#include "fijo/compartido.h"

namespace {

constexpr double kMaximo32 = 2147483647.0;
constexpr double kPendienteMaxima = 32767;
// What the consumer's sum of the fractions adds to a height at most, in units of 2^-fraccion,
// and the raise of 2^16 it takes off again, with room to spare.
constexpr double kMargenDeLaSuma = 131072;
// A lattice point may lie this far from the table's grid, in units of 2^-fraccion. A lattice of
// exact floats lies on it exactly; one that misses it would move every cell's corner.
constexpr double kToleranciaDeLaRejilla = 1.0 / 16;

// A row of the walk: its cell, its half, and its triangle's corners on the lattice, the
// right-angle corner first, then the one along u, then the one along v.
struct Fila {
    int fila, columna, mitad;
    int i[3], k[3];
    float x[3], y[3], z[3];
    bool vertical; // the tool's plane has B = 0: the float consumer finds no height there
};

// The mesh as the table needs it, kept from the load before anything loads again.
struct Malla {
    Marco marco;
    std::vector<Fila> filas;
};

std::string Celda(const Fila& f, std::size_t n) {
    return "la fila " + std::to_string(n) + " del array (celda de la fila " +
           std::to_string(f.fila) + ", columna " + std::to_string(f.columna) + ")";
}

[[noreturn]] void MalOrdenada(const std::string& que) {
    throw ErrorTerreno(que +
                       ": ruvek no ordena bien esta malla (ruvek-terreno revisar dice por qué)");
}

// The mesh as ruvek loads it, where ruvek goes on to write its file.
MallaCargada CargarParaElArray(const OpcionesFijo& o) {
    MallaCargada carga = CargarComoRuvek(o.malla, o.textoX);
    if (const std::optional<ParadaDeRuvek> parada = PorQueSeDetiene(carga))
        throw ErrorTerreno(parada->mensaje);
    return carga;
}

// The walk's row n with its own triangle, the corners in the order the table keeps; anything
// else (a failed lookup, another cell's triangle, the other diagonal) is refused.
Fila FilaDe(const Marco& m, const BusquedaDelRecorrido& recorrida, const TrianguloCargado& t,
            std::size_t n) {
    Fila f{};
    const int celda = int(n / 2);
    f.fila = celda / m.celdasX;
    f.columna = celda % m.celdasX;
    f.mitad = int(n % 2);
    if (!recorrida.hallado) MalOrdenada(Celda(f, n) + " no halla su triángulo");
    Esquina e[3], esquina{};
    for (int c = 0; c < 3; ++c)
        if (!m.PuntoDe(t.esquinas[c][0], t.esquinas[c][2], &e[c].i, &e[c].k))
            MalOrdenada(Celda(f, n) + " tiene un triángulo fuera de la rejilla");
    const Mitad mitad = MitadDe(e, &esquina);
    if (mitad != (f.mitad == 0 ? Mitad::primera : Mitad::segunda) ||
        !(esquina == Esquina{f.columna, f.fila}))
        MalOrdenada(Celda(f, n) + " no tiene el triángulo de su celda");
    // The right-angle corner, then along +X and -Z (first half) or -X and +Z (second half).
    const int i0 = f.columna + f.mitad, k0 = f.fila + f.mitad, paso = f.mitad ? -1 : 1;
    const Esquina orden[3] = {{i0, k0}, {i0 + paso, k0}, {i0, k0 + paso}};
    for (int o = 0; o < 3; ++o) {
        const int c = int(std::find(e, e + 3, orden[o]) - e);
        f.i[o] = orden[o].i;
        f.k[o] = orden[o].k;
        f.x[o] = t.esquinas[c][0];
        f.y[o] = t.esquinas[c][1];
        f.z[o] = t.esquinas[c][2];
    }
    f.vertical = t.B == 0.0f;
    return f;
}

Malla CargarMallaOrdenada(const OpcionesFijo& o) {
    const MallaCargada carga = CargarParaElArray(o);
    Malla malla;
    malla.marco = MarcoDe(carga.triangulos);
    std::vector<BusquedaDelRecorrido> recorridas;
    for (const CeldaDelRecorrido& c : carga.recorrido)
        recorridas.insert(recorridas.end(), std::begin(c.busquedas), std::end(c.busquedas));
    const std::size_t celdas = std::size_t(malla.marco.celdasX) * malla.marco.celdasZ;
    if (recorridas.size() != 2 * celdas)
        MalOrdenada("ruvek escribe " + std::to_string(recorridas.size()) +
                    " filas y la rejilla de " + std::to_string(malla.marco.celdasX) + " x " +
                    std::to_string(malla.marco.celdasZ) + " celdas tiene " +
                    std::to_string(2 * celdas));
    for (std::size_t n = 0; n < recorridas.size(); ++n)
        malla.filas.push_back(FilaDe(malla.marco, recorridas[n],
                                     carga.triangulos[std::size_t(recorridas[n].triangulo)], n));
    return malla;
}

// The table at one choice of fraction bits and units, or the first value that does not fit.
struct Tabla {
    RejillaFija rejilla{};
    std::vector<TrianguloFijo> entradas;
    std::string fuera;         // why the table cannot be, or empty
    std::string limite;        // the limit of the value out of its type, as the refusal says it
    bool pendiente = false;    // the value out of its type is a slope, which --unidad cannot help
    bool rejillaFuera = false; // the lattice misses the table's grid
};

// The reciprocal that stands for the division by the side: with recorte the smallest shift
// that brings the longest distance below 2^16, and potencia the largest that keeps inverso
// below 2^16, the estimate falls short of the quotient by at most 3 (see the consumer).
void Inverso(RejillaFija& r) {
    const Reciproco inverso = ReciprocoDe(
        uint64_t(std::max(r.celdasX, r.celdasZ)) * uint64_t(r.lado), uint64_t(r.lado), 0);
    r.recorte = inverso.recorte;
    r.inverso = inverso.inverso;
    r.potencia = inverso.potencia;
}

// The grid in units of 2^-fraccion (escala of them a mesh unit): origin and side rounded, the
// far corners within 32 bits, and every corner of the walk on it.
bool Rejilla(const Malla& m, double escala, Tabla& t) {
    const double origenX = std::nearbyint(m.marco.origenX * escala);
    const double origenZ = std::nearbyint(m.marco.origenZ * escala);
    const double ladoCelda = std::nearbyint(m.marco.ladoCelda * escala);
    const double porUnidad = std::ldexp(1.0, t.rejilla.fraccion);
    if (!(ladoCelda >= 1)) {
        t.fuera = "el lado de celda es menor que 2^-" + std::to_string(t.rejilla.fraccion) +
                  " unidades del juego";
        t.rejillaFuera = true;
        return false;
    }
    if (const auto fuera = RejillaFueraDe32Bits(origenX, origenZ, ladoCelda, m.marco.celdasX,
                                                m.marco.celdasZ, porUnidad)) {
        t.fuera = fuera->fuera;
        t.limite = fuera->limite;
        return false;
    }
    for (std::size_t n = 0; n < m.filas.size(); ++n) {
        const Fila& f = m.filas[n];
        for (int c = 0; c < 3; ++c) {
            const double dx = f.x[c] * escala - (origenX + f.i[c] * ladoCelda);
            const double dz = f.z[c] * escala - (origenZ - f.k[c] * ladoCelda);
            if (!(std::fabs(dx) <= kToleranciaDeLaRejilla &&
                  std::fabs(dz) <= kToleranciaDeLaRejilla)) {
                t.fuera = "el punto " + Coordenadas(f.x[c], f.y[c], f.z[c]) + " de " + Celda(f, n) +
                          " no cae en la rejilla de la tabla (origen y lado " + "múltiplos de 2^-" +
                          std::to_string(t.rejilla.fraccion) + " unidades del juego)";
                t.rejillaFuera = true;
                return false;
            }
        }
    }
    t.rejilla.origenX = EnteroFijo(origenX);
    t.rejilla.origenZ = EnteroFijo(origenZ);
    t.rejilla.lado = EnteroFijo(ladoCelda);
    t.rejilla.celdasX = m.marco.celdasX;
    t.rejilla.celdasZ = m.marco.celdasZ;
    Inverso(t.rejilla);
    return true;
}

// One row's entry: the right-angle corner's height and the slopes toward the other two
// corners, each rounded to nearest.
bool Entrada(const Fila& f, std::size_t n, double escala, Tabla& t) {
    if (f.vertical) {
        t.entradas.push_back({PENDIENTE_VERTICAL, 0, 0});
        return true;
    }
    const double porUnidad = std::ldexp(1.0, t.rejilla.fraccion), ladoCelda = t.rejilla.lado;
    const double altura = std::nearbyint(f.y[0] * escala);
    double pendiente[2];
    for (int d = 0; d < 2; ++d) {
        const double exacta = (double(f.y[d + 1]) - f.y[0]) * escala / ladoCelda;
        pendiente[d] = std::nearbyint(exacta * porUnidad);
        if (!(std::fabs(pendiente[d]) <= kPendienteMaxima)) {
            // Rounded to nearest, a slope is kept up to half a unit short of the next.
            const auto [valor, tope] =
                CifrasDistintas(exacta, (kPendienteMaxima + 0.5) / porUnidad);
            t.fuera = "la pendiente " + valor + " de " + Celda(f, n) + " no cabe en 16 bits";
            t.limite = PorDebajoDe(tope);
            t.pendiente = true;
            return false;
        }
    }
    // Every sum the consumer makes inside the cell stays within 32 bits: the height, what the
    // slopes add across the cell, and the sum's margin.
    const double resto =
        (std::fabs(pendiente[0]) + std::fabs(pendiente[1])) * std::floor(ladoCelda / porUnidad) +
        kMargenDeLaSuma;
    if (!(std::fabs(altura) + resto <= kMaximo32)) {
        const auto [valor, tope] =
            CifrasDistintas(altura / porUnidad, (kMaximo32 + 1 - resto) / porUnidad);
        t.fuera = "la altura de " + Celda(f, n) + " es " + valor + " unidades del juego";
        t.limite = PorDebajoDe(tope) + " (lo que dejan los 32 bits tras lo que suben sus " +
                   "pendientes en la celda y el margen de la suma, " +
                   Cifra(kMargenDeLaSuma / porUnidad) + ")";
        return false;
    }
    t.entradas.push_back({short(pendiente[0]), short(pendiente[1]), EnteroFijo(altura)});
    return true;
}

Tabla Construir(const Malla& m, int fraccion, double unidad) {
    Tabla t;
    const double escala = std::ldexp(unidad, fraccion);
    t.rejilla.fraccion = fraccion;
    t.rejilla.mascara = (EnteroFijo(1) << fraccion) - 1;
    t.rejilla.redondeo = (EnteroFijo(1) << (fraccion + 16)) + ((EnteroFijo(1) << fraccion) >> 1);
    if (!Rejilla(m, escala, t)) return t;
    for (std::size_t n = 0; n < m.filas.size(); ++n)
        if (!Entrada(m.filas[n], n, escala, t)) return t;
    return t;
}

// The --fraccion below the one given, and the --unidad of a power of two below the one given,
// with which the whole table fits; empty where none does.
std::string FraccionQueCabe(const Malla& m, const OpcionesFijo& o) {
    for (int f = o.fraccion - 1; f >= 0; --f)
        if (Construir(m, f, o.unidad).fuera.empty()) return "--fraccion " + std::to_string(f);
    return "";
}

std::string UnidadQueCabe(const Malla& m, const OpcionesFijo& o) {
    for (int p = 1; p <= 40; ++p) {
        // The value as printed, so that the one proposed is the one that was tried.
        const std::string texto = Cifra(std::ldexp(o.unidad, -p));
        if (Construir(m, o.fraccion, std::strtod(texto.c_str(), nullptr)).fuera.empty())
            return "--unidad " + texto;
    }
    return "";
}

[[noreturn]] void Rechazar(const Malla& m, const OpcionesFijo& o, const Tabla& t) {
    const std::string fraccion = " con --fraccion " + std::to_string(o.fraccion);
    if (t.rejillaFuera)
        throw ErrorTerreno(t.fuera + ": una malla de lado de celda entero (ruvek-terreno importar "
                                     "--lado) cae en ella");
    const std::string cambiaFraccion = FraccionQueCabe(m, o);
    if (t.pendiente)
        throw ErrorTerreno(t.fuera + fraccion + " (" + t.limite + "): " +
                           (cambiaFraccion.empty() ? "ninguna --fraccion la admite"
                                                   : cambiaFraccion + " la admite"));
    const std::string cambiaUnidad = UnidadQueCabe(m, o);
    std::string propuesta = cambiaUnidad;
    if (!cambiaUnidad.empty() && !cambiaFraccion.empty()) propuesta += " o ";
    propuesta += cambiaFraccion;
    throw ErrorTerreno(t.fuera + " y" + fraccion + " " + t.limite + ": " +
                       (propuesta.empty() ? "ni --unidad ni --fraccion la admiten"
                        : cambiaUnidad.empty() || cambiaFraccion.empty()
                            ? propuesta + " la admite"
                            : propuesta + " la admiten"));
}

std::string TextoDeCabecera(const Tabla& t, const std::string& cabecera) {
    const RejillaFija& r = t.rejilla;
    const std::string guarda = GuardaDeCabecera("ALTURAS_FIJAS_", cabecera);
    std::string h =
        "/* La tabla de alturas en enteros que escribe ruvek-terreno fijo, y su rejilla. */\n";
    h += "#ifndef " + guarda + "\n#define " + guarda + "\n\n#include \"altura_suelo_fija.h\"\n\n";
    const std::pair<const char*, long long> constantes[] = {
        {"TRIANGULOS", (long long)t.entradas.size()},
        {"CELDAS_X", r.celdasX},
        {"CELDAS_Z", r.celdasZ},
        {"LADO", r.lado},
        {"ORIGEN_X", r.origenX},
        {"ORIGEN_Z", r.origenZ},
        {"FRACCION", r.fraccion}};
    for (const auto& [nombre, valor] : constantes)
        h += std::string("#define ALTURAS_FIJAS_") + nombre + " " + ValorDeMacro(valor) + "\n";
    h += "\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
         "extern const TrianguloFijo aAlturasFijas[ALTURAS_FIJAS_TRIANGULOS];\n"
         "extern const RejillaFija rejillaFija;\n"
         "#ifdef __cplusplus\n}\n#endif\n\n#endif\n";
    return h;
}

std::string TextoDeTabla(const Tabla& t, const std::string& cabecera, const OpcionesFijo& o) {
    const RejillaFija& r = t.rejilla;
    const double porUnidad = std::ldexp(1.0, r.fraccion), ladoCelda = r.lado / porUnidad;
    std::string c = "/* Alturas del suelo en enteros para AlturaSueloFija (altura_suelo_fija.h), "
                    "escritas por\n"
                    " * ruvek-terreno fijo en el orden de aABCD: dos triangulos por celda, fila a "
                    "fila desde la Z\n"
                    " * mayor y en cada fila desde la X menor.\n";
    c += " * Rejilla: " + std::to_string(r.celdasX) + " x " + std::to_string(r.celdasZ) +
         " celdas de lado " + Cifra(ladoCelda) + ", origen X = " + Cifra(r.origenX / porUnidad) +
         ", Z = " + Cifra(r.origenZ / porUnidad) + ", en unidades del juego\n";
    c += " * (" + Cifra(o.unidad) + " por unidad de la malla); cada valor, por 2^" +
         std::to_string(r.fraccion) + ".\n";
    c += " * Error de altura: hasta " + Cifra(CotaDeError(ladoCelda, r.fraccion)) +
         " unidades del juego, (1 + lado / 2) / 2^" + std::to_string(r.fraccion) + ".\n";
    c += " * Tabla: " + std::to_string(t.entradas.size()) + " triangulos de 8 bytes, " +
         std::to_string(8 * t.entradas.size()) + " bytes. */\n";
    c += "#include \"" + NombreDeArchivo(cabecera) + "\"\n\n";
    c += "const RejillaFija rejillaFija = {";
    const long long campos[] = {r.origenX, r.origenZ,  r.lado,    r.celdasX, r.celdasZ, r.fraccion,
                                r.mascara, r.redondeo, r.recorte, r.inverso, r.potencia};
    for (std::size_t i = 0; i < std::size(campos); ++i)
        c += (i == 0 ? "" : ", ") + std::to_string(campos[i]);
    c += "};\n\nconst TrianguloFijo aAlturasFijas[ALTURAS_FIJAS_TRIANGULOS] = {\n";
    char linea[80];
    for (std::size_t n = 0; n < t.entradas.size(); ++n) {
        const TrianguloFijo& e = t.entradas[n];
        const char* fin = n + 1 == t.entradas.size() ? "" : ",";
        if (e.pendienteU == PENDIENTE_VERTICAL)
            std::snprintf(linea, sizeof linea, "    {PENDIENTE_VERTICAL, 0, 0}%s\n", fin);
        else
            std::snprintf(linea, sizeof linea, "    {%d, %d, %ld}%s\n", e.pendienteU, e.pendienteV,
                          long(e.altura), fin);
        c += linea;
    }
    c += "};\n";
    return c;
}

} // namespace

double CotaDeError(double ladoCelda, int fraccion) {
    return (1 + ladoCelda / 2) / std::ldexp(1.0, fraccion);
}

std::string CabeceraDe(const std::string& salida) {
    if (ExtensionEnMinusculas(salida) != ".c") return "";
    for (unsigned char c : NombreDeArchivo(salida))
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') return "";
    std::string cabecera = salida;
    cabecera.back() = cabecera.back() == 'C' ? 'H' : 'h';
    return cabecera;
}

std::string Fijo(const OpcionesFijo& o) {
    const std::string cabecera = CabeceraDe(o.salida);
    RechazarSalidaIgualAEntrada(o.salida, o.malla);
    RechazarSalidaIgualAEntrada(cabecera, o.malla);
    const Malla malla = CargarMallaOrdenada(o);
    const Tabla tabla = Construir(malla, o.fraccion, o.unidad);
    if (!tabla.fuera.empty()) Rechazar(malla, o, tabla);
    EscribirAtomico(cabecera, TextoDeCabecera(tabla, cabecera));
    EscribirAtomico(o.salida, TextoDeTabla(tabla, cabecera, o));
    const double ladoCelda = tabla.rejilla.lado / std::ldexp(1.0, o.fraccion);
    return "escrito: " + o.salida + " y " + cabecera + ": " + std::to_string(malla.marco.celdasX) +
           " x " + std::to_string(malla.marco.celdasZ) + " celdas de lado " + Cifra(ladoCelda) +
           ", " + std::to_string(tabla.entradas.size()) + " triángulos en " +
           std::to_string(8 * tabla.entradas.size()) +
           " bytes (aABCD: " + std::to_string(16 * tabla.entradas.size()) +
           "), error de altura hasta " + Cifra(CotaDeError(ladoCelda, o.fraccion)) +
           " unidades del juego\n";
}
