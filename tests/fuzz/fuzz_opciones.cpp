// Fuzz target: the command line of ruvek-terreno, on argument lists made from the bytes (NUL
// between arguments). Every list must end in a verb whose options are within their ranges, in
// help or version text, or in one line of error with the program's prefix and exit status 2.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ordenes/ordenes.h"

namespace {

void Exigir(bool condicion) {
    if (!condicion) std::abort();
}

bool Dentro(const std::optional<double>& v, double minimo, double maximo, bool abierto) {
    return !v || (std::isfinite(*v) && (abierto ? *v > minimo : *v >= minimo) && *v <= maximo);
}

void ComprobarVerbo(Ordenes& o) {
    const OpcionesImportar& i = o.importar;
    Exigir(Dentro(i.escala, 0, 1e6, true) && Dentro(i.ladoNuevo, 0, 1e6, true));
    Exigir(Dentro(i.altura, -1e6, 1e6, false));
    Exigir(!i.celdas || (*i.celdas >= 1 && *i.celdas <= 100000));
    Exigir(!i.arriba || *i.arriba == "y" || *i.arriba == "z" || *i.arriba == "+y" ||
           *i.arriba == "-y" || *i.arriba == "+z" || *i.arriba == "-z");
    Exigir(!(i.escala && i.ladoNuevo));
    if (o.verbo == "vista") FormatoDeVista(o.vista);
    Exigir(o.fijo.fraccion >= 0 && o.fijo.fraccion <= 14);
    Exigir(std::isfinite(o.fijo.unidad) && o.fijo.unidad > 0 && o.fijo.unidad <= 1e6);
    if (o.verbo == "fijo" && SalidaDeFijo(o.fijo).empty())
        Exigir(!CabeceraDe(o.fijo.salida).empty());
}

void ComprobarFinal(const Ordenes& o) {
    if (o.estado == 0) {
        Exigir(!o.salida.empty() && o.error.empty());
        return;
    }
    const std::string prefijo = "ruvek-terreno: ";
    Exigir(o.estado == 2 && o.salida.empty());
    Exigir(o.error.compare(0, prefijo.size(), prefijo) == 0);
    Exigir(o.error.find('\n') == o.error.size() - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t longitud) {
    if (longitud > 4096) return 0;
    std::vector<std::string> argumentos{"ruvek-terreno"};
    std::string actual;
    for (std::size_t p = 0; p < longitud; ++p) {
        if (datos[p] != 0) {
            actual += char(datos[p]);
            continue;
        }
        argumentos.push_back(actual);
        actual.clear();
    }
    if (!actual.empty()) argumentos.push_back(actual);
    std::vector<const char*> argv;
    for (const std::string& a : argumentos) argv.push_back(a.c_str());
    Ordenes o = LeerOrdenes(int(argv.size()), argv.data());
    if (o.verbo.empty())
        ComprobarFinal(o);
    else
        ComprobarVerbo(o);
    return 0;
}
