// The picture of vista: the map of the grid and its legend.
#include "vista/vista.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "comun/error.h"
#include "comun/escritura.h"
#include "comun/malla_texto.h"

namespace {

constexpr Color kFondo{250, 250, 247}, kTinta{25, 25, 25}, kRejilla{35, 35, 35};
constexpr Color kBlanco{255, 255, 255}, kSinAltura{128, 128, 128};
constexpr int kAltoLeyenda = 210; // at the least: more when the causes take more lines

// Green lowlands, brown slopes, pale tops.
Color Rampa(double t) {
    struct Parada {
        double t;
        double r, g, b;
    };
    static const Parada paradas[] = {
        {0.0, 34, 110, 60}, {0.35, 120, 170, 70}, {0.7, 170, 140, 90}, {1.0, 240, 238, 232}};
    t = std::clamp(t, 0.0, 1.0);
    int i = 0;
    while (i < 2 && t > paradas[i + 1].t) ++i;
    const Parada &a = paradas[i], &b = paradas[i + 1];
    double f = (t - a.t) / (b.t - a.t);
    return {uint8_t(a.r + (b.r - a.r) * f), uint8_t(a.g + (b.g - a.g) * f),
            uint8_t(a.b + (b.b - a.b) * f)};
}

// Light from the top left of the map (-X, -Z) and above.
Color Sombrear(Color c, double nx, double ny, double nz) {
    const double lx = -0.5, ly = 0.7071, lz = -0.5;
    double largo = std::sqrt(nx * nx + ny * ny + nz * nz);
    double luz = largo > 0 ? (nx * lx + ny * ly + nz * lz) / largo : ly;
    double s = std::clamp(0.35 + 0.9 * luz, 0.3, 1.15);
    auto canal = [&](uint8_t v) { return uint8_t(std::clamp(v * s, 0.0, 255.0)); };
    return {canal(c.r), canal(c.g), canal(c.b)};
}

// The map as Blender's Top view shows a Z-up scene that the import turned: +X to the right and
// -Z up the page, so lattice row 0 (the largest Z) is the bottom one.
struct Mapa {
    const Revision& r;
    Tamano t;
    double menor, mayor;

