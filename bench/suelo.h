// The floor the tool is measured against: one pass of the C library's strtof over every number
// of the mesh text, and nothing else.
#pragma once

#include <cstdint>
#include <string>

// The whole file's bytes.
std::string LeerArchivo(const char* nombre);

// strtof from every place where a number starts, one byte on where none does: every real and
// integer of the mesh converted once. Returns how many numbers it converted and adds their
// values to *suma, so that no conversion can be left out.
uint64_t PasadaStrtof(const std::string& texto, double* suma);
