// The floor the tool is measured against: one pass over the mesh file that converts every
// number in it with the tool's own number rules, and nothing else.
#pragma once

#include <cstdint>

struct ArchivoTexto;

// Reads the open file once from its start: reals until the "# Polygons" block, unsigned
// integers in it; text that is no number is skipped a line piece at a time. Returns how
// many numbers were converted.
uint64_t LeerUnaVez(ArchivoTexto* archivo);
