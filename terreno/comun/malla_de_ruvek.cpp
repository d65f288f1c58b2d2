// The mesh as ruvek loads it, and the stops of its run before the walk.
#include "comun/malla_de_ruvek.h"

#include "comun/error.h"

// Only a file that does not open throws here; missing counts, exceeded capacities or an excessive
// side come back in the result for PorQueSeDetiene to tell apart. A null text stands for no -x.
MallaCargada CargarComoRuvek(const std::string& ruta, const std::optional<std::string>& textoX) {
    MallaCargada carga = CargarMalla(ruta, textoX ? textoX->c_str() : nullptr);
    if (!carga.abierta) throw ErrorTerreno("no se puede abrir " + ruta + " como lo abre ruvek");
    return carga;
}

// The first cause that applies is the one reported, so the side is blamed only when the counts
// were found and no capacity was exceeded.
std::optional<ParadaDeRuvek> PorQueSeDetiene(const MallaCargada& carga) {
    if (!carga.contadores)
        return ParadaDeRuvek{"sin-contadores",
                             "no hay bloque \"# Numbers of\": ruvek se detiene sin escribir nada"};
    if (!carga.exceso.empty())
        return ParadaDeRuvek{"capacidad", carga.exceso + ": ruvek se detiene"};
    if (!carga.recorrible)
        return ParadaDeRuvek{"lado-excesivo", "el lado " + std::to_string(carga.filas) +
                                                  " pasa de " +
                                                  std::to_string(CapacidadesDelNucleo().poligonos) +
                                                  ": ruvek no escribe el archivo"};
    return std::nullopt;
}
