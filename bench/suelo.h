// The floor the tool is measured against, in process: the mesh file read once and every number
// in it converted by the C library's strtof, as ../shared/perf/suelo_strtof.c does as a program.
#pragma once

#include <cstdint>

// The file read with one fread, strtof called only where a number starts. Returns how many
// numbers it converted and adds their values to *suma, so that no conversion can be left out.
uint64_t PasadaStrtof(const char* nombre, double* suma);
