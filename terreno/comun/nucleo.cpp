// The companion's entry to the core library: the tool's stages in the order of its run.
#include "comun/nucleo.h"

#include "analysis/analisis.h"
#include "console/lector_texto.h"
#include "console/salida.h"
#include "mesh/cargador.h"
#include "ordering/ordenacion.h"
#include "tables/tablas.h"

CargaNucleo CargarConElNucleo(const std::string& ruta,
                              const std::optional<std::string>& textoLado) {
    CargaNucleo carga;
    ReiniciarTablas();
    ConfigurarConsola(-1, false, false);
    pEntrada = AbrirLectura(ruta.c_str());
    if (pEntrada == nullptr) return carga;
    carga.abierto = true;
    carga.contadores = BuscarContadores();
    if (carga.contadores) {
        if (nPoligonos > MAX_POLIGONOS)
            carga.excedida = "hay " + std::to_string(nPoligonos) + " polígonos. Máximo " +
                             std::to_string(MAX_POLIGONOS);
        else if (nVertices > MAX_VERTICES)
            carga.excedida = "hay " + std::to_string(nVertices) + " vértices. Máximo " +
                             std::to_string(MAX_VERTICES);
        else if (nNormales > MAX_NORMALES)
            carga.excedida = "hay " + std::to_string(nNormales) + " normales. Máximo " +
                             std::to_string(MAX_NORMALES);
    }
    if (carga.contadores && carga.excedida.empty()) {
        carga.ladoDado = textoLado.has_value();
        nLado = carga.ladoDado ? LadoDeTexto(textoLado->c_str()) : EstimarLado();
        carga.ladoExcesivo = nLado > static_cast<int32_t>(MAX_POLIGONOS);
        carga.vertices = CargarVertices();
        carga.normales = CargarNormales();
        carga.poligonos = CargarPoligonos();
        CalcularCoeficientes();
        IndexarPlanos();
        OrdenarMedias();
    }
    CerrarLectura(pEntrada);
    pEntrada = nullptr;
    return carga;
}

bool PuedeRecorrer(const CargaNucleo& carga) {
    return carga.abierto && carga.contadores && carga.excedida.empty() && !carga.ladoExcesivo;
}