    double Px(double i) const { return t.margen + i * t.pixelesCelda; }
    double Py(double k) const { return t.margen + (r.marco.celdasZ - k) * t.pixelesCelda; }
    double Altura(int i, int k) const {
        return r.alturas[std::size_t(k) * (r.marco.celdasX + 1) + i];
    }
};

// One triangle of a cell, coloured by its mean height and shaded by its own plane.
void DibujarMitad(Lienzo& lienzo, const Mapa& m, const int (&i)[3], const int (&k)[3]) {
    double h[3], x[3], y[3];
    bool conAltura = true;
    for (int c = 0; c < 3; ++c) {
        h[c] = m.Altura(i[c], k[c]);
        conAltura = conAltura && std::isfinite(h[c]);
        x[c] = m.Px(i[c]);
        y[c] = m.Py(k[c]);
    }
    Color color = kSinAltura;
    if (conAltura) {
        double l = m.r.marco.ladoCelda;
        // World positions: X = i * l, Z = -k * l.
        double ux = (i[1] - i[0]) * l, uy = h[1] - h[0], uz = -(k[1] - k[0]) * l;
        double vx = (i[2] - i[0]) * l, vy = h[2] - h[0], vz = -(k[2] - k[0]) * l;
        double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        if (ny < 0) nx = -nx, ny = -ny, nz = -nz;
        double rango = m.mayor - m.menor;
        double media = (h[0] + h[1] + h[2]) / 3;
        color = Sombrear(Rampa(rango > 0 ? (media - m.menor) / rango : 0.5), nx, ny, nz);
    }
    lienzo.Triangulo(x, y, color);
}

// A wrong cell: a thick frame in the warning colour, so that its terrain still shows inside;
// the smallest cells are filled whole.
void Marcar(Lienzo& lienzo, const Mapa& m, int i, int k) {
    const double p = m.t.pixelesCelda, x = m.Px(i), y = m.Py(k + 1);
    if (p <= 4) {
        lienzo.Rectangulo(x, y, p, p, kColorAviso);
        return;
    }
    const double b = p >= 20 ? std::max(6.0, p / 5) : std::max(2.0, std::round(p / 4));
    lienzo.Rectangulo(x, y, p, b, kColorAviso);
    lienzo.Rectangulo(x, y + p - b, p, b, kColorAviso);
    lienzo.Rectangulo(x, y, b, p, kColorAviso);
    lienzo.Rectangulo(x + p - b, y, b, p, kColorAviso);
}

void Celdas(Lienzo& lienzo, const Mapa& m) {
    const Marco& g = m.r.marco;
    for (int k = 0; k < g.celdasZ; ++k)
        for (int i = 0; i < g.celdasX; ++i) {
            // The split the grid order needs: (i, k), (i+1, k), (i, k+1) and the other half.
            DibujarMitad(lienzo, m, {i, i + 1, i}, {k, k, k + 1});
            DibujarMitad(lienzo, m, {i + 1, i + 1, i}, {k, k + 1, k + 1});
            if (m.r.celdaMala[std::size_t(k) * g.celdasX + i]) Marcar(lienzo, m, i, k);
        }
}

void Rejilla(Lienzo& lienzo, const Mapa& m) {
    const Marco& g = m.r.marco;
    const int cada = m.t.pixelesCelda >= 10 ? 1 : 10;
    for (int i = 0; i <= g.celdasX; ++i)
        if (i % cada == 0 || i == g.celdasX)
            lienzo.Linea(m.Px(i), m.Py(0), m.Px(i), m.Py(g.celdasZ), 1, kRejilla);
    for (int k = 0; k <= g.celdasZ; ++k)
        if (k % cada == 0 || k == g.celdasZ)
            lienzo.Linea(m.Px(0), m.Py(k), m.Px(g.celdasX), m.Py(k), 1, kRejilla);
}

void TextoConSombra(Lienzo& lienzo, double x, double y, const std::string& texto, int escala) {
    lienzo.Texto(x + 1, y + 1, texto, escala, kTinta);
    lienzo.Texto(x, y, texto, escala, kBlanco);
}

void Flecha(Lienzo& lienzo, double x0, double y0, double x1, double y1) {
    const double largo = std::hypot(x1 - x0, y1 - y0), ux = (x1 - x0) / largo,
                 uy = (y1 - y0) / largo, a = 6;
    lienzo.Linea(x0, y0, x1, y1, 2, kTinta);
    lienzo.Linea(x1, y1, x1 - a * (ux + uy), y1 - a * (uy - ux), 2, kTinta);
    lienzo.Linea(x1, y1, x1 - a * (ux - uy), y1 - a * (uy + ux), 2, kTinta);
}

// The axes in the top margin, beside the map's top-left corner, where nothing else is drawn.
void Ejes(Lienzo& lienzo, const Mapa& m) {
    const double x = m.t.margen - 14, y = m.t.margen - 14;
    Flecha(lienzo, x, y, x + 44, y);
    lienzo.Texto(x + 50, y - 6, "+X", 2, kTinta);
    Flecha(lienzo, x, y, x, 3);
    lienzo.Texto(x + 12, 2, "-Z", 2, kTinta);
}

bool OrigenEnElMapa(const Marco& g) {
    return g.origenX <= 0 && g.X(g.celdasX) >= 0 && g.origenZ >= 0 && g.Z(g.celdasZ) <= 0;
}

// Where X = 0 and Z = 0 lies, when it lies on the map: a cross that shows on any colour.
void MarcarOrigen(Lienzo& lienzo, const Mapa& m) {
    const Marco& g = m.r.marco;
    if (!OrigenEnElMapa(g)) return;
    const double x = m.Px(-g.origenX / g.ladoCelda), y = m.Py(g.origenZ / g.ladoCelda), a = 10;
    lienzo.Linea(x - a, y, x + a, y, 5, kBlanco);
    lienzo.Linea(x, y - a, x, y + a, 5, kBlanco);
    lienzo.Linea(x - a, y, x + a, y, 2, kTinta);
    lienzo.Linea(x, y - a, x, y + a, 2, kTinta);
    TextoConSombra(lienzo, x + 4, y + 4, "0", 2);
}

// Small grids: each cell's first array row, written in it. Large grids: an arrow along each
// shown row, left to right, and that row's first array row in the margin.
bool Orden(Lienzo& lienzo, const Mapa& m) {
    const Marco& g = m.r.marco;
    const int p = m.t.pixelesCelda;
    int mayorFila = 0;
    for (int f : m.r.filaDeCelda) mayorFila = std::max(mayorFila, f);
    const int escala = p >= 72 ? 2 : 1;
    if (AnchoDeTexto(std::to_string(mayorFila), escala) + 6 <= p && p >= 20) {
        for (int k = 0; k < g.celdasZ; ++k)
            for (int i = 0; i < g.celdasX; ++i) {
                int fila = m.r.filaDeCelda[std::size_t(k) * g.celdasX + i];
                if (fila < 0) continue;
                std::string texto = std::to_string(fila);
                TextoConSombra(lienzo, m.Px(i + 0.5) - AnchoDeTexto(texto, escala) / 2,
                               m.Py(k + 0.5) - 3.5 * escala, texto, escala);
            }
        return true;
    }
    const int paso = std::max(1, g.celdasZ / 12);
    const double grosor = std::max(2.0, p / 3.0);
    for (int k = 0; k < g.celdasZ; k += paso) {
        // The arrow runs over the cells of the row that the walk writes.
        const int* fila = &m.r.filaDeCelda[std::size_t(k) * g.celdasX];
        int ultima = g.celdasX - 1;
        while (ultima >= 0 && fila[ultima] < 0) --ultima;
        if (ultima < 0) continue;
        double y = m.Py(k + 0.5);
        lienzo.Linea(m.Px(0.5), y, m.Px(ultima + 0.5), y, grosor, kTinta);
        const int entre = std::max(4, g.celdasX / 8);
        for (int i = entre; i <= ultima; i += entre) {
            double x = m.Px(i);
            double a = std::max(7.0, p * 1.2);
            lienzo.Linea(x, y, x - a, y - a * 0.6, grosor, kTinta);
            lienzo.Linea(x, y, x - a, y + a * 0.6, grosor, kTinta);
        }
        if (fila[0] >= 0) {
            std::string texto = std::to_string(fila[0]);
            lienzo.Texto(m.t.margen - 3 - AnchoDeTexto(texto, 1), y - 3, texto, 1, kTinta);
        }
    }
    return false;
}

std::string Corto(double v) {
    char t[32];
    std::snprintf(t, sizeof t, "%.6g", v == 0 ? 0.0 : v);
    return t;
}

struct LineaDeLeyenda {
    std::string texto;
    Color color = kTinta;
};

// texto as lines of the legend, wrapped at blanks within ancho pixels.
void Partir(std::vector<LineaDeLeyenda>& lineas, const std::string& texto, double ancho) {
    std::string linea;
    std::size_t desde = 0;
    while (desde < texto.size()) {
        std::size_t hasta = texto.find(' ', desde + 1);
        if (hasta == std::string::npos) hasta = texto.size();
        const std::string palabra = texto.substr(desde, hasta - desde);
        if (!linea.empty() && AnchoDeTexto(linea + palabra, 2) > ancho) {
            lineas.push_back({linea});
            linea = "  " + palabra.substr(1);
        } else
            linea += palabra;
        desde = hasta;
    }
    if (!linea.empty()) lineas.push_back({linea});
}

// The legend's lines of text, the causes wrapped within ancho pixels; lineaPropia, where given,
// in place of the line of ruvek's run.
std::vector<LineaDeLeyenda> LineasDeLeyenda(const Revision& r, double ancho, double menor,
                                            double mayor, const std::string& lineaPropia) {
    std::vector<LineaDeLeyenda> lineas;
    lineas.push_back(
        {"ruvek-terreno vista: " + std::filesystem::path(r.archivo).filename().string()});
    if (r.hayMarco)
        lineas.push_back({"rejilla " + std::to_string(r.marco.celdasX) + " x " +
                          std::to_string(r.marco.celdasZ) + " celdas, lado " +
                          Corto(r.marco.ladoCelda) + ", alturas " + Corto(menor) + " a " +
                          Corto(mayor)});
    if (r.hayMarco) {
        const Marco& g = r.marco;
        Partir(lineas,
               "ejes: +X a la derecha, -Z arriba (la vista superior de Blender); X de " +
                   Corto(g.origenX) + " a " + Corto(g.X(g.celdasX)) + ", Z de " +
                   Corto(g.Z(g.celdasZ)) + " a " + Corto(g.origenZ) +
                   (OrigenEnElMapa(g) ? "; la cruz 0: el origen" : ""),
               ancho);
    }
    // -x only where ruvek is given one or needs one (the line below says which).
    if (!lineaPropia.empty())
        lineas.push_back({lineaPropia});
    else
        lineas.push_back({"ruvek: " +
                          (r.filasDadas ? "-x " + std::to_string(r.filas)
                                        : "lado estimado " + std::to_string(r.filas)) +
                          ", " + std::to_string(r.celdasRecorridas) + " celdas, " +
                          std::to_string(r.filasEscritas) + " filas en aABCD[" +
                          std::to_string(r.filasDeclaradas) + "]"});
    if (r.Correcta()) {
        lineas.push_back({"veredicto: CORRECTO"});
        return lineas;
    }
    const int malas = r.CeldasMalas();
    const std::string celdas = malas == 0   ? "todas las celdas bien, el archivo no"
                               : malas == 1 ? "1 celda mal"
                                            : std::to_string(malas) + " celdas mal";
    lineas.push_back(
        {"veredicto: INCORRECTO, " + celdas + (r.ruvekDiriaOk ? " (ruvek diria creado Ok!)" : ""),
         kColorAviso});
    if (lineaPropia.empty() && r.hayMarco && r.filas != 2 * r.marco.celdasZ)
        lineas.push_back(
            {"ruvek necesita -x" + std::to_string(2 * r.marco.celdasZ) + " (2 x filas)",
             kColorAviso});
    // The causes by the names revisar gives them, so the report can be found for each.
    std::string causas = "causas (ruvek-terreno revisar):";
    for (const Hallazgo& h : r.hallazgos) {
        if (h.gravedad != Gravedad::error) continue;
        if (AnchoDeTexto(causas + " " + h.causa, 2) > ancho) {
            lineas.push_back({causas, kColorAviso});
            causas = "  ";
        }
        causas += " " + h.causa;
    }
    lineas.push_back({causas, kColorAviso});
    return lineas;
}

// Below the lines: the ramp, 16 pixels, and its numbers under it.
constexpr int kAltoLineaLeyenda = 18, kAltoRampa = 16;

int AltoDeLeyenda(std::size_t lineas) {
    return std::max(kAltoLeyenda, 10 + int(lineas) * kAltoLineaLeyenda + kAltoRampa + 40);
}

// The heights' range, over the points that have one.
std::pair<double, double> RangoDeAlturas(const Revision& r) {
    double menor = 0, mayor = 0;
    bool primera = true;
    for (double h : r.alturas)
        if (std::isfinite(h)) {
            menor = primera ? h : std::min(menor, h);
            mayor = primera ? h : std::max(mayor, h);
            primera = false;
        }
    return {menor, mayor};
}

void Leyenda(Lienzo& lienzo, const Revision& r, const Tamano& t, double menor, double mayor,
             bool numeros, const std::string& lineaPropia) {
    const auto lineas = LineasDeLeyenda(r, t.ancho - 2 * t.margen, menor, mayor, lineaPropia);
    double y = t.alto - AltoDeLeyenda(lineas.size()) + 10;
    const double x = t.margen;
    for (const LineaDeLeyenda& linea : lineas) {
        lienzo.Texto(x, y, linea.texto, 2, linea.color);
        y += kAltoLineaLeyenda;
    }
    // The ramp, the warning swatch and what the marks mean.
    const double ancho = 200, alto = kAltoRampa;
    for (int s = 0; s < 100; ++s)
        lienzo.Rectangulo(x + s * ancho / 100, y, ancho / 100 + 0.5, alto, Rampa(s / 99.0));
    lienzo.Texto(x, y + alto + 3, Corto(menor), 1, kTinta);
    std::string tope = Corto(mayor);
    lienzo.Texto(x + ancho - AnchoDeTexto(tope, 1), y + alto + 3, tope, 1, kTinta);
    lienzo.Rectangulo(x + ancho + 20, y, alto, alto, kColorAviso);
    lienzo.Texto(x + ancho + 20 + alto + 6, y + 1, "celda mal", 2, kTinta);
    lienzo.Texto(x + ancho + 170, y + 1,
                 numeros ? "numero: fila del array" : "flechas: orden del recorrido", 2, kTinta);
}

} // namespace

