// The compact table: the mesh's triangles gathered into a lattice of heights, each stored from a
// base in 16 bits (32 where the relief needs them) in the finest step the range allows, every
// value held against its limit, written as C for the consumer or as a block of bytes.
#include "fijo/compacto.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "comun/error.h"
#include "comun/escritura.h"
#include "comun/malla_de_ruvek.h"
#include "comun/reticula.h"
#include "fijo/compartido.h"

namespace {

constexpr double kDosALa31 = 2147483648.0;
// Neighbouring points less than this many exact steps apart, so that their rounded values differ
// by at most 65535, which the consumer's products of a rise by a share of the side hold.
constexpr double kPasosDeUnaPierna = 65535;
constexpr int kEscalonMaximo = 14;
// A vertex may lie this far from the table's grid, in units of 2^-fraccion, as in fijo.
constexpr double kToleranciaDeLaRejilla = 1.0 / 16;
// The consumer's shares of the side: the coarse one in units of 2^-15 of it, what it leaves in
// units of 2^-12 of that.
constexpr int kBitsDeLaParte = 15, kBitsDelResto = 12;

const char* const kPorTriangulos =
    ": la tabla compacta guarda una altura por punto de una rejilla y esta malla no lo es; la "
    "tabla por triángulos (ruvek-terreno fijo sin --compacto) guarda mallas así donde ruvek las "
    "ordena bien (ruvek-terreno revisar lo dice)";

[[noreturn]] void NoEsRejilla(const std::string& que) {
    throw ErrorTerreno(que + kPorTriangulos);
}

std::string DeVertices(const TrianguloCargado& t) {
    return "el triángulo de los vértices " + std::to_string(t.indices[0]) + ", " +
           std::to_string(t.indices[1]) + " y " + std::to_string(t.indices[2]);
}

std::string ColumnaYFila(int columna, int fila) {
    return "(columna " + std::to_string(columna) + ", fila " + std::to_string(fila) + ")";
}

std::string LaCelda(int fila, int columna) {
    return "la celda de la fila " + std::to_string(fila) + ", columna " + std::to_string(columna);
}

// The four triangles a cell can hold: the halves of the grid order's diagonal, toward (x0, z0)
// and toward (x0 + l, z0 - l), and those of the other one, toward (x0 + l, z0) and toward
// (x0, z0 - l).
enum Media { kPrimera, kSegunda, kHaciaX, kHaciaZ };

Media MediaDe(const Esquina (&e)[3], Mitad mitad, const Esquina& celda) {
    if (mitad == Mitad::primera) return kPrimera;
    if (mitad == Mitad::segunda) return kSegunda;
    const bool haciaX = std::find(e, e + 3, Esquina{celda.i + 1, celda.k}) != e + 3;
    return haciaX ? kHaciaX : kHaciaZ;
}

// Which diagonal each cell of the halves found takes; a cell without both halves of one is
// refused: with a triangle missing, a hole, or with triangles of both.
std::vector<bool> Diagonales(const std::vector<std::array<bool, 4>>& medias, const Marco& m) {
    std::vector<bool> otra(medias.size(), false);
    for (std::size_t c = 0; c < medias.size(); ++c) {
        const std::array<bool, 4>& h = medias[c];
        const bool propia = h[kPrimera] || h[kSegunda], ajena = h[kHaciaX] || h[kHaciaZ];
        otra[c] = ajena;
        if (h[kPrimera] && h[kSegunda] && !ajena) continue;
        if (h[kHaciaX] && h[kHaciaZ] && !propia) continue;
        const int fila = int(c / std::size_t(m.celdasX)), columna = int(c % std::size_t(m.celdasX));
        if (propia && ajena)
            NoEsRejilla(LaCelda(fila, columna) + " tiene triángulos de sus dos diagonales");
        throw ErrorTerreno("hay un hueco: " + LaCelda(fila, columna) + ", de (" +
                           Cifra(m.X(columna)) + ", " + Cifra(m.Z(fila)) + ") a (" +
                           Cifra(m.X(columna + 1)) + ", " + Cifra(m.Z(fila + 1)) +
                           "), no tiene sus dos triángulos");
    }
    if (std::find(otra.begin(), otra.end(), true) == otra.end()) otra.clear();
    return otra;
}

// The table at one choice of fraction bits and units, or the first value that does not fit.
struct Intento {
    TablaCompacta tabla;
    std::string fuera;         // why the table cannot be, or empty
    std::string limite;        // the limit of the value out of its type, as the refusal says it
    bool rejillaFuera = false; // the lattice misses the table's grid
};

// The points whose places must fall on the table's grid: the mesh's vertices, or the frame's
// corners where the lattice comes without them.
std::vector<AlturasDeRejilla::Vertice> PuntosQueMirar(const AlturasDeRejilla& r) {
    if (!r.vertices.empty()) return r.vertices;
    const std::size_t columnas = std::size_t(r.celdasX) + 1;
    std::vector<AlturasDeRejilla::Vertice> esquinas;
    for (int k : {0, r.celdasZ})
        for (int i : {0, r.celdasX}) {
            const std::size_t p = std::size_t(k) * columnas + std::size_t(i);
            esquinas.push_back({p, float(r.origenX + i * r.ladoDeCelda), float(r.alturas[p]),
                                float(r.origenZ - k * r.ladoDeCelda)});
        }
    return esquinas;
}

// The grid in units of 2^-fraccion (escala of them a mesh unit): origin and side rounded, the
// far corners within 32 bits, the side below 2^30, and every point on it.
bool Rejilla(const AlturasDeRejilla& r, double escala, Intento& t) {
    CabeceraCompacta& c = t.tabla.cabecera;
    const double origenX = std::nearbyint(r.origenX * escala);
    const double origenZ = std::nearbyint(r.origenZ * escala);
    const double lado = std::nearbyint(r.ladoDeCelda * escala);
    const double porUnidad = std::ldexp(1.0, c.fraccion);
    if (!(lado >= 1)) {
        t.fuera = "el lado de celda es menor que 2^-" + std::to_string(c.fraccion) +
                  " unidades del juego";
        t.rejillaFuera = true;
        return false;
    }
    if (const auto fuera =
            RejillaFueraDe32Bits(origenX, origenZ, lado, r.celdasX, r.celdasZ, porUnidad)) {
        t.fuera = fuera->fuera;
        t.limite = fuera->limite;
        return false;
    }
    // The consumer's remainders of a share of the side stay below 3 sides, within 32 bits.
    if (!(lado < kDosALa31 / 2)) {
        const auto [valor, tope] = CifrasDistintas(lado / porUnidad, kDosALa31 / 2 / porUnidad);
        t.fuera = "el lado de celda es " + valor + " unidades del juego";
        t.limite = "ha de quedar por debajo de " + tope;
        return false;
    }
    const std::size_t columnas = std::size_t(r.celdasX) + 1;
    for (const AlturasDeRejilla::Vertice& v : PuntosQueMirar(r)) {
        const int i = int(v.punto % columnas), k = int(v.punto / columnas);
        const double dx = v.x * escala - (origenX + i * lado);
        const double dz = v.z * escala - (origenZ - k * lado);
        if (!(std::fabs(dx) <= kToleranciaDeLaRejilla && std::fabs(dz) <= kToleranciaDeLaRejilla)) {
            t.fuera = "el punto " + ColumnaYFila(i, k) + ", " + Coordenadas(v.x, v.y, v.z) +
                      ", no cae en la rejilla de la tabla (origen y lado múltiplos de 2^-" +
                      std::to_string(c.fraccion) + " unidades del juego)";
            t.rejillaFuera = true;
            return false;
        }
    }
    c.origenX = EnteroCompacto(origenX);
    c.origenZ = EnteroCompacto(origenZ);
    c.lado = EnteroCompacto(lado);
    c.celdasX = r.celdasX;
    c.celdasZ = r.celdasZ;
    const uint64_t l = uint64_t(lado);
    const Reciproco celda = ReciprocoDe(uint64_t(std::max(r.celdasX, r.celdasZ)) * l, l, 0);
    const Reciproco parte = ReciprocoDe(l, l, kBitsDeLaParte);
    const Reciproco resto = ReciprocoDe(3 * l - 1, l, kBitsDelResto);
    c.recorte = celda.recorte, c.inverso = celda.inverso, c.potencia = celda.potencia;
    c.recorteParte = parte.recorte, c.inversoParte = parte.inverso;
    c.potenciaParte = parte.potencia;
    c.recorteResto = resto.recorte, c.inversoResto = resto.inverso;
    c.potenciaResto = resto.potencia;
    return true;
}

// The largest step whose bound stays within the per-triangle table's for cells of lado world
// units: 2^escalon (1 + 2^-8) <= 1 + lado.
int EscalonMaximo(double lado) {
    int escalon = 0;
    while (escalon < kEscalonMaximo && std::ldexp(1 + 1.0 / 256, escalon + 1) <= 1 + lado)
        ++escalon;
    return escalon;
}

// The largest rise between neighbouring points along X or Z, and the two points.
struct Subida {
    double valor = 0;
    std::size_t desde = 0, hasta = 0;
};

Subida MayorSubida(const std::vector<double>& h, int celdasX, int celdasZ) {
    const std::size_t columnas = std::size_t(celdasX) + 1;
    Subida mayor;
    for (std::size_t p = 0; p < h.size(); ++p) {
        const std::size_t i = p % columnas, k = p / columnas;
        for (const std::size_t q :
             {i < std::size_t(celdasX) ? p + 1 : p, k < std::size_t(celdasZ) ? p + columnas : p}) {
            const double d = std::fabs(h[q] - h[p]);
            if (d > mayor.valor) mayor = {d, p, q};
        }
    }
    return mayor;
}

// The stored values in steps of 2^escalon from base: whether 16 bits hold them all.
bool EnDieciseisBits(const std::vector<double>& h, double base, int escalon) {
    for (double altura : h)
        if (!(std::nearbyint((altura - base) / std::ldexp(1.0, escalon)) <= 65535)) return false;
    return true;
}

// The sides of blocks of heights tried, as powers of two: 16 cells, whose blocks are 584 bytes
// for 256 cells (1.14 bytes a triangle), and 8, 168 bytes for 64 (1.31), for reliefs too steep for
// 16; both keep the largest grid within 1.5 bytes a triangle with its last, partial blocks,
// where blocks of 4 (1.75 a triangle) would not, and blocks of 32 would save little (1.07).
constexpr int kPotenciasDeBloque[] = {4, 3};

// The blocks' layout: each block's points of 16 bits from a base of its own.
struct Bloques {
    int potencia = 0, escalon = 0;
    std::size_t bloquesX = 0, bloquesZ = 0, bytes = 0; // bytes: all the blocks'
};

std::size_t BytesDeBloque(int potencia) {
    const std::size_t puntos = (std::size_t(1) << potencia) + 1;
    return (4 + 2 * puntos * puntos + 3) / 4 * 4;
}

// A block's lattice points: columns and rows from j * B and m * B to the next block's first or
// the grid's last.
struct Tramo {
    std::size_t desde, hasta;
};

Tramo TramoDe(std::size_t bloque, int potencia, int celdas) {
    const std::size_t lado = std::size_t(1) << potencia;
    return {bloque * lado, std::min((bloque + 1) * lado, std::size_t(celdas))};
}

// Each height as a whole number of steps of 2^escalon: a block's base is its lowest one, so a
// point two blocks share has the same height in both, bit for bit.
std::vector<double> EnPasos(const std::vector<double>& h, int escalon) {
    std::vector<double> pasos;
    for (double altura : h) pasos.push_back(std::nearbyint(altura / std::ldexp(1.0, escalon)));
    return pasos;
}

// The lowest step of each block, row by row; empty where some block's relief passes 65535 steps.
std::vector<double> BasesDeBloques(const std::vector<double>& pasos, int celdasX, int celdasZ,
                                   const Bloques& b) {
    const std::size_t columnas = std::size_t(celdasX) + 1;
    std::vector<double> bases;
    for (std::size_t m = 0; m < b.bloquesZ; ++m)
        for (std::size_t j = 0; j < b.bloquesX; ++j) {
            const Tramo filas = TramoDe(m, b.potencia, celdasZ);
            const Tramo cols = TramoDe(j, b.potencia, celdasX);
            double menor = pasos[filas.desde * columnas + cols.desde], mayor = menor;
            for (std::size_t k = filas.desde; k <= filas.hasta; ++k)
                for (std::size_t i = cols.desde; i <= cols.hasta; ++i) {
                    const double p = pasos[k * columnas + i];
                    if (!(p >= menor)) menor = p; // a NaN refuses the block
                    if (!(p <= mayor)) mayor = p;
                }
            if (!(mayor - menor <= 65535)) return {};
            bases.push_back(menor);
        }
    return bases;
}

// The blocks of the fewest bytes, each in the finest step from escalon to escalonMaximo that
// holds every block's relief in 16 bits, and only where they take fewer bytes than 32-bit heights;
// none (potencia 0) otherwise.
Bloques ElegirBloques(const std::vector<double>& h, int celdasX, int celdasZ, int escalon,
                      int escalonMaximo) {
    Bloques mejor;
    std::size_t tope = 4 * h.size();
    for (const int potencia : kPotenciasDeBloque) {
        const std::size_t lado = std::size_t(1) << potencia;
        Bloques b;
        b.potencia = potencia;
        b.bloquesX = (std::size_t(celdasX) + lado - 1) / lado;
        b.bloquesZ = (std::size_t(celdasZ) + lado - 1) / lado;
        b.bytes = b.bloquesX * b.bloquesZ * BytesDeBloque(potencia);
        if (b.bytes >= tope) continue;
        for (int e = escalon; e <= escalonMaximo; ++e)
            if (!BasesDeBloques(EnPasos(h, e), celdasX, celdasZ, b).empty()) {
                b.escalon = e;
                mejor = b;
                tope = b.bytes;
                break;
            }
    }
    return mejor;
}

// The heights stored: the step (the finest that holds the legs' rises, and the relief in 16 bits
// where a step within the bound does, or each block's), each height's magnitude and the relief
// within 32 bits.
bool Alturas(const AlturasDeRejilla& r, double escala, Intento& t) {
    CabeceraCompacta& c = t.tabla.cabecera;
    const std::size_t columnas = std::size_t(r.celdasX) + 1;
    const double porUnidad = std::ldexp(1.0, c.fraccion);
    std::vector<double> h;
    for (double altura : r.alturas) h.push_back(altura * escala);
    const int escalonMaximo = EscalonMaximo(c.lado / porUnidad);
    const Subida subida = MayorSubida(h, r.celdasX, r.celdasZ);
    int escalon = 0;
    while (escalon <= escalonMaximo && !(subida.valor < std::ldexp(kPasosDeUnaPierna, escalon)))
        ++escalon;
    if (escalon > escalonMaximo) {
        const auto [valor, tope] = CifrasDistintas(
            subida.valor / porUnidad, std::ldexp(kPasosDeUnaPierna, escalonMaximo) / porUnidad);
        t.fuera = "la subida entre los puntos " +
                  ColumnaYFila(int(subida.desde % columnas), int(subida.desde / columnas)) + " y " +
                  ColumnaYFila(int(subida.hasta % columnas), int(subida.hasta / columnas)) +
                  " es " + valor + " unidades del juego";
        t.limite = PorDebajoDe(tope) + " (65535 pasos de 2^" + std::to_string(escalonMaximo) +
                   " unidades de la tabla, el mayor paso que deja el error dentro del de la "
                   "tabla por triángulos)";
        return false;
    }
    const auto [menor, mayor] = std::minmax_element(h.begin(), h.end());
    const double base = std::nearbyint(*menor);
    int bits = 32;
    for (int e = escalon; e <= escalonMaximo && bits == 32; ++e)
        if (EnDieciseisBits(h, base, e)) bits = 16, escalon = e;
    const Bloques bloques =
        bits == 32 ? ElegirBloques(h, r.celdasX, r.celdasZ, escalon, escalonMaximo) : Bloques{};
    if (bloques.potencia != 0) bits = 16, escalon = bloques.escalon;
    // Every height, and what the consumer adds to it, within 32 bits; the worst one said.
    const double margen = std::ldexp(2.0, escalon);
    const auto alta = std::max_element(h.begin(), h.end(), [](double a, double b) {
        return std::isnan(b) || (!std::isnan(a) && std::fabs(a) < std::fabs(b));
    });
    if (!(std::fabs(*alta) < kDosALa31 - margen)) {
        const std::size_t p = std::size_t(alta - h.begin());
        const auto [valor, tope] =
            CifrasDistintas(*alta / porUnidad, (kDosALa31 - margen) / porUnidad);
        t.fuera = "la altura del punto " + ColumnaYFila(int(p % columnas), int(p / columnas)) +
                  " es " + valor + " unidades del juego";
        t.limite = PorDebajoDe(tope);
        return false;
    }
    const double paso = std::ldexp(1.0, escalon);
    if (!(*mayor - *menor < kDosALa31 - paso)) {
        const auto [valor, tope] =
            CifrasDistintas((*mayor - *menor) / porUnidad, (kDosALa31 - paso) / porUnidad);
        t.fuera = "el relieve, de la altura menor a la mayor, es " + valor + " unidades del juego";
        t.limite = "ha de quedar por debajo de " + tope;
        return false;
    }
    c.escalon = escalon;
    c.bitsDeAltura = bits;
    if (bloques.potencia == 0) {
        c.base = EnteroCompacto(base);
        for (double altura : h)
            t.tabla.valores.push_back(uint32_t(std::nearbyint((altura - base) / paso)));
        return true;
    }
    c.base = 0;
    c.potenciaDeBloque = bloques.potencia;
    c.bloquesX = EnteroCompacto(bloques.bloquesX);
    c.bytesDeBloque = EnteroCompacto(BytesDeBloque(bloques.potencia));
    const std::vector<double> pasos = EnPasos(h, escalon);
    const std::vector<double> bases = BasesDeBloques(pasos, r.celdasX, r.celdasZ, bloques);
    const std::size_t lado = std::size_t(1) << bloques.potencia;
    for (std::size_t m = 0; m < bloques.bloquesZ; ++m)
        for (std::size_t j = 0; j < bloques.bloquesX; ++j) {
            const double desde = bases[m * bloques.bloquesX + j];
            t.tabla.bases.push_back(EnteroCompacto(desde * paso));
            // The points past the grid, in the last blocks, are 0.
            for (std::size_t k = m * lado; k <= (m + 1) * lado; ++k)
                for (std::size_t i = j * lado; i <= (j + 1) * lado; ++i)
                    t.tabla.valores.push_back(k <= std::size_t(r.celdasZ) &&
                                                      i <= std::size_t(r.celdasX)
                                                  ? uint32_t(pasos[k * columnas + i] - desde)
                                                  : 0);
        }
    return true;
}

// Where the parts go in the block: the heights after the header, the cells' bits after them,
// the whole a multiple of 4 bytes, as the C structure of the table pads it.
void Disponer(const AlturasDeRejilla& r, TablaCompacta& t) {
    CabeceraCompacta& c = t.cabecera;
    c.magia = MAGIA_COMPACTA;
    c.version = VERSION_COMPACTA;
    c.alturas = CABECERA_COMPACTA_BYTES;
    std::size_t fin =
        CABECERA_COMPACTA_BYTES + (c.potenciaDeBloque != 0
                                       ? t.bases.size() * std::size_t(c.bytesDeBloque)
                                       : t.valores.size() * std::size_t(c.bitsDeAltura / 8));
    c.diagonales = 0;
    if (!r.otraDiagonal.empty()) {
        c.diagonales = EnteroCompacto(fin);
        t.diagonales.assign((r.otraDiagonal.size() + 7) / 8, 0);
        for (std::size_t n = 0; n < r.otraDiagonal.size(); ++n)
            if (r.otraDiagonal[n]) t.diagonales[n / 8] |= uint8_t(1u << (n % 8));
        fin += t.diagonales.size();
    }
    c.bytes = EnteroCompacto((fin + 3) / 4 * 4);
}

Intento Construir(const AlturasDeRejilla& r, int fraccion, double unidad) {
    Intento t;
    const double escala = std::ldexp(unidad, fraccion);
    t.tabla.cabecera.fraccion = fraccion;
    if (Rejilla(r, escala, t) && Alturas(r, escala, t)) Disponer(r, t.tabla);
    return t;
}

// The --fraccion below the one given, and the --unidad of a power of two below the one given,
// with which the whole table fits; empty where none does.
std::string FraccionQueCabe(const AlturasDeRejilla& r, int fraccion, double unidad) {
    for (int f = fraccion - 1; f >= 0; --f)
        if (Construir(r, f, unidad).fuera.empty()) return "--fraccion " + std::to_string(f);
    return "";
}

std::string UnidadQueCabe(const AlturasDeRejilla& r, int fraccion, double unidad) {
    for (int p = 1; p <= 40; ++p) {
        // The value as printed, so that the one proposed is the one that was tried.
        const std::string texto = Cifra(std::ldexp(unidad, -p));
        if (Construir(r, fraccion, std::strtod(texto.c_str(), nullptr)).fuera.empty())
            return "--unidad " + texto;
    }
    return "";
}

[[noreturn]] void Rechazar(const AlturasDeRejilla& r, int fraccion, double unidad,
                           const Intento& t) {
    if (t.rejillaFuera)
        throw ErrorTerreno(t.fuera + ": una malla de lado de celda entero (ruvek-terreno importar "
                                     "--lado) cae en ella");
    const std::string cambiaUnidad = UnidadQueCabe(r, fraccion, unidad);
    const std::string cambiaFraccion = FraccionQueCabe(r, fraccion, unidad);
    std::string propuesta = cambiaUnidad;
    if (!cambiaUnidad.empty() && !cambiaFraccion.empty()) propuesta += " o ";
    propuesta += cambiaFraccion;
    throw ErrorTerreno(
        t.fuera + " y con --fraccion " + std::to_string(fraccion) + " " + t.limite + ": " +
        (propuesta.empty()                                ? "ni --unidad ni --fraccion la admiten"
         : cambiaUnidad.empty() || cambiaFraccion.empty() ? propuesta + " la admite"
                                                          : propuesta + " la admiten"));
}

// Values of a C initializer, so many a line, each line indented as the table's parts are.
std::string Lista(const std::vector<std::string>& valores, std::size_t porLinea) {
    std::string texto = "    {";
    for (std::size_t n = 0; n < valores.size(); ++n) {
        if (n > 0) texto += n % porLinea == 0 ? ",\n     " : ", ";
        texto += valores[n];
    }
    return texto + "}";
}

template <typename Entero> std::vector<std::string> Textos(const std::vector<Entero>& valores) {
    std::vector<std::string> textos;
    for (const Entero v : valores) textos.push_back(std::to_string(v));
    return textos;
}

// The lattice's points, whatever the layout.
long long Puntos(const CabeceraCompacta& c) {
    return (long long)(c.celdasX + 1) * (long long)(c.celdasZ + 1);
}

// The blocks' macros, defined only in their layout, but taken back after any table.
const char* const kMacrosDeBloques[] = {"BLOQUES", "PUNTOS_DE_BLOQUE"};

// The constants the header defines, each ALTURAS_COMPACTAS_ and its name.
std::vector<std::pair<const char*, long long>> Constantes(const TablaCompacta& t) {
    const CabeceraCompacta& c = t.cabecera;
    std::vector<std::pair<const char*, long long>> constantes = {
        {"PUNTOS", Puntos(c)},    {"CELDAS_X", c.celdasX}, {"CELDAS_Z", c.celdasZ},
        {"LADO", c.lado},         {"ORIGEN_X", c.origenX}, {"ORIGEN_Z", c.origenZ},
        {"FRACCION", c.fraccion}, {"BYTES", c.bytes}};
    if (c.potenciaDeBloque != 0) {
        const long long lado = (1LL << c.potenciaDeBloque) + 1;
        constantes.push_back({kMacrosDeBloques[0], (long long)t.bases.size()});
        constantes.push_back({kMacrosDeBloques[1], lado * lado});
    }
    return constantes;
}

std::string TextoDeCabecera(const TablaCompacta& t, const std::string& cabecera) {
    const CabeceraCompacta& c = t.cabecera;
    const std::string guarda = GuardaDeCabecera("ALTURAS_COMPACTAS_", cabecera);
    std::string h = "/* La tabla compacta de alturas que escribe ruvek-terreno fijo --compacto, en "
                    "un bloque: su\n * cabecera, sus alturas y, si alguna celda va por la otra "
                    "diagonal, sus bits. */\n";
    h += "#ifndef " + guarda + "\n#define " + guarda +
         "\n\n#include \"altura_suelo_compacta.h\"\n\n";
    for (const auto& [nombre, valor] : Constantes(t))
        h += std::string("#define ALTURAS_COMPACTAS_") + nombre + " " + ValorDeMacro(valor) + "\n";
    h += "\n#ifdef __cplusplus\nextern \"C\" {\n#endif\nstruct AlturasCompactas {\n"
         "    CabeceraCompacta cabecera;\n";
    if (c.potenciaDeBloque != 0)
        h += "    struct {\n        EnteroCompacto base;\n"
             "        unsigned short alturas[ALTURAS_COMPACTAS_PUNTOS_DE_BLOQUE];\n"
             "    } bloques[ALTURAS_COMPACTAS_BLOQUES];\n";
    else
        h += std::string(c.bitsDeAltura == 16 ? "    unsigned short" : "    EnteroCompacto") +
             " alturas[ALTURAS_COMPACTAS_PUNTOS];\n";
    if (!t.diagonales.empty())
        h += "    unsigned char diagonales[" + std::to_string(t.diagonales.size()) + "];\n";
    h += "};\nextern const struct AlturasCompactas alturasCompactas;\n"
         "#ifdef __cplusplus\n}\n#endif\n\n#endif\n";
    return h;
}

// The blocks as the summary and the table's comment state them, or nothing.
std::string EnBloques(const TablaCompacta& t, const std::string& mas) {
    const CabeceraCompacta& c = t.cabecera;
    if (c.potenciaDeBloque == 0) return "";
    const std::string lado = std::to_string(1 << c.potenciaDeBloque);
    return " en " + std::to_string(t.bases.size()) + " bloques de " + lado + " x " + lado +
           " celdas" + mas;
}

std::string TextoDeTabla(const TablaCompacta& t, const std::string& cabecera,
                         const OpcionesFijo& o) {
    const CabeceraCompacta& c = t.cabecera;
    const double porUnidad = std::ldexp(1.0, c.fraccion), lado = c.lado / porUnidad;
    std::string s = "/* Alturas del suelo en enteros, una por punto de la rejilla, para "
                    "AlturaSueloCompacta\n"
                    " * (altura_suelo_compacta.h), escritas por ruvek-terreno fijo --compacto: "
                    "fila a fila desde la Z\n"
                    " * mayor y en cada fila desde la X menor, base + valor * 2^escalon.\n";
    s += " * Rejilla: " + std::to_string(c.celdasX) + " x " + std::to_string(c.celdasZ) +
         " celdas de lado " + Cifra(lado) + ", origen X = " + Cifra(c.origenX / porUnidad) +
         ", Z = " + Cifra(c.origenZ / porUnidad) + ", en unidades del juego\n";
    s += " * (" + Cifra(o.unidad) + " por unidad de la malla); cada valor, por 2^" +
         std::to_string(c.fraccion) + ".\n";
    s += " * Alturas: base + valor * 2^" + std::to_string(c.escalon) + ", valores de " +
         std::to_string(c.bitsDeAltura) + " bits" + EnBloques(t, ", cada bloque con su base") +
         (t.diagonales.empty() ? "" : "; bits de las celdas de la otra diagonal") + ".\n";
    s += " * Error de altura: hasta " + Cifra(CotaCompacta(c.escalon, c.fraccion)) +
         " unidades del juego, (1 + 2^" + std::to_string(c.escalon) + " + 2^" +
         std::to_string(c.escalon - 8) + ") / 2^" + std::to_string(c.fraccion + 1) + ".\n";
    s += " * Tabla: " + std::to_string(c.bytes) + " bytes. */\n";
    s += "#include \"" + NombreDeArchivo(cabecera) + "\"\n\n";
    s += "/* Un compilador que dispusiera la tabla de otro modo se detiene aqui. */\n"
         "typedef char TamanoDeAlturasCompactas\n"
         "    [sizeof(struct AlturasCompactas) == ALTURAS_COMPACTAS_BYTES ? 1 : -1];\n\n";
    s += "/* magia, version, bytes, alturas, diagonales, bitsDeAltura, celdasX, celdasZ, origenX, "
         "origenZ,\n * lado, fraccion, base, escalon, los inversos de la celda, la parte y el "
         "resto, y de los bloques\n * de alturas la potencia de dos de su lado, los que van en X "
         "y los bytes de cada uno. */\n";
    s += "const struct AlturasCompactas alturasCompactas = {\n";
    const std::vector<EnteroCompacto> campos = {
        c.bytes,         c.alturas,          c.diagonales,    c.bitsDeAltura, c.celdasX,
        c.celdasZ,       c.origenX,          c.origenZ,       c.lado,         c.fraccion,
        c.base,          c.escalon,          c.recorte,       c.inverso,      c.potencia,
        c.recorteParte,  c.inversoParte,     c.potenciaParte, c.recorteResto, c.inversoResto,
        c.potenciaResto, c.potenciaDeBloque, c.bloquesX,      c.bytesDeBloque};
    std::vector<std::string> textos = {"MAGIA_COMPACTA", "VERSION_COMPACTA"};
    for (const std::string& campo : Textos(campos)) textos.push_back(campo);
    s += Lista(textos, 12) + ",\n";
    if (c.potenciaDeBloque == 0) {
        s += Lista(Textos(t.valores), 12);
    } else {
        // Each block its base and its values, "{base,\n {values}}", the values indented once more.
        const std::size_t puntos = t.valores.size() / t.bases.size();
        std::vector<std::string> bloques;
        for (std::size_t b = 0; b < t.bases.size(); ++b) {
            const auto desde = t.valores.begin() + std::ptrdiff_t(b * puntos);
            std::string lista =
                Lista(Textos(std::vector<uint32_t>(desde, desde + std::ptrdiff_t(puntos))), 12);
            std::string sangrada;
            for (char letra : lista) {
                sangrada += letra;
                if (letra == '\n') sangrada += "  ";
            }
            bloques.push_back("{" + std::to_string(t.bases[b]) + ",\n  " + sangrada + "}");
        }
        s += Lista(bloques, 1);
    }
    if (!t.diagonales.empty()) s += ",\n" + Lista(Textos(t.diagonales), 16);
    s += "\n};\n";
    return s;
}

// A value's bytes, the lowest first.
void Bytes(std::string& bloque, uint32_t valor, int cuantos) {
    for (int b = 0; b < cuantos; ++b) bloque += char((valor >> (8 * b)) & 0xff);
}

} // namespace

