// Fuzz target: the lattice search of importar in this process, on clouds of points and faces
// made from the bytes, with the up axis found, the faces' side, the sampling of a surface that
// is not a lattice, the resampling into the tables and the mesh text. Every input must end in
// a mesh text or an ErrorTerreno, and a sampled lattice's heights lie within the source's.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "comun/error.h"
#include "comun/malla_texto.h"
#include "comun/reticula.h"
#include "importar/ejes.h"
#include "importar/rasterizado.h"
#include "importar/remuestreo.h"

namespace {

// One byte the number of points; three signed bytes a point, the last of each scaled by the
// byte after the count; then triples of point numbers as faces. Small integers keep the points
// on few lattices, so that the search finds one often.
Nube NubeDeBytes(const uint8_t* datos, std::size_t longitud) {
    Nube nube;
    if (longitud < 2) throw ErrorTerreno("corto");
    const std::size_t puntos = std::min<std::size_t>(datos[0], (longitud - 2) / 3);
    const double escala = 1 + datos[1] / 16.0;
    for (std::size_t p = 0; p < puntos; ++p) {
        const auto* c = reinterpret_cast<const int8_t*>(datos + 2 + 3 * p);
        nube.puntos.push_back({double(c[0]), double(c[1]) / escala, double(c[2])});
    }
    for (std::size_t f = 2 + 3 * puntos; puntos > 0 && f + 3 <= longitud; f += 3)
        nube.caras.push_back({uint32_t(datos[f] % puntos), uint32_t(datos[f + 1] % puntos),
                              uint32_t(datos[f + 2] % puntos)});
    nube.origen = nube.puntos;
    return nube;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t longitud) {
    if (longitud > (1 << 16)) return 0;
    try {
        Nube nube = NubeDeBytes(datos, longitud);
        Arriba arriba = ArribaDe(nube, std::nullopt, false);
        nube.puntos = AlMarcoDeRuvek(nube, arriba);
        Ajuste ajuste;
        Reticula r;
        try {
            r = AjustarReticula(nube, ajuste);
        } catch (const ErrorTerreno&) {
            if (nube.caras.empty()) throw;
            // A small lattice, so that each input stays quick.
            Muestreo m;
            r = Rasterizar(nube, 1 + datos[1] % 48, datos[1] & 1, m);
            double menor = 1e300, mayor = -1e300;
            for (const Punto& p : nube.puntos)
                menor = std::min(menor, p.y), mayor = std::max(mayor, p.y);
            for (double h : r.alturas)
                if (!(h >= menor - 1e-6 * (mayor - menor + 1) &&
                      h <= mayor + 1e-6 * (mayor - menor + 1)))
                    std::abort();
        }
        if (r.alturas.size() != std::size_t(r.celdasX + 1) * std::size_t(r.celdasZ + 1))
            std::abort();
        if (!ExcesoDeCapacidad(r).empty()) r = Remuestrear(r, CeldasQueCaben(r));
        if (ExcesoDeCapacidad(r).empty()) TextoDeMalla(r);
    } catch (const ErrorTerreno&) {
    }
    return 0;
}
