// ruvek's own mesh text as a source: read by the tool's own loader through the core's door, so
// that a mesh revisar finds wrong can be imported again at the side it proposes.
#include <algorithm>
#include <fstream>

#include "comun/error.h"
#include "comun/malla_de_ruvek.h"
#include "importar/lectura.h"

namespace {

// The first line, without its line end, in lower case.
std::string PrimeraLinea(std::span<const uint8_t> bytes) {
    std::string linea;
    for (uint8_t b : bytes) {
        if (b == '\n' || b == '\r') break;
        linea += char(b >= 'A' && b <= 'Z' ? b + 32 : b);
    }
    return linea;
}

} // namespace

bool EsMallaDeRuvek(std::span<const uint8_t> bytes) {
    // A Stanford PLY file's first line is "ply" alone; ruvek's loader looks for its counts' block
    // wherever it stands.
    if (PrimeraLinea(bytes) == "ply") return false;
    const std::string_view texto(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return texto.find("# Numbers of") != std::string_view::npos;
}

bool EsMallaDeRuvek(const std::string& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    std::vector<uint8_t> principio(64 * 1024);
    archivo.read(reinterpret_cast<char*>(principio.data()), std::streamsize(principio.size()));
    principio.resize(std::size_t(archivo.gcount()));
    return EsMallaDeRuvek(principio);
}

Nube LeerMallaDeRuvek(const std::string& ruta) {
    const MallaCargada carga = CargarComoRuvek(ruta, std::nullopt);
    const std::string como = "no se puede leer " + ruta + " como malla de texto de ruvek: ";
    if (!carga.Cargada()) throw ErrorTerreno(como + PorQueSeDetiene(carga)->mensaje);
    Nube nube;
    for (const VerticeCargado& v : carga.tablaDeVertices) nube.puntos.push_back({v.x, v.y, v.z});
    for (const TrianguloCargado& t : carga.triangulos) {
        if (std::any_of(std::begin(t.indices), std::end(t.indices),
                        [&](uint32_t i) { return i >= carga.cuentaVertices; }))
            throw ErrorTerreno(como + "un triángulo nombra un vértice que no está en su tabla");
        nube.caras.push_back({t.indices[0], t.indices[1], t.indices[2]});
        // The planes' normals say which way is up, as a model file's own normals do.
        nube.sumaDeNormales.x += t.A;
        nube.sumaDeNormales.y += t.B;
        nube.sumaDeNormales.z += t.C;
    }
    nube.conNormales = !carga.triangulos.empty();
    if (nube.puntos.empty()) throw ErrorTerreno(como + "no tiene vértices");
    nube.origen = nube.puntos;
    nube.descripcion = "malla de texto de ruvek";
    return nube;
}