std::vector<std::string> MacrosDeLaCabecera() {
    std::vector<std::string> macros;
    for (const auto& [nombre, valor] : Constantes(TablaCompacta{}))
        macros.push_back(std::string("ALTURAS_COMPACTAS_") + nombre);
    for (const char* nombre : kMacrosDeBloques)
        macros.push_back(std::string("ALTURAS_COMPACTAS_") + nombre);
    return macros;
}

double CotaCompacta(int escalon, int fraccion) {
    return (1 + std::ldexp(1.0, escalon) + std::ldexp(1.0, escalon - 8)) /
           std::ldexp(1.0, fraccion + 1);
}

AlturasDeRejilla RejillaDeLaMalla(const std::string& malla) {
    const MallaCargada carga = CargarComoRuvek(malla, std::nullopt);
    if (!carga.Cargada()) throw ErrorTerreno(PorQueSeDetiene(carga)->mensaje);
    const Marco m = MarcoDe(carga.triangulos);
    AlturasDeRejilla r;
    r.celdasX = m.celdasX;
    r.celdasZ = m.celdasZ;
    r.origenX = m.origenX;
    r.origenZ = m.origenZ;
    r.ladoDeCelda = m.ladoCelda;
    const std::size_t columnas = std::size_t(m.celdasX) + 1;
    r.alturas.assign(columnas * (std::size_t(m.celdasZ) + 1),
                     std::numeric_limits<double>::quiet_NaN());
    std::vector<bool> dada(r.alturas.size(), false);
    std::vector<std::array<bool, 4>> medias(std::size_t(m.celdasX) * std::size_t(m.celdasZ));
    for (const TrianguloCargado& t : carga.triangulos) {
        Esquina e[3];
        for (int v = 0; v < 3; ++v)
            if (!m.PuntoDe(t.esquinas[v][0], t.esquinas[v][2], &e[v].i, &e[v].k))
                NoEsRejilla("el vértice " +
                            Coordenadas(t.esquinas[v][0], t.esquinas[v][1], t.esquinas[v][2]) +
                            " de " + DeVertices(t) + " está fuera de la rejilla de celdas de " +
                            Cifra(r.ladoDeCelda));
        Esquina celda{};
        const Mitad mitad = MitadDe(e, &celda);
        if (mitad == Mitad::ninguna)
            NoEsRejilla(DeVertices(t) + " no es media celda de la rejilla");
        bool& media = medias[std::size_t(celda.k) * std::size_t(m.celdasX) + std::size_t(celda.i)]
                            [MediaDe(e, mitad, celda)];
        if (media)
            NoEsRejilla(LaCelda(celda.k, celda.i) + " tiene dos triángulos en la misma mitad");
        media = true;
        for (int v = 0; v < 3; ++v) {
            const std::size_t p = std::size_t(e[v].k) * columnas + std::size_t(e[v].i);
            const float y = t.esquinas[v][1];
            if (dada[p] && !(r.alturas[p] == y))
                NoEsRejilla("dos alturas, " + Cifra(r.alturas[p]) + " y " + Cifra(y) +
                            ", en el punto " + ColumnaYFila(e[v].i, e[v].k) +
                            " en X = " + Cifra(m.X(e[v].i)) + ", Z = " + Cifra(m.Z(e[v].k)));
            dada[p] = true;
            r.alturas[p] = y;
            r.vertices.push_back({p, t.esquinas[v][0], y, t.esquinas[v][2]});
        }
    }
    r.otraDiagonal = Diagonales(medias, m);
    return r;
}

