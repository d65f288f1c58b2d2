// The checks of importar --json against its prose: each field found in the line that says it.
#include "resumen_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

namespace {

std::vector<std::string> Lineas(const std::string& texto) {
    std::vector<std::string> lineas;
    std::istringstream entrada(texto);
    for (std::string linea; std::getline(entrada, linea);) lineas.push_back(linea);
    return lineas;
}

// The groups of the first line that matches patron whole; empty where none does.
std::vector<std::string> Grupos(const std::vector<std::string>& lineas, const std::string& patron) {
    const std::regex expresion(patron);
    for (const std::string& linea : lineas) {
        std::smatch m;
        if (std::regex_match(linea, m, expresion)) {
            std::vector<std::string> grupos;
            for (std::size_t g = 0; g < m.size(); ++g) grupos.push_back(m[g].str());
            return grupos;
        }
    }
    return {};
}

// A number of the prose and of the JSON: the same digits read the same way give one double.
void Igual(const ValorJson& v, const std::string& prosa, const std::string& que) {
    ASSERT_EQ(v.tipo, ValorJson::Tipo::numero) << que;
    EXPECT_EQ(v.numero, std::stod(prosa)) << que << ": " << prosa;
}

void Texto(const ValorJson& v, const std::string& prosa, const std::string& que) {
    ASSERT_EQ(v.tipo, ValorJson::Tipo::texto) << que;
    EXPECT_EQ(v.texto, prosa) << que;
}

} // namespace

ValorJson JsonDe(const Resultado& r) {
    ValorJson v;
    std::string error;
    EXPECT_TRUE(LeerJson(r.salida, &v, &error)) << error << "\n" << r.salida;
    EXPECT_EQ(v.tipo, ValorJson::Tipo::objeto) << r.salida;
    return v;
}

