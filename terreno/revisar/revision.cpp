// The check behind revisar: the tool's own load, ordering, lookups and walk, each grid position
// held against the lattice the mesh's triangles stand on.
#include "revisar/revision.h"

#include <algorithm>
#include <cmath>

#include "comun/capacidad.h"
#include "comun/error.h"
#include "comun/malla_de_ruvek.h"
#include "comun/malla_texto.h"
#include "comun/orden.h"
#include "revisar/alturas.h"
#include "revisar/bloques.h"

namespace {

constexpr std::size_t kPosicionesMostradas = 5;

// Where a triangle of the mesh lies on the lattice.
struct Lugar {
    int celda = -1; // -1: outside the lattice (a corner off it, or not three corners of one cell)
    Mitad mitad = Mitad::ninguna;
};

struct Estado {
    explicit Estado(Revision& revision) : r(revision) {}
    Revision& r;
    MallaCargada carga;
    std::vector<Lugar> lugares;        // per triangle
    std::vector<int> primero, segundo; // per cell: the lowest triangle of each half, or -1
    std::vector<bool> otraDiagonal;    // per cell
    std::vector<Hallazgo> causas;      // the positions of each cause, in the order first met
    std::vector<int32_t> escritos;     // the triangles whose planes the walk writes, in order
    bool cerrado = false;              // the walk reaches the cell that closes the array
};

Hallazgo& Causa(Estado& e, const std::string& causa, Gravedad g, const std::string& mensaje) {
    for (Hallazgo& h : e.causas)
        if (h.causa == causa) return h;
    Hallazgo& h = e.causas.emplace_back();
    h.causa = causa;
    h.gravedad = g;
    h.mensaje = mensaje;
    return h;
}

// celda: the lattice cell of the position, or -1 for a position on no cell; hallado: whether
// its lookup found a triangle.
void Anotar(Estado& e, const std::string& causa, const std::string& mensaje, PosicionMala p,
            int celda, bool hallado = true) {
    Hallazgo& h = Causa(e, causa, Gravedad::error, mensaje);
    if (h.posiciones.size() < kPosicionesMostradas) h.posiciones.push_back(std::move(p));
    if (celda >= 0) h.celdas.push_back(celda);
    ++h.total;
    h.sinHallar += !hallado;
}

void Suelto(Revision& r, const std::string& causa, Gravedad g, const std::string& mensaje,
            int total = 1) {
    Hallazgo h;
    h.causa = causa;
    h.gravedad = g;
    h.mensaje = mensaje;
    h.total = total;
    r.hallazgos.push_back(std::move(h));
}

std::string Centroide(int32_t x, int32_t z) {
    return "(" + std::to_string(x) + ", " + std::to_string(z) + ")";
}

// The lattice of the vertices as the loader read them, as a game takes its terrain's grid
// from them (a border row of vertices without triangles is still ground it expects), and
// where each triangle lies on it.
void Situar(Estado& e) {
    Revision& r = e.r;
    const int n = int(e.carga.triangulos.size());
    std::vector<double> xs, zs;
    for (const VerticeCargado& vertice : e.carga.tablaDeVertices) {
        xs.push_back(vertice.x);
        zs.push_back(vertice.z);
    }
    try {
        if (xs.empty()) throw ErrorTerreno("no hay vértices");
        r.marco = HallarMarco(xs, zs);
        r.hayMarco = true;
    } catch (const ErrorTerreno& error) {
        Suelto(r, "sin-rejilla", Gravedad::error,
               std::string("los triángulos no forman una rejilla de celdas cuadradas: ") +
                   error.what());
        return;
    }
    const Marco& m = r.marco;
    const std::size_t celdas = std::size_t(m.celdasX) * m.celdasZ;
    e.primero.assign(celdas, -1);
    e.segundo.assign(celdas, -1);
    e.otraDiagonal.assign(celdas, false);
    r.celdaMala.assign(celdas, 0);
    r.filaDeCelda.assign(celdas, -1);
    r.alturas.assign(std::size_t(m.celdasX + 1) * (m.celdasZ + 1), std::nan(""));
    e.lugares.assign(std::size_t(n), Lugar{});
    int fuera = 0, primerFuera = -1;
    for (int t = 0; t < n; ++t) {
        Esquina esquinas[3];
        bool dentro = true;
        for (int c = 0; c < 3 && dentro; ++c) {
            const float* v = e.carga.triangulos[std::size_t(t)].esquinas[c];
            dentro = m.PuntoDe(v[0], v[2], &esquinas[c].i, &esquinas[c].k);
            if (dentro)
                r.alturas[std::size_t(esquinas[c].k) * (m.celdasX + 1) + esquinas[c].i] = v[1];
        }
        Esquina esquina;
        const Mitad mitad = dentro ? MitadDe(esquinas, &esquina) : Mitad::ninguna;
        if (mitad == Mitad::ninguna) {
            if (fuera++ == 0) primerFuera = t;
            continue;
        }
        const int celda = esquina.k * m.celdasX + esquina.i;
        e.lugares[t] = {celda, mitad};
        if (mitad == Mitad::otraDiagonal) e.otraDiagonal[celda] = true;
        if (mitad == Mitad::primera && e.primero[celda] < 0) e.primero[celda] = t;
        if (mitad == Mitad::segunda && e.segundo[celda] < 0) e.segundo[celda] = t;
    }
    if (fuera > 0) {
        const float* a = e.carga.triangulos[std::size_t(primerFuera)].esquinas[0];
        Suelto(r, "fuera-de-rejilla", Gravedad::error,
               std::to_string(fuera) +
                   " triángulo(s) fuera de la rejilla (no son media celda), "
                   "el primero el " +
                   std::to_string(primerFuera) + " con su primer vértice en " +
                   Coordenadas(a[0], a[1], a[2]) +
                   ": sus centroides añaden columnas y filas que desplazan las demás",
               fuera);
    }
}

// Whether the cells are too small for the integer centroids: the lattice itself, flat and split
// the way the grid order needs, run through the tool's own stages and walk. It loads another
// mesh, so it runs once the walk of this one is done; its finding goes where the walk's begin.
void CeldasPequenas(Revision& r, std::size_t donde) {
    if (!r.hayMarco) return;
    const Reticula plana = ReticulaLlana(r.marco);
    if (!Cabe(plana) || OrdenCorrecto(plana, TextoDeMalla(plana))) return;
    Hallazgo h;
    h.causa = "celdas-pequenas";
    h.total = 1;
    h.mensaje = "con celdas de lado " + Cifra(r.marco.ladoCelda) +
                " los centroides enteros de celdas vecinas coinciden";
    r.hallazgos.insert(r.hallazgos.begin() + long(donde), std::move(h));
}

// The side that would separate colliding centroids, found once, at the end: the import's own
// check runs the tool's stages on the same lattice scaled, and so empties the tables.
void ProponerLadoNuevo(Revision& r) {
    auto afectado = [](const Hallazgo& h) {
        return h.causa == "celdas-pequenas" || h.causa == "centroide-compartido";
    };
    if (!r.hayMarco || std::none_of(r.hallazgos.begin(), r.hallazgos.end(), afectado)) return;
    const int ladoNuevo = LadoNuevoQueOrdena(ReticulaLlana(r.marco));
    if (ladoNuevo == 0) return;
    for (Hallazgo& h : r.hallazgos)
        if (afectado(h))
            h.mensaje += "; celdas de lado " + std::to_string(ladoNuevo) +
                         " los separan (ruvek-terreno importar --lado " +
                         std::to_string(ladoNuevo) + ")";
}

void Posicion(Estado& e, const CeldaDelRecorrido& c, int mitad, int filaArray) {
    Revision& r = e.r;
    const Marco& m = r.marco;
    const int fila = c.fila, columna = c.columna;
    const bool hallado = c.busquedas[mitad].hallado;
    const int32_t t = c.busquedas[mitad].triangulo;
    const CentroidePedido pedido = e.carga.Pedido(c, mitad);
    PosicionMala p;
    p.fila = fila;
    p.columna = columna;
    p.filaArray = filaArray;
    p.x = pedido.x;
    p.z = pedido.z;
    if (columna >= m.celdasX || fila >= m.celdasZ) {
        p.detalle = hallado ? "da el triángulo " + std::to_string(t) : "no halla ningún triángulo";
        Anotar(e, "sin-celda",
               "posiciones del recorrido que no son ninguna celda de la rejilla (columnas o filas "
               "de centroides de más)",
               p, -1, hallado);
        return;
    }
    const int celda = fila * m.celdasX + columna;
    const int esperado = (mitad == 0 ? e.primero : e.segundo)[celda];
    const Mitad propia = mitad == 0 ? Mitad::primera : Mitad::segunda;
    if (hallado && e.lugares[t].celda == celda && e.lugares[t].mitad == propia) return;
    if (esperado < 0 && e.otraDiagonal[celda]) {
        p.detalle = "la celda de (" + Cifra(m.X(columna)) + ", " + Cifra(m.Z(fila)) + ")";
        Anotar(e, "otra-diagonal",
               "la celda está partida por la otra diagonal: el orden necesita la que va de "
               "(x0 + l, z0) a (x0, z0 - l)",
               p, celda, hallado);
        return;
    }
    if (esperado < 0 && e.primero[celda] < 0 && e.segundo[celda] < 0) {
        p.detalle = "la celda de (" + Cifra(m.X(columna)) + ", " + Cifra(m.Z(fila)) + ")";
        Anotar(e, "hueco", "no hay ningún triángulo en la celda (un hueco)", p, celda, hallado);
        return;
    }
    if (esperado < 0) {
        p.detalle = "falta esta mitad de la celda";
        Anotar(e, "hueco", "no hay ningún triángulo en la celda (un hueco)", p, celda, hallado);
        return;
    }
    const TrianguloCargado& propio = e.carga.triangulos[std::size_t(esperado)];
    const TrianguloCargado& dado = e.carga.triangulos[std::size_t(t)];
    if (hallado && dado.mediaX == propio.mediaX && dado.mediaZ == propio.mediaZ) {
        p.detalle = "los triángulos " + std::to_string(t) + " y " + std::to_string(esperado) +
                    " comparten el centroide " + Centroide(p.x, p.z) + "; se da el " +
                    std::to_string(t);
        Anotar(e, "centroide-compartido",
               "dos triángulos comparten el centroide entero: la búsqueda da el de otra celda", p,
               celda);
        return;
    }
    p.detalle = "el triángulo " + std::to_string(esperado) + " de la celda tiene el centroide " +
                Centroide(int32_t(propio.mediaX), int32_t(propio.mediaZ)) +
                (hallado ? "; se da el " + std::to_string(t) : "; no se halla ninguno");
    Anotar(e, "desplazada",
           "las columnas o filas de centroides no son las de la rejilla: la búsqueda pide el "
           "centroide de otro sitio",
           p, celda, hallado);
}

// Without a lattice the positions are still named by the walk: those whose lookup fails.
void PosicionSinRejilla(Estado& e, const CeldaDelRecorrido& c, int filaArray) {
    for (int mitad = 0; mitad < 2; ++mitad) {
        if (c.busquedas[mitad].hallado) continue;
        const CentroidePedido pedido = e.carga.Pedido(c, mitad);
        PosicionMala p;
        p.fila = c.fila;
        p.columna = c.columna;
        p.filaArray = filaArray + mitad;
        p.x = pedido.x;
        p.z = pedido.z;
        p.detalle = "no halla ningún triángulo";
        Anotar(e, "sin-hallar",
               "posiciones del recorrido cuya búsqueda no halla ningún triángulo (se escribe el "
               "plano del triángulo 0)",
               p, -1, false);
    }
}

// Every cell of the walk; true when every lookup found a triangle.
bool Recorrer(Estado& e) {
    Revision& r = e.r;
    bool cerrada = false, hallados = true;
    for (const CeldaDelRecorrido& c : e.carga.recorrido) {
        for (const BusquedaDelRecorrido& b : c.busquedas) {
            e.escritos.push_back(b.triangulo);
            hallados = hallados && b.hallado;
        }
        const int filaArray = 2 * r.celdasRecorridas;
        ++r.celdasRecorridas;
        r.filasEscritas += 2;
        if (e.carga.CierraElArray(c)) cerrada = true;
        if (!r.hayMarco) {
            PosicionSinRejilla(e, c, filaArray);
            continue;
        }
        if (c.columna < r.marco.celdasX && c.fila < r.marco.celdasZ)
            r.filaDeCelda[std::size_t(c.fila) * r.marco.celdasX + c.columna] = filaArray;
        Posicion(e, c, 0, filaArray);
        Posicion(e, c, 1, filaArray + 1);
    }
    e.cerrado = cerrada;
    if (!cerrada)
        Suelto(r, "sin-cerrar", Gravedad::error,
               "el recorrido no llega a la celda de la fila " + std::to_string(r.filas - 2) +
                   " y la columna " + std::to_string(r.columnas - 2) +
                   ": el array queda sin cerrar y el archivo no compila");
    return hallados;
}

// The -x the run takes against the one the lattice needs: 2 · rows of cells.
void ComprobarX(Revision& r) {
    if (!r.hayMarco) return;
    const int debido = 2 * r.marco.celdasZ;
    if (r.filas == debido) return;
    std::string rejilla = std::to_string(r.marco.celdasX) + " x " + std::to_string(r.marco.celdasZ);
    if (r.marco.celdasX != r.marco.celdasZ)
        Suelto(r, "no-cuadrada", Gravedad::error,
               "la rejilla no es cuadrada (" + rejilla + " celdas): -x debe ser 2 · filas = " +
                   std::to_string(debido) + ", y es " + std::to_string(r.filas));
    else
        Suelto(r, "lado", Gravedad::error,
               "el lado " + std::to_string(r.filas) + " no es el de la rejilla de " + rejilla +
                   " celdas: -x debe ser " + std::to_string(debido));
}

void SinEscribir(Estado& e) {
    Revision& r = e.r;
    if (!r.hayMarco) return;
    for (int fila = 0; fila < r.marco.celdasZ; ++fila)
        for (int columna = 0; columna < r.marco.celdasX; ++columna) {
            std::size_t celda = std::size_t(fila) * r.marco.celdasX + columna;
            if (r.filaDeCelda[celda] >= 0) continue;
            PosicionMala p;
            p.fila = fila;
            p.columna = columna;
            p.filaArray = -1;
            const std::string donde =
                "la celda de (" + Cifra(r.marco.X(columna)) + ", " + Cifra(r.marco.Z(fila)) + ")";
            // A cell without triangles is a hole first: a border row of them is what keeps the
            // walk short of it.
            if (e.primero[celda] < 0 && e.segundo[celda] < 0 && !e.otraDiagonal[celda]) {
                p.detalle = donde + " no tiene triángulos ni está en el array";
                Anotar(e, "hueco", "no hay ningún triángulo en la celda (un hueco)", p, int(celda));
                continue;
            }
            p.detalle = donde + " no está en el array";
            Anotar(e, "sin-escribir", "celdas de la rejilla que el recorrido no escribe", p,
                   int(celda));
        }
}

// The planes the walk writes: a vertical one gives no height, one whose plane misses its
// triangle a wrong one; a normal that is not unit (its plane's six printed decimals then hold
// other digits) or faces down may still give the right heights. Each cause notes the cells of
// its triangles; whether they are wrong is for the heights to say.
void Normales(Estado& e) {
    Revision& r = e.r;
    const std::vector<TrianguloCargado>& triangulos = e.carga.triangulos;
    std::vector<bool> visto(triangulos.size(), false);
    Hallazgo noUnitarias, haciaAbajo, verticales, ajenas;
    int primeraAjena = -1;
    auto contar = [&](Hallazgo& h, int celda) {
        ++h.total;
        if (celda >= 0) h.celdas.push_back(celda);
    };
    for (int32_t t : e.escritos) {
        if (t < 0 || std::size_t(t) >= triangulos.size() || visto[t]) continue;
        visto[t] = true;
        const TrianguloCargado& p = triangulos[std::size_t(t)];
        const int celda = e.lugares.empty() ? -1 : e.lugares[t].celda;
        double largo = std::sqrt(double(p.A) * p.A + double(p.B) * p.B + double(p.C) * p.C);
        if (!(std::fabs(largo - 1) <= 1e-3)) contar(noUnitarias, celda);
        if (p.B < 0) contar(haciaAbajo, celda);
        if (!(p.B != 0)) {
            contar(verticales, celda);
            continue;
        }
        for (const auto& q : p.esquinas) {
            double resto = double(p.A) * q[0] + double(p.B) * q[1] + double(p.C) * q[2] + p.D;
            double error = std::fabs(resto / p.B);
            if (!(error <= 1e-4 * (std::fabs(q[0]) + std::fabs(q[1]) + std::fabs(q[2]) + 1))) {
                if (ajenas.total == 0) primeraAjena = t;
                contar(ajenas, celda);
                break;
            }
        }
    }
    auto anadir = [&](Hallazgo& h, const char* causa, Gravedad g, const std::string& mensaje) {
        if (h.total == 0) return;
        h.causa = causa;
        h.gravedad = g;
        h.mensaje = mensaje;
        r.hallazgos.push_back(std::move(h));
    };
    anadir(verticales, "normal-vertical", Gravedad::error,
           std::to_string(verticales.total) + " plano(s) con B = 0: no dan altura");
    anadir(ajenas, "normal-ajena", Gravedad::error,
           std::to_string(ajenas.total) +
               " plano(s) que no pasan por su triángulo (la normal no es la suya), el primero el "
               "del triángulo " +
               std::to_string(primeraAjena));
    anadir(noUnitarias, "normal-no-unitaria", Gravedad::error,
           std::to_string(noUnitarias.total) +
               " normal(es) de largo distinto de 1: A, B, C, D van a otra escala");
    anadir(haciaAbajo, "normal-hacia-abajo", Gravedad::aviso,
           std::to_string(haciaAbajo.total) + " normal(es) hacia abajo (B < 0)");
}

void Declaracion(Revision& r) {
    if (uint32_t(r.filasEscritas) > r.filasDeclaradas)
        Suelto(r, "declaracion-corta", Gravedad::error,
               "aABCD[" + std::to_string(r.filasDeclaradas) + "] declara menos filas de las " +
                   std::to_string(r.filasEscritas) +
                   " que se escriben: no es C válido (inicializadores de más); C++, tcc y pcc lo "
                   "rechazan, gcc y clang solo avisan, tiran las filas de más y el juego lee "
                   "fuera del array");
    else if (uint32_t(r.filasEscritas) < r.filasDeclaradas)
        Suelto(r, "declaracion-larga", Gravedad::aviso,
               "aABCD[" + std::to_string(r.filasDeclaradas) + "] declara más filas de las " +
                   std::to_string(r.filasEscritas) + " que se escriben (las demás quedan a cero)");
}

// The heights the game finds in the rows as written, cell by cell: the only judge of which
// cells are wrong.
void Alturas(Estado& e) {
    Revision& r = e.r;
    if (!r.hayMarco) return;
    JuicioDeAlturas juicio = JuzgarAlturas(r.marco, e.carga.triangulos,
                                           FilasEscritas{e.escritos, r.filasDeclaradas, e.cerrado});
    r.celdaMala = std::move(juicio.mala);
    r.diferencia = std::move(juicio.diferencia);
    r.cotaDeAltura = juicio.cota;
    if (e.cerrado && uint32_t(r.filasEscritas) <= r.filasDeclaradas && !juicio.compila)
        Suelto(r, "no-compila", Gravedad::error,
               "un coeficiente se escribe Inf o NaN, que ningún compilador de C lee: el archivo "
               "no compila");
}

// Causes of a file that is not valid C: every cell is wrong, and they are why. (The causes
// that stop the run, or leave no lattice, end the check before the heights are asked.)
bool NoCompila(const std::string& causa) {
    return causa == "no-compila" || causa == "sin-cerrar" || causa == "declaracion-corta";
}

// Causes that never make a height wrong themselves.
bool EsNota(const std::string& causa) {
    return causa == "normal-hacia-abajo" || causa == "declaracion-larga";
}

std::string Altura(double diferencia) {
    return std::isfinite(diferencia) ? "la altura del juego difiere hasta " + Cifra(diferencia)
                                     : "algún punto no halla altura";
}

// A cause is an error when it explains wrong cells, a note otherwise: a cause that knows its
// cells when one of them is wrong, any other when some cell is. A cause whose lookups fail is
// an error whatever the heights: ruvek then does not end with "creado Ok!". Wrong cells that
// no cause explains are named with their largest height difference.
void Juzgar(Revision& r) {
    // Without a lattice no height can be asked: every cause stays as found.
    if (!r.hayMarco) return;
    const bool hayMalas = r.CeldasMalas() > 0;
    std::vector<uint8_t> explicada(r.celdaMala.size(), 0);
    bool explicadasTodas = false;
    for (Hallazgo& h : r.hallazgos) {
        if (NoCompila(h.causa)) {
            explicadasTodas = true;
            continue;
        }
        bool error = false;
        if (EsNota(h.causa)) {
            error = false;
        } else if (!h.celdas.empty()) {
            for (int c : h.celdas)
                if (r.celdaMala[std::size_t(c)]) error = true, explicada[std::size_t(c)] = 1;
        } else {
            error = hayMalas;
            explicadasTodas = explicadasTodas || error;
        }
        if (h.sinHallar > 0) {
            h.mensaje += error ? "" : " (la altura sale bien)";
            h.mensaje += "; sus búsquedas fallidas hacen que ruvek no acabe con \"creado Ok!\"";
            error = true;
        }
        h.gravedad = error ? Gravedad::error : Gravedad::aviso;
        if (h.causa == "normal-no-unitaria")
            h.mensaje +=
                error ? ": con seis decimales la altura sale mal" : " (la altura sale bien)";
        else if (h.causa == "normal-hacia-abajo")
            h.mensaje += "; la altura sale bien";
    }
    if (explicadasTodas) return;
    Hallazgo h;
    h.causa = "altura";
    h.gravedad = Gravedad::error;
    h.mensaje = "celdas cuya altura en el juego no es la de la malla, sin otra causa conocida";
    for (int fila = 0; fila < r.marco.celdasZ; ++fila)
        for (int columna = 0; columna < r.marco.celdasX; ++columna) {
            const std::size_t c = std::size_t(fila) * r.marco.celdasX + columna;
            if (!r.celdaMala[c] || explicada[c]) continue;
            ++h.total;
            h.celdas.push_back(int(c));
            if (h.posiciones.size() >= kPosicionesMostradas) continue;
            PosicionMala p;
            p.fila = fila;
            p.columna = columna;
            p.filaArray = r.filaDeCelda[c];
            p.detalle = Altura(r.diferencia[c]);
            h.posiciones.push_back(std::move(p));
        }
    if (h.total > 0) r.hallazgos.push_back(std::move(h));
}

} // namespace