TablaCompacta TablaCompactaDe(const AlturasDeRejilla& rejilla, int fraccion, double unidad) {
    const Intento t = Construir(rejilla, fraccion, unidad);
    if (!t.fuera.empty()) Rechazar(rejilla, fraccion, unidad, t);
    return t.tabla;
}

std::string BloqueDeLaTabla(const TablaCompacta& tabla) {
    const CabeceraCompacta& c = tabla.cabecera;
    std::string bloque;
    for (EnteroCompacto campo :
         {c.magia,        c.version,      c.bytes,         c.alturas,          c.diagonales,
          c.bitsDeAltura, c.celdasX,      c.celdasZ,       c.origenX,          c.origenZ,
          c.lado,         c.fraccion,     c.base,          c.escalon,          c.recorte,
          c.inverso,      c.potencia,     c.recorteParte,  c.inversoParte,     c.potenciaParte,
          c.recorteResto, c.inversoResto, c.potenciaResto, c.potenciaDeBloque, c.bloquesX,
          c.bytesDeBloque})
        Bytes(bloque, uint32_t(campo), 4);
    if (c.potenciaDeBloque == 0) {
        for (uint32_t v : tabla.valores) Bytes(bloque, v, c.bitsDeAltura / 8);
    } else {
        // Each block its base, its values and the padding to its bytes.
        const std::size_t puntos = tabla.valores.size() / tabla.bases.size();
        for (std::size_t b = 0; b < tabla.bases.size(); ++b) {
            const std::size_t inicio = bloque.size();
            Bytes(bloque, uint32_t(tabla.bases[b]), 4);
            for (std::size_t n = 0; n < puntos; ++n)
                Bytes(bloque, tabla.valores[b * puntos + n], 2);
            bloque.resize(inicio + std::size_t(c.bytesDeBloque), '\0');
        }
    }
    for (uint8_t b : tabla.diagonales) bloque += char(b);
    bloque.resize(std::size_t(c.bytes), '\0');
    return bloque;
}