void ComprobarResumen(const Resultado& prosa, const Resultado& json) {
    ASSERT_EQ(prosa.estado, 0) << prosa.errores;
    ASSERT_EQ(json.estado, 0) << json.errores;
    EXPECT_EQ(json.errores, prosa.errores);
    const ValorJson j = JsonDe(json);
    const std::vector<std::string> l = Lineas(prosa.salida);
    Texto(j["estado"], "escrito", "estado");

    // Every line whole, split after its name.
    ASSERT_EQ(j["lineas"].lista.size(), l.size()) << json.salida;
    for (std::size_t i = 0; i < l.size(); ++i) {
        const std::string nombre = j["lineas"][i]["nombre"].texto,
                          texto = j["lineas"][i]["texto"].texto;
        EXPECT_FALSE(nombre.empty()) << l[i];
        EXPECT_EQ(nombre.find(": "), std::string::npos) << l[i];
        EXPECT_TRUE(l[i] == nombre + ": " + texto || l[i] == nombre + " " + texto) << l[i];
    }

    std::vector<std::string> g = Grupos(l, "fuente: (.*)");
    ASSERT_FALSE(g.empty());
    Texto(j["fuente"], g[1], "fuente");
    g = Grupos(l, "escrito: (.*)");
    ASSERT_FALSE(g.empty());
    Texto(j["salida"], g[1], "salida");
    g = Grupos(l, "ejes: (.*)");
    ASSERT_FALSE(g.empty());
    Texto(j["ejes"], g[1], "ejes");
    for (const char* nombre : {"unidades", "formato"}) {
        g = Grupos(l, std::string(nombre) + ": (.*)");
        if (g.empty())
            EXPECT_TRUE(j[nombre].EsNulo()) << nombre;
        else
            Texto(j[nombre], g[1], nombre);
    }
    g = Grupos(l, "giro: la (?:rejilla estaba|fuente es una rejilla) girada (\\S+) grados .*");
    if (g.empty()) {
        EXPECT_TRUE(j["giro"].EsNulo());
    } else {
        Igual(j["giro"]["grados"], g[1], "giro");
        EXPECT_EQ(j["giro"]["deshecho"].logico,
                  g[0].find("se ha girado de vuelta") != std::string::npos);
    }

    g = Grupos(l, "rejilla: (\\d+) x (\\d+) celdas de lado (\\S+) \\(escala ([^;)]+)"
                  "(?:; alturas por (\\S+), --altura)?\\)");
    ASSERT_FALSE(g.empty()) << prosa.salida;
    const ValorJson& rejilla = j["rejilla"];
    Igual(rejilla["celdasX"], g[1], "celdasX");
    Igual(rejilla["celdasZ"], g[2], "celdasZ");
    Igual(rejilla["lado"], g[3], "lado");
    Igual(rejilla["escala"], g[4], "escala");
    if (g[5].empty())
        EXPECT_TRUE(rejilla["escalaDeAlturas"].EsNulo());
    else
        Igual(rejilla["escalaDeAlturas"], g[5], "escalaDeAlturas");
    g = Grupos(l, "origen: X = (\\S+), Z = (\\S+)");
    ASSERT_FALSE(g.empty());
    Igual(j["origen"]["x"], g[1], "origen x");
    Igual(j["origen"]["z"], g[2], "origen z");
    g = Grupos(l, "extensión: X de (\\S+) a (\\S+), Z de (\\S+) a (\\S+), Y de (\\S+) a (\\S+)");
    ASSERT_FALSE(g.empty());
    for (int e = 0; e < 3; ++e)
        for (int k = 0; k < 2; ++k)
            Igual(j["extension"][std::string(1, "xzy"[e])][std::size_t(k)], g[1 + 2 * e + k],
                  "extensión");
    g = Grupos(l, "vértices (\\d+), normales (\\d+), triángulos (\\d+)");
    ASSERT_FALSE(g.empty());
    Igual(j["vertices"], g[1], "vértices");
    Igual(j["normales"], g[2], "normales");
    Igual(j["triangulos"], g[3], "triángulos");

    g = Grupos(l, "(celdas de la fuente partidas por la otra diagonal|celdas partidas por la "
                  "otra diagonal y rehechas): (\\d+)(?: \\(mayor diferencia de altura dentro de "
                  "una celda: (\\S+)\\))?");
    ASSERT_FALSE(g.empty());
    const ValorJson& otra = j["otraDiagonal"];
    Igual(otra["celdas"], g[2], "otra diagonal");
    EXPECT_EQ(otra["deLaFuente"].logico, g[1].rfind("celdas de la fuente", 0) == 0);
    if (g[3].empty())
        EXPECT_TRUE(otra["mayorDiferencia"].EsNulo());
    else
        Igual(otra["mayorDiferencia"], g[3], "otra diagonal, mayor diferencia");
    g = Grupos(l, "vértices repetidos fundidos: (\\d+), caras degeneradas ignoradas: (\\d+)");
    Igual(j["verticesFundidos"], g.empty() ? "0" : g[1], "fundidos");
    Igual(j["carasDegeneradas"], g.empty() ? "0" : g[2], "degeneradas");
    g = Grupos(l, "cuadros: (\\d+) caras de cuatro esquinas.*");
    Igual(j["cuadros"], g.empty() ? "0" : g[1], "cuadros");

    const std::vector<std::string> superficie =
        Grupos(l, "la fuente no es una rejilla: sus (\\d+) triángulos remuestreados en (\\d+) x "
                  "(\\d+) celdas \\(--celdas para otras\\)");
    const std::vector<std::string> deVertices =
        Grupos(l, "diferencia con la fuente en sus vértices: mayor (\\S+), media (\\S+)");
    const std::vector<std::string> dePuntos =
        Grupos(l, "diferencia con la fuente en sus (\\d+) puntos: mayor (\\S+), media (\\S+)");
    const ValorJson& remuestreo = j["remuestreo"];
    if (!superficie.empty()) {
        Texto(remuestreo["de"], "superficie", "remuestreo");
        Igual(remuestreo["triangulos"], superficie[1], "triángulos de la fuente");
        Igual(remuestreo["celdasX"], superficie[2], "celdas remuestreadas X");
        Igual(remuestreo["celdasZ"], superficie[3], "celdas remuestreadas Z");
        ASSERT_FALSE(deVertices.empty()) << prosa.salida;
        Igual(remuestreo["mayorDiferencia"], deVertices[1], "mayor diferencia");
        Igual(remuestreo["diferenciaMedia"], deVertices[2], "diferencia media");
        g = Grupos(l, "fuera de la rejilla: franjas de (\\S+) en X y (\\S+) en Z, con (\\d+) "
                      "vértices de la fuente");
        if (g.empty()) {
            Igual(remuestreo["verticesFuera"], "0", "vértices fuera");
        } else {
            Igual(remuestreo["franjaX"], g[1], "franja X");
            Igual(remuestreo["franjaZ"], g[2], "franja Z");
            Igual(remuestreo["verticesFuera"], g[3], "vértices fuera");
        }
    } else if (!dePuntos.empty()) {
        Texto(remuestreo["de"], "rejilla", "remuestreo");
        Igual(remuestreo["puntos"], dePuntos[1], "puntos");
        Igual(remuestreo["mayorDiferencia"], dePuntos[2], "mayor diferencia");
        Igual(remuestreo["diferenciaMedia"], dePuntos[3], "diferencia media");
    } else {
        EXPECT_TRUE(remuestreo.EsNulo()) << json.salida;
    }
    g = Grupos(l, "rellenos con la altura del borde más cercano: (\\d+) puntos? fuera de la "
                  "fuente");
    Igual(j["rellenos"], g.empty() ? "0" : g[1], "rellenos");
    g = Grupos(l, "caras de pie \\(paredes, un faldón bajo el borde\\): (\\d+), .*");
    Igual(j["paredes"], g.empty() ? "0" : g[1], "paredes");
    g = Grupos(l, "capa superior \\(--capa-superior\\): (\\d+) puntos? bajo varias alturas "
                  "toman? la más alta; la mayor que queda debajo, (\\S+) por debajo");
    if (g.empty()) {
        EXPECT_TRUE(j["capaSuperior"].EsNulo());
    } else {
        Igual(j["capaSuperior"]["puntos"], g[1], "capa superior");
        Igual(j["capaSuperior"]["mayorSolape"], g[2], "capa superior, solape");
    }
    g = Grupos(l, "siguiente: (ruvek .*?)(?: -x(\\d+))?");
    ASSERT_FALSE(g.empty());
    Texto(j["siguiente"]["orden"], g[0].substr(std::string("siguiente: ").size()), "siguiente");
    if (g[2].empty())
        EXPECT_TRUE(j["siguiente"]["x"].EsNulo());
    else
        Igual(j["siguiente"]["x"], g[2], "-x");

    // The warnings, as stderr gives them, in order.
    std::vector<std::string> avisos;
    for (const std::string& linea : Lineas(prosa.errores))
        if (linea.rfind("ruvek-terreno: aviso: ", 0) == 0)
            avisos.push_back(linea.substr(std::string("ruvek-terreno: aviso: ").size()));
    ASSERT_EQ(j["avisos"].lista.size(), avisos.size()) << json.salida;
    for (std::size_t i = 0; i < avisos.size(); ++i)
        Texto(j["avisos"][i]["mensaje"], avisos[i], "aviso");
}

