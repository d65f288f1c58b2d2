// Number formatting of the tool's texts: the "%f", "%u" and "%ld" conversions.
#pragma once

#include <cstdint>

#include "console/plataforma.h"

// "%f": six decimals, correctly rounded with exact halves to even. A value whose printed digits
// are all 0 has no minus sign (negative zero, -0.0000004); infinities print "Inf" and "-Inf";
// a value that is not a number prints "NaN", whatever its sign bit.
// Writes no terminator; returns the length.
int TextoReal(double valor, char* destino);

int TextoSinSigno(uint32_t valor, char* destino); // "%u"
int TextoEntero(long valor, char* destino);       // "%ld"