bool Revision::Correcta() const {
    return std::none_of(hallazgos.begin(), hallazgos.end(),
                        [](const Hallazgo& h) { return h.gravedad == Gravedad::error; });
}

int Revision::CeldasMalas() const {
    return int(std::count(celdaMala.begin(), celdaMala.end(), 1));
}

Revision Revisar(const std::string& ruta, const std::optional<std::string>& textoX) {
    Revision r;
    r.archivo = ruta;
    Estado e(r);
    e.carga = CargarComoRuvek(ruta, textoX);
    const MallaCargada& carga = e.carga;
    r.filasDadas = carga.filasDadas;
    if (!carga.Cargada()) {
        const ParadaDeRuvek parada = *PorQueSeDetiene(carga);
        Suelto(r, parada.causa, Gravedad::error, parada.mensaje);
        return r;
    }
    r.filas = carga.filas;
    r.columnas = carga.columnas;
    r.filasDeclaradas = carga.cuentaNormales;
    for (auto [hallado, bloque] :
         {std::pair{carga.vertices, "# Vertices"}, std::pair{carga.normales, "# Normals"},
          std::pair{carga.poligonos, "# Polygons"}})
        if (!hallado)
            Suelto(r, "sin-bloque", Gravedad::error,
                   std::string("no hay bloque \"") + bloque + "\": ruvek lo toma todo a cero");
    for (Hallazgo& h :
         CompararBloques(ruta, {carga.cuentaVertices, carga.cuentaNormales, carga.cuentaPoligonos}))
        r.hallazgos.push_back(std::move(h));
    if (const std::optional<ParadaDeRuvek> parada = PorQueSeDetiene(carga)) {
        Suelto(r, parada->causa, Gravedad::error, parada->mensaje);
        return r;
    }

    Situar(e);
    ComprobarX(r);
    const std::size_t antesDelRecorrido = r.hallazgos.size();
    r.ruvekDiriaOk = Recorrer(e);
    CeldasPequenas(r, antesDelRecorrido);
    SinEscribir(e);
    for (Hallazgo& h : e.causas) r.hallazgos.push_back(std::move(h));
    Declaracion(r);
    Normales(e);
    Alturas(e);
    Juzgar(r);
    ProponerLadoNuevo(r);
    return r;
}