// A pixel a cell at the least, and the picture 2048 pixels a side at the most.
constexpr int kMayorLadoDibujado = 2048;

Tamano TamanoDeVista(const Revision& r, const std::string& lineaPropia) {
    Tamano t{560, 220 + kAltoLeyenda, 0, 44};
    if (!r.hayMarco) return t;
    const int n = std::max(r.marco.celdasX, r.marco.celdasZ);
    int p = std::clamp(1024 / n, 1, 128);
    p = std::max(p, (512 + n - 1) / n);
    p = std::min(p, std::max(1, 2048 / n));
    t.pixelesCelda = p;
    t.ancho = std::max(r.marco.celdasX * p + 2 * t.margen, 760);
    // The legend below the map takes the lines it needs, never cut.
    const auto [menor, mayor] = RangoDeAlturas(r);
    t.alto =
        r.marco.celdasZ * p + 2 * t.margen +
        AltoDeLeyenda(LineasDeLeyenda(r, t.ancho - 2 * t.margen, menor, mayor, lineaPropia).size());
    return t;
}

void DibujarVista(const Revision& r, Lienzo& lienzo, const std::string& lineaPropia) {
    Tamano t = TamanoDeVista(r, lineaPropia);
    const auto [menor, mayor] = RangoDeAlturas(r);
    bool numeros = false;
    if (r.hayMarco) {
        Mapa m{r, t, menor, mayor};
        Celdas(lienzo, m);
        Rejilla(lienzo, m);
        numeros = Orden(lienzo, m);
        Ejes(lienzo, m);
        MarcarOrigen(lienzo, m);
    } else {
        lienzo.Texto(t.margen, t.margen, "sin rejilla: revisar no halla celdas cuadradas", 2,
                     kColorAviso);
    }
    Leyenda(lienzo, r, t, menor, mayor, numeros, lineaPropia);
}