std::vector<std::vector<std::string>> OpcionesDe(const ValorJson& json) {
    std::vector<std::vector<std::string>> opciones;
    for (const ValorJson& p : json["problemas"].lista) {
        opciones.emplace_back();
        for (const ValorJson& o : p["opciones"].lista) opciones.back().push_back(o["opcion"].texto);
    }
    return opciones;
}

std::vector<std::string> ComprobarRechazo(const Resultado& prosa, const Resultado& json,
                                          int estado) {
    EXPECT_EQ(prosa.estado, estado) << prosa.errores;
    EXPECT_EQ(json.estado, estado) << json.errores;
    EXPECT_EQ(prosa.salida, "");
    EXPECT_EQ(json.errores, prosa.errores);
    const ValorJson j = JsonDe(json);
    Texto(j["estado"], estado == 2 ? "error de uso" : "rechazado", "estado");
    const std::vector<ValorJson>& problemas = j["problemas"].lista;
    EXPECT_FALSE(problemas.empty()) << json.salida;
    std::string frase;
    std::vector<std::string> palabras;
    for (const ValorJson& p : problemas) {
        const std::string& mensaje = p["mensaje"].texto;
        frase += (frase.empty() ? "" : "; además, ") + mensaje;
        for (const ValorJson& o : p["opciones"].lista) {
            const std::string& opcion = o["opcion"].texto;
            EXPECT_EQ(opcion.rfind("--", 0), 0u) << opcion;
            // The option is the one its problem names, with the same value; one of names to
            // choose from, those it names.
            if (!o["valores"].lista.empty())
                EXPECT_TRUE(o["valor"].EsNulo());
            else if (o["valor"].EsNulo())
                EXPECT_NE(mensaje.find(opcion), std::string::npos) << opcion << ": " << mensaje;
            else
                EXPECT_NE(mensaje.find(opcion + " " + o["valor"].texto), std::string::npos)
                    << opcion << ": " << mensaje;
            for (const ValorJson& valor : o["valores"].lista)
                EXPECT_NE(mensaje.find(valor.texto), std::string::npos) << valor.texto;
            // A flag has no value; an option with a value says so, given or not.
            const bool valor = !o["valor"].EsNulo() || !o["valores"].lista.empty();
            if (valor) {
                EXPECT_TRUE(o["conValor"].logico) << opcion;
            }
            // One the message gives no value for cannot be added as it stands.
            if (o["conValor"].logico && !valor) continue;
            if (std::find(palabras.begin(), palabras.end(), opcion) != palabras.end()) continue;
            palabras.push_back(opcion);
            if (!o["valor"].EsNulo())
                palabras.push_back(o["valor"].texto);
            else if (!o["valores"].lista.empty())
                palabras.push_back(o["valores"][0].texto);
        }
    }
    EXPECT_EQ("ruvek-terreno: " + frase + "\n", prosa.errores);
    return palabras;
}
