// importar: read the source, find its lattice, bring it within the tables, check the grid
// order with the tool's own stages, write the mesh text and say what was done.
#include "importar/importar.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <set>
#include <tuple>

#include "comun/capacidad.h"
#include "comun/error.h"
#include "comun/escritura.h"
#include "comun/json.h"
#include "comun/malla_texto.h"
#include "comun/orden.h"
#include "comun/reticula.h"
#include "importar/ejes.h"
#include "importar/lectores.h"
#include "importar/rasterizado.h"
#include "importar/remuestreo.h"

namespace {

struct Origen {
    Reticula reticula;
    Ajuste ajuste;
    std::string ejes;              // how the source's axes became the tool's
    bool raster = false;           // an elevation raster's
    bool remuestreada = false;     // the source is not a lattice: it was sampled onto one
    std::string unidades;          // the source's, where it says them
    std::string formato;           // what a raw heightmap was read as
    std::vector<Problema> avisos;  // the reading's warnings, for after the summary
    std::vector<Problema> rechazo; // the reading's refusal, given with every other problem
    std::optional<double> giro;    // a lattice's turn about the up axis, in radians
    bool giroDeshecho = false;     // turned back onto the axes (--deshacer-giro), not sampled
    std::string recorte;           // what --celdas left out or added, for the summary
    std::optional<DiferenciaDeRemuestreo> diferencia; // a lattice's, resampled with --celdas
    std::size_t cuadros = 0;                          // faces of four corners in the source
    Muestreo muestreo;                                // what resampling it did
};

Origen DeImagen(const OpcionesImportar& o) {
    Origen f;
    Nube leida = Leer(o);
    f.reticula = std::move(leida.rejilla);
    if (f.reticula.alturas.empty())
        throw ErrorTerreno("no se puede leer " + o.entrada + ": el lector no dio sus alturas");
    f.formato = std::move(leida.descripcion);
    f.avisos = std::move(leida.avisos);
    if (o.filasHaciaMenosZ) {
        f.ejes =
            "imagen: columnas hacia +X, filas hacia -Z, brillo hacia +Y (--filas-hacia-menos-z)";
        return f;
    }
    // The picture as it is shown, seen from above: its top row, north, toward -Z, as a
    // raster's north and Blender's +Y; the lattice's first row (the largest Z) is its bottom one.
    Reticula& r = f.reticula;
    const std::size_t fila = std::size_t(r.celdasX) + 1;
    for (int k = 0; 2 * k < r.celdasZ; ++k)
        std::swap_ranges(r.alturas.begin() + long(k * fila),
                         r.alturas.begin() + long((k + 1) * fila),
                         r.alturas.begin() + long((r.celdasZ - k) * fila));
    f.ejes = "imagen: columnas hacia +X, la fila de arriba (el norte) hacia -Z, brillo hacia +Y";
    return f;
}

// A NaN or an infinity among the points would pass for a lattice that is not there, or for a
// height beyond the floats; it is named as what it is.
void RechazarNoFinitos(const Nube& nube, const std::string& ruta) {
    for (const Punto& v : nube.puntos)
        for (double c : {v.x, v.y, v.z})
            if (!std::isfinite(c))
                throw ErrorTerreno("un vértice de " + ruta + " tiene la coordenada " + Cifra(c) +
                                   ", que no es un número finito: " + Coordenadas(v.x, v.y, v.z));
}

// The objects that have faces, with their vertices as the file holds them (positions that
// the library repeats for every face counted once): "Cube (8 vértices), Plane (121 vértices)";
// a handful, then how many more.
std::string ListaDePiezas(const Nube& nube) {
    std::vector<std::set<std::tuple<double, double, double>>> vertices(nube.piezas.size());
    for (std::size_t c = 0; c < nube.caras.size() && c < nube.piezaDeCara.size(); ++c)
        for (uint32_t v : nube.caras[c]) {
            const Punto& p = nube.origen[v];
            vertices[nube.piezaDeCara[c]].insert({p.x, p.y, p.z});
        }
    std::vector<std::string> lista;
    for (std::size_t p = 0; p < nube.piezas.size(); ++p) {
        if (vertices[p].empty()) continue;
        lista.push_back(nube.piezas[p] + " (" + std::to_string(vertices[p].size()) + " vértices)");
    }
    return ListaBreve(lista);
}

int PiezasConCaras(const Nube& nube) {
    std::set<uint32_t> piezas(nube.piezaDeCara.begin(), nube.piezaDeCara.end());
    return int(piezas.size());
}

// Every object that has faces, by name: what --objeto takes.
std::vector<std::string> NombresDePiezas(const Nube& nube) {
    std::set<uint32_t> conCaras(nube.piezaDeCara.begin(), nube.piezaDeCara.end());
    std::vector<std::string> nombres;
    for (uint32_t p : conCaras)
        if (p < nube.piezas.size()) nombres.push_back(nube.piezas[p]);
    return nombres;
}

// The note that a source of several objects gets after a problem of its surface.
void ConSusObjetos(Problema& p, const Nube& fuente, const std::string& ruta) {
    p.mensaje += "; " + ruta + " tiene " + std::to_string(PiezasConCaras(fuente)) +
                 " objetos: " + ListaDePiezas(fuente) + " (--objeto NOMBRE toma uno)";
    p.remedios.push_back({"--objeto", std::nullopt, NombresDePiezas(fuente), true});
}

// Only the faces of the object named, and the points they use.
Nube SoloElObjeto(const Nube& nube, const std::string& nombre, const std::string& ruta) {
    Nube solo;
    std::vector<int64_t> nuevo(nube.puntos.size(), -1);
    for (std::size_t c = 0; c < nube.caras.size() && c < nube.piezaDeCara.size(); ++c) {
        if (nube.piezas[nube.piezaDeCara[c]] != nombre) continue;
        std::vector<uint32_t> cara;
        for (uint32_t v : nube.caras[c]) {
            if (nuevo[v] < 0) {
                nuevo[v] = int64_t(solo.puntos.size());
                solo.puntos.push_back(nube.puntos[v]);
                solo.origen.push_back(nube.origen[v]);
            }
            cara.push_back(uint32_t(nuevo[v]));
        }
        solo.caras.push_back(cara);
        solo.piezaDeCara.push_back(0);
    }
    if (solo.caras.empty())
        throw ErrorTerreno(Problema{"no hay ningún objeto " + nombre + " con caras en " + ruta +
                                        ": tiene " + ListaDePiezas(nube),
                                    {{"--objeto", std::nullopt, NombresDePiezas(nube), true}}});
    solo.piezas = {nombre};
    return solo;
}

// A turn in degrees to a hundredth: the file's floats give no more.
std::string Grados(double giro) {
    return Cifra(std::round(giro * 18000 / std::numbers::pi) / 100);
}

// A raster's whole lattice past the tables, made in the reading child: at its full resolution
// a cloud of its cells would take gigabytes. Its heights are its up axis, as every raster's.
Origen DeRasterEntero(const OpcionesImportar& o) {
    if (o.arriba && *o.arriba != "z" && *o.arriba != "+z")
        throw ErrorTerreno(Problema{"--arriba " + *o.arriba +
                                        ": las alturas de un ráster entero van hacia arriba, +Z",
                                    {}});
    OpcionesImportar entera = o;
    entera.reticulaEntera = true;
    Nube leida = Leer(entera);
    Origen f;
    f.formato = std::move(leida.descripcion);
    f.reticula = std::move(leida.rejilla);
    f.rechazo = std::move(leida.rechazo);
    f.unidades = leida.unidades;
    f.ejes = "Z arriba (las alturas del ráster): X queda X, Z pasa a Y, Y pasa a -Z (un giro)";
    return f;
}

// raster: an elevation raster's points and faces, whose heights are their up axis. entera:
// past the tables, for a lattice cut into several of them.
Origen DeModelo(const OpcionesImportar& o, bool raster, bool entera) {
    if (entera && raster) return DeRasterEntero(o);
    Origen f;
    f.raster = raster;
    const Nube leida = Leer(o);
    f.formato = leida.descripcion;
    // No copy of a source of millions of faces unless one object is taken from it.
    std::optional<Nube> solo;
    if (o.objeto) solo = SoloElObjeto(leida, *o.objeto, o.entrada);
    const Nube& fuente = solo ? *solo : leida;
    f.unidades = leida.unidades;
    f.rechazo = leida.rechazo;
    for (const auto& cara : fuente.caras) f.cuadros += cara.size() == 4;
    RechazarNoFinitos(fuente, o.entrada);
    Arriba arriba = ArribaDe(fuente, o.arriba, raster);
    Nube nube = fuente;
    nube.puntos = AlMarcoDeRuvek(fuente, arriba);
    try {
        f.reticula = AjustarReticula(nube, f.ajuste);
    } catch (const ErrorTerreno&) {
        if (fuente.caras.empty()) throw;
        if (ArribaPorLasCaras(arriba, fuente)) nube.puntos = AlMarcoDeRuvek(fuente, arriba);
        // A lattice turned about the up axis is turned back only when asked: a terrain stands
        // in the scene where the game should have it, and is sampled there like any other
        // surface. The turn is found either way, for the summary to say it and a refusal to
        // offer the option.
        for (double giro : GirosPosibles(nube)) {
            std::vector<Punto> antes = GirarSobreY(nube.puntos, -giro);
            std::swap(antes, nube.puntos); // the faces stay as they are
            try {
                Ajuste ajuste;
                Reticula girada = AjustarReticula(nube, ajuste);
                f.giro = giro;
                if (o.deshacerGiro) {
                    f.reticula = std::move(girada);
                    f.ajuste = ajuste;
                    f.giroDeshecho = true;
                    break;
                }
            } catch (const ErrorTerreno&) {
            }
            nube.puntos = std::move(antes);
            if (f.giro) break;
        }
    }
    if (f.reticula.alturas.empty()) {
        // Not a lattice: a surface of faces is sampled onto one, its up axis from its faces.
        f.remuestreada = true;
        f.ajuste = Ajuste{};
        try {
            f.reticula = Rasterizar(nube, o.celdas, o.rellenar, f.muestreo, o.capaSuperior, entera);
            if (!f.muestreo.rechazo.empty()) {
                std::vector<Problema> rechazo = f.muestreo.rechazo;
                // The corners of a turned lattice's ground are its holes.
                for (Problema& p : rechazo)
                    if (f.giro && !p.remedios.empty() && p.remedios[0].opcion == "--rellenar") {
                        p.mensaje += "; es una rejilla girada " + Grados(*f.giro) +
                                     " grados sobre el eje vertical: --deshacer-giro la gira de "
                                     "vuelta";
                        p.remedios.push_back({"--deshacer-giro", std::nullopt, {}});
                    }
                if (PiezasConCaras(fuente) >= 2) ConSusObjetos(rechazo.back(), fuente, o.entrada);
                f.rechazo.insert(f.rechazo.end(), rechazo.begin(), rechazo.end());
            }
        } catch (const ErrorTerreno& e) {
            // Several objects that are no ground together: the default cube of a scene, a
            // second terrain.
            if (PiezasConCaras(fuente) < 2) throw;
            std::vector<Problema> problemas = e.Problemas();
            ConSusObjetos(problemas.back(), fuente, o.entrada);
            throw ErrorTerreno(problemas, e.Estado());
        }
    }
    f.ejes = Ejes(arriba);
    return f;
}

// What ruvek's option search does to a file name on its command line.
std::string Aviso(const std::string& salida) {
    std::string nombre = std::filesystem::path(salida).string();
    if (std::any_of(nombre.begin(), nombre.end(), [](unsigned char c) { return std::isupper(c); }))
        return "ruvek pasa sus argumentos a minúsculas; dé a " + salida +
               " un nombre en minúsculas antes de usarlo";
    for (const char* opcion : {"-i", "-o", "-x", "-v"})
        if (nombre.find(opcion) != std::string::npos)
            return std::string("ruvek toma el nombre ") + salida + " por su opción " + opcion +
                   "; cámbielo antes de usarlo";
    return "";
}

// What sampling a source that is not a lattice did, in the units written: lengths on the
// ground times suelo, heights times escala.
std::string Remuestreo(const Origen& f, double escala, double suelo) {
    const Muestreo& m = f.muestreo;
    // A raster is a grid, but one whose cells are not square on the ground (in degrees).
    std::string texto = std::string(f.raster ? "el ráster no tiene celdas cuadradas en metros"
                                             : "la fuente no es una rejilla") +
                        ": sus " + std::to_string(m.triangulosFuente) +
                        " triángulos remuestreados en " + std::to_string(m.celdasX) + " x " +
                        std::to_string(m.celdasZ) + " celdas (--celdas para otras)\n";
    texto += "diferencia con la fuente en sus vértices: mayor " +
             Cifra(m.mayorDiferencia * escala) + ", media " + Cifra(m.diferenciaMedia * escala) +
             "\n";
    if (m.verticesFuera > 0)
        texto += "fuera de la rejilla: franjas de " + Cifra(m.recorteX * suelo) + " en X y " +
                 Cifra(m.recorteZ * suelo) + " en Z, con " + std::to_string(m.verticesFuera) +
                 " vértices de la fuente\n";
    if (m.puntosRellenos > 0)
        texto +=
            "rellenos con la altura del borde más cercano: " + std::to_string(m.puntosRellenos) +
            (m.puntosRellenos == 1 ? " punto" : " puntos") + " fuera de la fuente\n";
    if (m.paredes > 0)
        texto += "caras de pie (paredes, un faldón bajo el borde): " + std::to_string(m.paredes) +
                 ", dejadas fuera: no cubren suelo\n";
    if (m.puntosSolapados > 0)
        texto += "capa superior (--capa-superior): " + std::to_string(m.puntosSolapados) +
                 (m.puntosSolapados == 1 ? " punto bajo varias alturas toma"
                                         : " puntos bajo varias alturas toman") +
                 " la más alta; la mayor que queda debajo, " + Cifra(m.mayorSolape * escala) +
                 " por debajo\n";
    return texto;
}

// What resampling a lattice with --celdas left out or added along each side: the longer side
// keeps its extent, the other gets the whole cells nearest it. escala: from the lattices' units
// to the written ones.
std::string Recorte(const Reticula& fuente, const Reticula& r, double escala) {
    std::string texto;
    auto cubierto = [&](const char* eje, int celdasFuente, int celdas) {
        const double antes = celdasFuente * fuente.ladoCelda, despues = celdas * r.ladoCelda;
        if (std::fabs(antes - despues) <= 1e-9 * antes) return;
        texto += std::string("remuestreo: en ") + eje + " la rejilla cubre " +
                 Cifra(despues * escala) + " de los " + Cifra(antes * escala) + " de la fuente" +
                 (despues < antes ? ": se deja fuera una franja de " +
                                        Cifra((antes - despues) * escala) + " en su final\n"
                                  : ": su final se prolonga " + Cifra((despues - antes) * escala) +
                                        " con la altura del borde\n");
    };
    cubierto("X", fuente.celdasX, r.celdasX);
    cubierto("Z", fuente.celdasZ, r.celdasZ);
    return texto;
}

// The heights' range, highest less lowest.
double Relieve(const Reticula& r) {
    const auto [menor, mayor] = std::minmax_element(r.alturas.begin(), r.alturas.end());
    return r.alturas.empty() ? 0 : *mayor - *menor;
}

// Relief under a thousandth of the ground's extent shows as level ground: said, with the
// --altura that would raise it to a twentieth.
std::optional<Problema> AvisoDeRelieve(const OpcionesImportar& o, const Reticula& final) {
    const double relieve = Relieve(final);
    const double extension = std::max(final.celdasX, final.celdasZ) * final.ladoCelda;
    if (o.altura || !(relieve > 0) || !(relieve < extension / 1000)) return std::nullopt;
    const std::string altura = Cifra(std::round(extension / 20));
    return Problema{"el relieve, " + Cifra(relieve) + ", es el " +
                        Cifra(std::round(10000 * relieve / extension) / 100) +
                        " % de la extensión, " + Cifra(extension) +
                        ": en el juego se verá llano; --altura " + altura +
                        " lo lleva a la veinteava parte",
                    {{"--altura", altura, {}}}};
}

// The summary's lines as {"nombre", "texto"}: the name before the first ": ", or the first
// word of the line of counts, which has none.
std::string LineasJson(const std::string& texto) {
    std::string j = "[";
    std::size_t inicio = 0;
    for (std::size_t fin; (fin = texto.find('\n', inicio)) != std::string::npos; inicio = fin + 1) {
        const std::string linea = texto.substr(inicio, fin - inicio);
        std::size_t corte = linea.find(": ");
        std::size_t resto = corte + 2;
        if (corte == std::string::npos) corte = linea.find(' '), resto = corte + 1;
        if (corte == std::string::npos) corte = resto = linea.size();
        j += std::string(inicio ? "," : "") + "\n    {\"nombre\": " + Json(linea.substr(0, corte)) +
             ", \"texto\": " + Json(linea.substr(std::min(resto, linea.size()))) + "}";
    }
    return j + "\n  ]";
}

// escala: the heights' scale; suelo: the ground's, where --altura sets the heights apart.
void Resumen(const OpcionesImportar& o, const Origen& f, const Reticula& r, double escala,
             std::optional<double> suelo = std::nullopt) {
    auto [menor, mayor] = std::minmax_element(r.alturas.begin(), r.alturas.end());
    const int64_t triangulos = TriangulosDe(r.celdasX, r.celdasZ);
    std::string texto;
    texto += "fuente: " + o.entrada + "\n";
    texto += "ejes: " + f.ejes + "\n";
    if (!f.unidades.empty()) texto += "unidades: " + f.unidades + "\n";
    if (!f.formato.empty()) texto += "formato: " + f.formato + "\n";
    if (f.giro && f.giroDeshecho)
        texto += "giro: la rejilla estaba girada " + Grados(*f.giro) +
                 " grados sobre el eje vertical (de +X hacia +Z); se ha girado de vuelta\n";
    else if (f.giro)
        texto += "giro: la fuente es una rejilla girada " + Grados(*f.giro) +
                 " grados sobre el eje vertical (de +X hacia +Z); se remuestrea donde está "
                 "(--deshacer-giro la gira de vuelta)\n";
    if (f.remuestreada) texto += Remuestreo(f, escala, suelo.value_or(escala));
    texto += "rejilla: " + std::to_string(r.celdasX) + " x " + std::to_string(r.celdasZ) +
             " celdas de lado " + Cifra(r.ladoCelda) + " (escala " + Cifra(suelo.value_or(escala)) +
             (suelo ? "; alturas por " + Cifra(escala) + ", --altura" : "") + ")\n";
    texto += "origen: X = " + Cifra(r.origenX) + ", Z = " + Cifra(r.origenZ) + "\n";
    texto += "extensión: X de " + Cifra(r.X(0)) + " a " + Cifra(r.X(r.celdasX)) + ", Z de " +
             Cifra(r.Z(0)) + " a " + Cifra(r.Z(r.celdasZ)) + ", Y de " + Cifra(*menor) + " a " +
             Cifra(*mayor) + "\n";
    texto += "vértices " + std::to_string(r.alturas.size()) + ", normales " +
             std::to_string(triangulos) + ", triángulos " + std::to_string(triangulos) + "\n";
    // After --celdas the count is of the source's cells, which the new lattice replaced.
    const bool nuevas = r.celdasX != f.reticula.celdasX || r.celdasZ != f.reticula.celdasZ;
    texto += f.recorte;
    texto += std::string(nuevas ? "celdas de la fuente partidas por la otra diagonal"
                                : "celdas partidas por la otra diagonal y rehechas") +
             ": " + std::to_string(f.ajuste.celdasCambiadas);
    if (f.ajuste.celdasCambiadas > 0)
        texto += " (mayor diferencia de altura dentro de una celda: " +
                 Cifra(f.ajuste.mayorDiferencia * escala) + ")";
    texto += "\n";
    if (f.ajuste.puntosFundidos > 0 || f.ajuste.triangulosDegenerados > 0)
        texto +=
            "vértices repetidos fundidos: " + std::to_string(f.ajuste.puntosFundidos) +
            ", caras degeneradas ignoradas: " + std::to_string(f.ajuste.triangulosDegenerados) +
            "\n";
    if (f.cuadros > 0)
        texto += "cuadros: " + std::to_string(f.cuadros) +
                 " caras de cuatro esquinas; el juego parte cada celda por la diagonal de "
                 "(x0 + lado, z0) a (x0, z0 - lado): triangule el modelo que se ve igual (en "
                 "Blender, el modificador Triangulate con Fixed Alternate sobre la rejilla sin "
                 "girar) para que lo que se ve y lo que choca coincidan\n";
    texto += "escrito: " + o.salida + "\n";
    std::string base = std::filesystem::path(o.salida).replace_extension(".c").string();
    std::string textoX = TextoXParaRuvek(r);
    const std::string siguiente =
        "ruvek -i" + o.salida + " -o" + base + (textoX.empty() ? "" : " -x" + textoX);
    texto += "siguiente: " + siguiente + "\n";

    std::vector<Problema> avisos;
    if (const std::string aviso = Aviso(o.salida); !aviso.empty()) avisos.push_back({aviso, {}});
    avisos.insert(avisos.end(), f.avisos.begin(), f.avisos.end());
    if (std::optional<Problema> relieve = AvisoDeRelieve(o, r)) avisos.push_back(*relieve);
    if (*menor == *mayor)
        avisos.push_back({"todas las alturas son " + Cifra(*menor) +
                              ": un terreno llano, o exportado sin aplicar sus modificadores (el "
                              "Displace de Blender, por ejemplo)",
                          {}});
    if (!o.json) {
        std::fputs(texto.c_str(), stdout);
    } else {
        const Muestreo& m = f.muestreo;
        const double metros = suelo.value_or(escala);
        auto opcional = [](bool hay, const std::string& valor) { return hay ? valor : "null"; };
        std::string j = "{\n  \"estado\": \"escrito\",\n";
        j += "  \"salida\": " + Json(o.salida) + ",\n";
        j += "  \"fuente\": " + Json(o.entrada) + ",\n";
        j += "  \"formato\": " + opcional(!f.formato.empty(), Json(f.formato)) + ",\n";
        j += "  \"ejes\": " + Json(f.ejes) + ",\n";
        j += "  \"unidades\": " + opcional(!f.unidades.empty(), Json(f.unidades)) + ",\n";
        j += "  \"giro\": " +
             opcional(f.giro.has_value(),
                      "{\"grados\": " + Grados(f.giro.value_or(0)) +
                          ", \"deshecho\": " + (f.giroDeshecho ? "true" : "false") + "}") +
             ",\n";
        j += "  \"rejilla\": {\"celdasX\": " + std::to_string(r.celdasX) +
             ", \"celdasZ\": " + std::to_string(r.celdasZ) +
             ", \"lado\": " + JsonNumero(r.ladoCelda) + ", \"escala\": " + JsonNumero(metros) +
             ", \"escalaDeAlturas\": " + opcional(suelo.has_value(), JsonNumero(escala)) + "},\n";
        j += "  \"origen\": {\"x\": " + JsonNumero(r.origenX) +
             ", \"z\": " + JsonNumero(r.origenZ) + "},\n";
        j += "  \"extension\": {\"x\": [" + JsonNumero(r.X(0)) + ", " + JsonNumero(r.X(r.celdasX)) +
             "], \"z\": [" + JsonNumero(r.Z(0)) + ", " + JsonNumero(r.Z(r.celdasZ)) +
             "], \"y\": [" + JsonNumero(*menor) + ", " + JsonNumero(*mayor) + "]},\n";
        j += "  \"vertices\": " + std::to_string(r.alturas.size()) +
             ", \"normales\": " + std::to_string(triangulos) +
             ", \"triangulos\": " + std::to_string(triangulos) + ",\n";
        j += "  \"otraDiagonal\": {\"celdas\": " + std::to_string(f.ajuste.celdasCambiadas) +
             ", \"deLaFuente\": " + (nuevas ? "true" : "false") + ", \"mayorDiferencia\": " +
             opcional(f.ajuste.celdasCambiadas > 0, JsonNumero(f.ajuste.mayorDiferencia * escala)) +
             "},\n";
        j += "  \"verticesFundidos\": " + std::to_string(f.ajuste.puntosFundidos) +
             ", \"carasDegeneradas\": " + std::to_string(f.ajuste.triangulosDegenerados) +
             ", \"cuadros\": " + std::to_string(f.cuadros) + ",\n";
        j += "  \"remuestreo\": ";
        if (f.remuestreada)
            j += "{\"de\": \"superficie\", \"triangulos\": " + std::to_string(m.triangulosFuente) +
                 ", \"celdasX\": " + std::to_string(m.celdasX) +
                 ", \"celdasZ\": " + std::to_string(m.celdasZ) +
                 ", \"mayorDiferencia\": " + JsonNumero(m.mayorDiferencia * escala) +
                 ", \"diferenciaMedia\": " + JsonNumero(m.diferenciaMedia * escala) +
                 ", \"verticesFuera\": " + std::to_string(m.verticesFuera) +
                 ", \"franjaX\": " + JsonNumero(m.recorteX * metros) +
                 ", \"franjaZ\": " + JsonNumero(m.recorteZ * metros) + "}";
        else if (f.diferencia)
            j += "{\"de\": \"rejilla\", \"puntos\": " + std::to_string(f.diferencia->puntos) +
                 ", \"mayorDiferencia\": " + JsonNumero(f.diferencia->mayor * escala) +
                 ", \"diferenciaMedia\": " + JsonNumero(f.diferencia->media * escala) + "}";
        else
            j += "null";
        j += ",\n  \"rellenos\": " + std::to_string(m.puntosRellenos) +
             ", \"paredes\": " + std::to_string(m.paredes) + ",\n";
        j += "  \"capaSuperior\": " +
             opcional(m.puntosSolapados > 0,
                      "{\"puntos\": " + std::to_string(m.puntosSolapados) +
                          ", \"mayorSolape\": " + JsonNumero(m.mayorSolape * escala) + "}") +
             ",\n";
        j += "  \"siguiente\": {\"orden\": " + Json(siguiente) +
             ", \"x\": " + opcional(!textoX.empty(), textoX) + "},\n";
        j += "  \"lineas\": " + LineasJson(texto) + ",\n";
        j += "  \"avisos\": " + ProblemasJson(avisos) + "\n}\n";
        std::fputs(j.c_str(), stdout);
    }
    for (const Problema& aviso : avisos)
        std::fputs(("ruvek-terreno: aviso: " + aviso.mensaje + "\n").c_str(), stderr);
}

// Up to 2^24 a float keeps every whole unit; beyond it the written coordinates lose the units
// the cells and the heights are made of, and far beyond it ruvek's arithmetic overflows.
constexpr double kMayorCoordenada = 16777216.0;

void RechazarFueraDeFloat(const Reticula& r) {
    auto fuera = [](double v) { return !(std::fabs(v) <= kMayorCoordenada); };
    const double x0 = r.X(0), x1 = r.X(r.celdasX), z0 = r.Z(0), z1 = r.Z(r.celdasZ);
    if (fuera(x0) || fuera(x1) || fuera(z0) || fuera(z1))
        throw ErrorTerreno(Problema{
            "el suelo va de X = " + Cifra(x0) + " a " + Cifra(x1) + " y de Z = " + Cifra(z0) +
                " a " + Cifra(z1) + ": pasa de ±" + Cifra(kMayorCoordenada) +
                ", hasta donde un float guarda cada unidad (--escala lo reduce)",
            {{"--escala", std::nullopt, {}, true}}});
    for (int k = 0; k <= r.celdasZ; ++k)
        for (int i = 0; i <= r.celdasX; ++i)
            if (fuera(r.Altura(i, k)))
                throw ErrorTerreno(Problema{
                    "la altura " + Cifra(r.Altura(i, k)) + " en X = " + Cifra(r.X(i)) +
                        ", Z = " + Cifra(r.Z(k)) + " pasa de ±" + Cifra(kMayorCoordenada) +
                        ", hasta donde un float guarda cada unidad (--escala o --altura la "
                        "reducen)",
                    {{"--escala", std::nullopt, {}, true}, {"--altura", std::nullopt, {}, true}}});
}

// The scale of the heights as written: an image's are given by --altura when it reads them; a
// model's or a raster's follow --escala or --lado, or --altura as the relief they span.
double AlturasEscaladas(const OpcionesImportar& o, const Origen&, const Reticula& r, bool imagen) {
    // (A lattice without relief, level ground or the frame of an advice, keeps its heights:
    // the import refuses --altura on level ground by itself.)
    if (!imagen && o.altura && Relieve(r) > 0) return *o.altura / Relieve(r);
    if (!imagen && o.ladoNuevo) return *o.ladoNuevo / r.ladoCelda;
    return o.escala.value_or(1.0);
}

// r as it will be written: an image's cells a pixel apart at --lado (10), resampled or not; a
// model in its units unless --escala or --lado says otherwise.
Reticula Escalado(const OpcionesImportar& o, const Origen& f, const Reticula& r, bool imagen) {
    double suelo = o.escala.value_or(1.0);
    if (imagen)
        suelo *= o.ladoNuevo.value_or(kLadoImagen) / f.reticula.ladoCelda;
    else if (o.ladoNuevo)
        suelo = *o.ladoNuevo / r.ladoCelda;
    return Escalar(r, suelo, AlturasEscaladas(o, f, r, imagen));
}

// The option that makes the cells of escrita large enough: the smallest whole side that works,
// as --lado (for an image, the pixels' spacing that gives it) and for a model as --escala too.
// The option is --lado alone: the two do not go together.
Problema LadoQueHaceFalta(const Reticula& escrita, const Origen& f, const Reticula& r,
                          bool imagen) {
    const int ladoNuevo = LadoNuevoQueOrdena(escrita);
    if (ladoNuevo == 0)
        return {"ningún lado de 1 a 64 unidades lo arregla (¿coordenadas demasiado grandes?)", {}};
    // For an image --escala would scale its heights as well.
    if (imagen) {
        const std::string valor = Cifra(ladoNuevo * f.reticula.ladoCelda / r.ladoCelda);
        return {"--lado " + valor + " funciona", {{"--lado", valor, {}}}};
    }
    return {"--lado " + std::to_string(ladoNuevo) + " (--escala " + Cifra(ladoNuevo / r.ladoCelda) +
                ") funciona",
            {{"--lado", std::to_string(ladoNuevo), {}}}};
}

// A lattice as it will be written: scaled, its mesh text, and where the tool's stages do not
// give every cell its own triangles (cells too small for the integer centroids), the side that
// would.
struct Escrita {
    Reticula reticula;
    std::string texto;
    std::optional<Problema> ladoNuevo;
};

Escrita ComoSeEscribe(const OpcionesImportar& o, const Origen& f, const Reticula& r, bool imagen) {
    Escrita e{Escalado(o, f, r, imagen), "", std::nullopt};
    e.texto = TextoDeMalla(e.reticula);
    if (!OrdenCorrecto(e.reticula, e.texto))
        e.ladoNuevo = LadoQueHaceFalta(e.reticula, f, r, imagen);
    return e;
}

// The refusal p of a lattice beyond the tables with the side that cabe, the one that fits,
// would need next (", y con ella ..."), so that it is given at once.
Problema ConElLadoDeLaQueCabe(Problema p, const OpcionesImportar& o, const Origen& f,
                              const Reticula& cabe, bool imagen) {
    const std::optional<Problema> ladoNuevo = ComoSeEscribe(o, f, cabe, imagen).ladoNuevo;
    if (!ladoNuevo) return p;
    p.mensaje += ", y con ella " + ladoNuevo->mensaje;
    p.remedios.insert(p.remedios.end(), ladoNuevo->remedios.begin(), ladoNuevo->remedios.end());
    return p;
}

// The input opened once before any reader tries it, so that a file that cannot be read is
// told why in the program's words, whichever reader would have met it.
void ComprobarQueSeLee(const std::string& ruta) {
    errno = 0;
    std::FILE* archivo = std::fopen(ruta.c_str(), "rb");
    if (archivo != nullptr) {
        std::fclose(archivo);
        return;
    }
    const int motivo = errno;
    std::string porque;
    switch (motivo) {
    case EACCES:
    case EPERM:
        porque = "no hay permiso para leerlo";
        break;
    case ELOOP:
        porque = "sus enlaces simbólicos dan vueltas";
        break;
    case ENAMETOOLONG:
        porque = "el nombre es demasiado largo";
        break;
    case EMFILE:
    case ENFILE:
        porque = "hay demasiados archivos abiertos";
        break;
    case EIO:
        porque = "el disco da un error de lectura";
        break;
    default:
        porque = "el sistema no lo deja abrir" + CitaDeBiblioteca(std::strerror(motivo));
    }
    throw ErrorTerreno("no se puede abrir " + ruta + ": " + porque);
}

// Importar's steps up to the lattice as written. entera: the whole lattice past the tables, not
// written, for teselar; its warnings go to *avisos.
Reticula Importado(const OpcionesImportar& o, bool entera, std::vector<Problema>* avisos) {
    if (!entera) RechazarSalidaIgualAEntrada(o.salida, o.entrada);
    std::error_code error;
    const std::filesystem::file_status estado = std::filesystem::status(o.entrada, error);
    // A name that cannot be looked up for another reason than its absence says that reason.
    if (error && error.value() != ENOENT && error.value() != ENOTDIR) ComprobarQueSeLee(o.entrada);
    if (!std::filesystem::exists(estado))
        throw ErrorTerreno("no se puede abrir " + o.entrada + ": no existe");
    if (!std::filesystem::is_regular_file(estado))
        throw ErrorTerreno("no se puede abrir " + o.entrada +
                           (std::filesystem::is_directory(estado) ? ": es una carpeta"
                                                                  : ": no es un archivo normal"));
    ComprobarQueSeLee(o.entrada);
    // A picture's or a raw map's lattice, a pixel a cell; the points and faces of anything else.
    const Clase clase = LectorPorNombre(o.entrada).clase;
    const bool imagen = clase == Clase::imagen || clase == Clase::raw;
    Origen f;
    try {
        f = imagen ? DeImagen(o) : DeModelo(o, clase == Clase::raster, entera);
    } catch (const DemasiadasCeldas& e) {
        Origen cabe;
        cabe.reticula = ReticulaLlana(e.Cabe());
        throw ErrorTerreno(
            ConElLadoDeLaQueCabe(e.Problemas().front(), o, cabe, cabe.reticula, imagen));
    }
    // The reading's refusal comes with every problem found after it, each with its way
    // forward, so that one rerun with all of them works.
    std::vector<Problema> rechazo = f.rechazo;
    Reticula r = o.celdas ? Remuestrear(f.reticula, *o.celdas) : f.reticula;

    const std::string exceso = entera ? "" : ExcesoDeCapacidad(r);
    if (!exceso.empty()) {
        const int caben = CeldasQueCaben(r);
        rechazo.push_back(ConElLadoDeLaQueCabe({exceso, {{"--celdas", std::to_string(caben), {}}}},
                                               o, f, Remuestrear(r, caben), imagen));
    }
    // (Its way forward is to leave --altura out: no option to add.)
    if (!imagen && o.altura && !(Relieve(r) > 0))
        rechazo.push_back({"--altura da al relieve " + Cifra(*o.altura) +
                               ", pero todas las alturas del terreno son iguales",
                           {}});
    // (A lattice larger than the tables has its side advised with the one that fits.)
    const Escrita escrita = exceso.empty() && !entera
                                ? ComoSeEscribe(o, f, r, imagen)
                                : Escrita{Escalado(o, f, r, imagen), "", std::nullopt};
    const Reticula& final = escrita.reticula;
    try {
        RechazarFueraDeFloat(final);
    } catch (const ErrorTerreno& e) {
        rechazo.push_back(e.Problemas().front());
    }
    if (escrita.ladoNuevo) {
        Problema ladoNuevo = *escrita.ladoNuevo;
        ladoNuevo.mensaje =
            "las celdas de lado " + Cifra(final.ladoCelda) +
            " son demasiado pequeñas para los centroides enteros de ruvek: " + ladoNuevo.mensaje;
        rechazo.push_back(ladoNuevo);
    }
    if (!rechazo.empty()) throw ErrorTerreno(rechazo);
    if (entera) {
        *avisos = f.avisos;
        if (std::optional<Problema> relieve = AvisoDeRelieve(o, final)) avisos->push_back(*relieve);
        return final;
    }
    EscribirAtomico(o.salida, escrita.texto);
    if (!f.remuestreada) f.recorte = Recorte(f.reticula, r, final.ladoCelda / r.ladoCelda);
    // A lattice resampled with --celdas (an image's, a raster's) states what it lost, as a
    // sampled mesh does.
    if (!f.remuestreada && (r.celdasX != f.reticula.celdasX || r.celdasZ != f.reticula.celdasZ)) {
        const DiferenciaDeRemuestreo d = DiferenciaConLaFuente(f.reticula, r);
        f.diferencia = d;
        const double alturas = AlturasEscaladas(o, f, r, imagen);
        f.recorte += "diferencia con la fuente en sus " + std::to_string(d.puntos) +
                     " puntos: mayor " + Cifra(d.mayor * alturas) + ", media " +
                     Cifra(d.media * alturas) + "\n";
    }
    std::optional<double> suelo;
    if (!imagen && o.altura) suelo = final.ladoCelda / r.ladoCelda;
    Resumen(o, f, final, AlturasEscaladas(o, f, r, imagen), suelo);
    return final;
}

} // namespace

void Importar(const OpcionesImportar& o) {
    Importado(o, false, nullptr);
}

Reticula ImportarEntera(const OpcionesImportar& o, std::vector<Problema>* avisos) {
    return Importado(o, true, avisos);
}

std::string RechazoJson(const std::vector<Problema>& problemas, int estado) {
    return std::string("{\n  \"estado\": ") + (estado == 2 ? "\"error de uso\"" : "\"rechazado\"") +
           ",\n  \"problemas\": " + ProblemasJson(problemas) + "\n}\n";
}
