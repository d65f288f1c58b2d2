// The mesh file's blocks counted on their own, to hold the counts block against them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "revisar/revision.h"

// For each of the vertices, normals and polygons blocks whose entries, counted up to the next
// line that begins with '#', disagree with the count the tables hold: an error when the count
// asks for more than the block has (the reads run on into the text behind it), a note when
// fewer (the rest is never read).
struct Cuentas {
    uint32_t vertices, normales, poligonos;
};
std::vector<Hallazgo> CompararBloques(const std::string& ruta, const Cuentas& cuentas);
