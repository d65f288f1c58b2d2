// New names under the system's temporary folder, for every test that needs a file or a folder.
#pragma once

#include <string>

// A new empty file, or a new folder, named prefijo-XXXXXX under the system's temporary folder
// (TMPDIR, else /tmp); throws std::runtime_error when it cannot be made.
std::string ArchivoTemporalNuevo(const std::string& prefijo);
std::string CarpetaTemporalNueva(const std::string& prefijo);
