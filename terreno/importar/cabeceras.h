// What is cheap to check in a model file before the library reads it: the counts a header
// promises against the bytes the file has.
#pragma once

#include <string>

// Throws ErrorTerreno when the file is not a regular file, a PLY whose header's elements need
// more bytes than follow it, or a GLB whose declared lengths pass the file's end. Other files
// pass untouched.
void ComprobarCabecera(const std::string& ruta);
