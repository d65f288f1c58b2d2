// The refusals of fijo run one way, for the per-triangle and the compact table.
#include "rechazos_fijo.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fuentes.h"

namespace {

const std::string kTerreno = RUVEK_TERRENO_BIN;

} // namespace

std::function<void(const Carpeta&)> Malla(const Rejilla& r) {
    return [r](const Carpeta& c) { c.Escribir("m.ply", MallaRejilla(r)); };
}

Rejilla Generada(const std::string& nombre, int cx, int cz, double lado, double ox, double oz,
                 unsigned barajar, std::set<std::pair<int, int>> otraDiagonal) {
    Rejilla r = RejillaEn(cx, cz, lado, ox, oz);
    r.altura = Terreno(nombre);
    r.barajar = barajar;
    r.otraDiagonal = std::move(otraDiagonal);
    return r;
}

void ComprobarRechazo(const Rechazo& c, const std::vector<std::string>& delante) {
    SCOPED_TRACE(c.nombre);
    Carpeta carpeta;
    c.preparar(carpeta);
    std::string entrada = "m.ply", salida = "alturas.c";
    std::vector<std::string> opciones;
    bool conSalida = true;
    for (std::size_t i = 0; i < c.argumentos.size(); ++i) {
        if (c.argumentos[i] == "#sin-o")
            conSalida = false;
        else if (c.argumentos[i] == "#salida")
            salida = c.argumentos[++i];
        else if (c.argumentos[i] == "#entrada")
            entrada = c.argumentos[++i];
        else
            opciones.push_back(c.argumentos[i]);
    }
    if (entrada != "m.ply" && carpeta.Leer("m.ply"))
        carpeta.Escribir(entrada, carpeta.Leer("m.ply").value_or(""));
    // An earlier table stays as it was.
    carpeta.Escribir("alturas.c", "anterior\n");
    const std::vector<std::string> antes = carpeta.Archivos();
    std::vector<std::string> argumentos = {"fijo"};
    argumentos.insert(argumentos.end(), delante.begin(), delante.end());
    argumentos.push_back(entrada);
    if (conSalida) argumentos.insert(argumentos.end(), {"-o", salida});
    argumentos.insert(argumentos.end(), opciones.begin(), opciones.end());
    Resultado r = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
    EXPECT_EQ(r.estado, c.estado);
    EXPECT_EQ(r.errores.rfind("ruvek-terreno: ", 0), 0u) << r.errores;
    EXPECT_EQ(std::count(r.errores.begin(), r.errores.end(), '\n'), 1) << r.errores;
    EXPECT_GE(r.errores.size(), c.mensaje.size());
    EXPECT_EQ(r.errores.substr(r.errores.size() - std::min(r.errores.size(), c.mensaje.size())),
              c.mensaje);
    EXPECT_EQ(r.salida, "");
    EXPECT_EQ(carpeta.Archivos(), antes);
    EXPECT_EQ(carpeta.Leer("alturas.c").value_or(""), "anterior\n");
    if (c.propuesta.empty()) return;
    if (c.propuesta[0] == "sin --compacto")
        argumentos.erase(std::find(argumentos.begin(), argumentos.end(), "--compacto"));
    else
        argumentos.insert(argumentos.end(), c.propuesta.begin(), c.propuesta.end());
    r = EjecutarDelProyecto(carpeta, kTerreno, argumentos);
    EXPECT_EQ(r.estado, 0) << r.errores;
    EXPECT_NE(carpeta.Leer("alturas.c").value_or(""), "anterior\n");
}
