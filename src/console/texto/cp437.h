// Translation of the system's texts, written as UTF-8 in the source, into code page 437 bytes.
#pragma once

#include <cstddef>

// Writes the code page 437 form of the UTF-8 text [texto, texto + longitud) to destino, which
// has room for longitud bytes (the translation never grows). Returns the bytes written.
// A character that code page 437 lacks becomes '?'.
std::size_t TraducirCp437(const char* texto, std::size_t longitud, char* destino);