// A picture needs the cells of a lattice, at least a pixel each within the largest side.
void RechazarSinDibujo(const Revision& r) {
    if (!r.hayMarco) {
        std::string motivo = "los triángulos no forman una rejilla";
        for (const Hallazgo& h : r.hallazgos)
            if (h.gravedad == Gravedad::error) {
                motivo = h.mensaje;
                break;
            }
        throw ErrorTerreno("no se puede dibujar " + r.archivo + ": " + motivo);
    }
    const int mayor = std::max(r.marco.celdasX, r.marco.celdasZ);
    if (mayor > kMayorLadoDibujado)
        throw ErrorTerreno("no se puede dibujar " + r.archivo + ": la rejilla tiene " +
                           std::to_string(mayor) + " celdas de lado, y el dibujo llega a " +
                           std::to_string(kMayorLadoDibujado) +
                           " (ruvek-terreno revisar la revisa igual)");
}

bool Vista(const std::string& ruta, const std::string& salida,
           const std::optional<std::string>& textoX, bool svg) {
    RechazarSalidaIgualAEntrada(salida, ruta);
    Revision r = Revisar(ruta, textoX);
    RechazarSinDibujo(r);
    Tamano t = TamanoDeVista(r);
    if (svg) {
        LienzoSvg lienzo(t.ancho, t.alto, kFondo);
        DibujarVista(r, lienzo);
        EscribirAtomico(salida, lienzo.Documento());
    } else {
        LienzoPng lienzo(t.ancho, t.alto, kFondo);
        DibujarVista(r, lienzo);
        EscribirAtomico(salida, lienzo.Png());
    }
    return r.Correcta();
}
