// A terrain that is a height field but not a lattice (any triangulation, quads, sculpted,
// decimated, pieces that tile the ground) sampled onto a lattice of square cells.
#pragma once

#include <optional>
#include <string>

#include "comun/error.h"
#include "comun/reticula.h"

// What the sampling did, for the summary.
struct Muestreo {
    int celdasX = 0, celdasZ = 0;
    std::size_t verticesFuente = 0, triangulosFuente = 0;
    int puntosRellenos = 0;            // lattice points outside the source, filled (with rellenar)
    double mayorDiferencia = 0;        // between the source's vertices and the imported surface
    double diferenciaMedia = 0;        // over the vertices within the lattice
    std::size_t verticesFuera = 0;     // source vertices in the strip the lattice leaves out
    double recorteX = 0, recorteZ = 0; // the width of that strip on each axis
    std::size_t paredes = 0;           // faces standing on edge (walls, a skirt): no ground
    std::size_t puntosSolapados = 0;   // with superior: lattice points under several heights
    double mayorSolape = 0;            // the largest height left under the top one there
    std::vector<Problema> rechazo;     // what stops the import, each problem with its way forward
};

// The cells along the longer side that keep a source of this many vertices' detail, within
// the tables unless sinLimite.
int CeldasParaFuente(std::size_t vertices, double anchoX, double anchoZ, bool sinLimite = false);

// The refusal of a lattice the tables cannot take, with the frame of the largest that fits
// (its cells along the longer side in the message), so that the side that lattice would need
// can be given with it.
class DemasiadasCeldas : public ErrorTerreno {
  public:
    DemasiadasCeldas(const Problema& problema, const Marco& cabe)
        : ErrorTerreno(problema), cabe_(cabe) {}
    const Marco& Cabe() const { return cabe_; }

  private:
    Marco cabe_;
};

// The source's surface, in the tool's frame, sampled at every point of a lattice of n cells
// along the longer side of its faces' ground extent (the other side the whole cells of that
// side that fit, centred). Each lattice point takes the height of the face above it. Where two
// pieces overlap at different heights (a fold or an overhang seen from above) the highest is
// kept, and unless superior m.rechazo names the first such place; a lattice point no face
// covers (a hole, or an outline that is not the lattice's) takes the height of the nearest
// covered one, and unless rellenar m.rechazo names the first such point too: the import goes
// on to find its other problems and refuses with all of them. Throws DemasiadasCeldas when n
// cells are more than the tables take (never with sinLimite, for a lattice cut into several
// tables), ErrorTerreno when no face covers any ground. Faces standing on edge cover no ground
// and are counted.
Reticula Rasterizar(const Nube& nube, std::optional<int> celdas, bool rellenar, Muestreo& m,
                    bool superior = false, bool sinLimite = false);
