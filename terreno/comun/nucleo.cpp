// The companion's entry to the core library: the tool's stages in the order of its run.
#include "comun/nucleo.h"

#include "analysis/analisis.h"
#include "codegen/recorrido.h"
#include "console/numeros/lado_de_texto.h"
#include "console/numeros/lector_texto.h"
#include "console/texto/salida.h"
#include "mesh/cargador.h"
#include "ordering/ordenacion.h"
#include "run/ejecucion.h"
#include "tables/tablas.h"

// Loads a mesh through the core's stages into the global surface tables and records in a
// CargaNucleo how far it got. The stages keep one order: counts, side, vertices, normals,
// polygons, planes, ordering. Those after the counts are skipped when a marker is missing or a
// count is too large. PuedeRecorrer reads only that record, not the tables.
static std::string Exceso(uint32_t cuenta, const char* que, uint32_t maximo) {
    return "hay " + std::to_string(cuenta) + " " + que + ". Máximo " + std::to_string(maximo);
}

CargaNucleo CargarConElNucleo(const std::string& ruta,
                              const std::optional<std::string>& textoLado) {
    CargaNucleo carga;
    // Clears what an earlier call left in the globals; it also nulls pEntrada, so it has to come
    // before the file is opened.
    ReiniciarTablas();
    ConfigurarConsola(-1, false, false);
    pEntrada = AbrirLectura(ruta.c_str());
    if (pEntrada == nullptr) return carga;
    carga.abierto = true;
    carga.contadores = BuscarContadores();
    if (carga.contadores) {
        switch (ContadorExcedido()) {
        case Excedido::poligonos:
            carga.excedida = Exceso(nPoligonos, "polígonos", MAX_POLIGONOS);
            break;
        case Excedido::vertices:
            carga.excedida = Exceso(nVertices, "vértices", MAX_VERTICES);
            break;
        case Excedido::normales:
            carga.excedida = Exceso(nNormales, "normales", MAX_NORMALES);
            break;
        case Excedido::ninguno:
            break;
        }
    }
    if (carga.contadores && carga.excedida.empty()) {
        carga.ladoDado = textoLado.has_value();
        nLado = carga.ladoDado ? LadoDeTexto(textoLado->c_str()) : EstimarLado();
        // An excessive side does not stop the loads below; it is PuedeRecorrer that turns it into
        // a refusal.
        carga.ladoExcesivo = !LadoRecorrible();
        carga.vertices = CargarVertices();
        carga.normales = CargarNormales();
        carga.poligonos = CargarPoligonos();
        CalcularCoeficientes();
        OrdenarMedias();
    }
    CerrarLectura(pEntrada);
    pEntrada = nullptr;
    return carga;
}

bool PuedeRecorrer(const CargaNucleo& carga) {
    // ladoExcesivo is still false when the loads were skipped, so it means nothing without the
    // other three.
    return carga.abierto && carga.contadores && carga.excedida.empty() && !carga.ladoExcesivo;
}