std::string Compacto(const OpcionesFijo& o) {
    if (o.textoX)
        throw ErrorTerreno("-x no va con --compacto: la tabla compacta no sigue el recorrido de "
                           "ruvek",
                           2);
    const std::string cabecera = CabeceraDe(o.salida);
    RechazarSalidaIgualAEntrada(o.salida, o.malla);
    RechazarSalidaIgualAEntrada(cabecera, o.malla);
    if (o.bloque) {
        RechazarSalidaIgualAEntrada(*o.bloque, o.malla);
        for (const std::string& otra : {o.salida, cabecera})
            if (MismoArchivo(*o.bloque, otra))
                throw ErrorTerreno("--bloque " + *o.bloque + " es también " + otra, 2);
    }
    const TablaCompacta tabla = TablaCompactaDe(RejillaDeLaMalla(o.malla), o.fraccion, o.unidad);
    EscribirAtomico(cabecera, TextoDeCabecera(tabla, cabecera));
    EscribirAtomico(o.salida, TextoDeTabla(tabla, cabecera, o));
    if (o.bloque) EscribirAtomico(*o.bloque, BloqueDeLaTabla(tabla));
    const CabeceraCompacta& c = tabla.cabecera;
    const double lado = c.lado / std::ldexp(1.0, o.fraccion);
    const std::size_t triangulos = 2 * std::size_t(c.celdasX) * std::size_t(c.celdasZ);
    char porTriangulo[16];
    std::snprintf(porTriangulo, sizeof porTriangulo, "%.3g", double(c.bytes) / double(triangulos));
    const std::string escritos =
        o.bloque ? o.salida + ", " + cabecera + " y " + *o.bloque : o.salida + " y " + cabecera;
    return "escrito: " + escritos + ": " + std::to_string(c.celdasX) + " x " +
           std::to_string(c.celdasZ) + " celdas de lado " + Cifra(lado) + ", " +
           std::to_string(Puntos(c)) + " alturas de " + std::to_string(c.bitsDeAltura) + " bits" +
           EnBloques(tabla, ",") + " en pasos de 2^" + std::to_string(c.escalon - o.fraccion) +
           " unidades del juego, " + std::to_string(c.bytes) + " bytes (" + porTriangulo +
           " por triángulo; la tabla por triángulos: " + std::to_string(8 * triangulos) +
           "), error de altura hasta " + Cifra(CotaCompacta(c.escalon, o.fraccion)) +
           " unidades del juego\n";
}
