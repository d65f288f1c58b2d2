// Number formatting of the tool's texts: the "%f", "%u" and "%ld" conversions.
#pragma once

#include <cstdint>

// Room for the longest text of a "%f" number: a double of 309 integer digits, sign and
// decimals.
constexpr int kMaxTextoReal = 330;

// "%f": six decimals, correctly rounded with exact halves to even. A value whose printed digits
// are all 0 has no minus sign (negative zero, -0.0000004); infinities print "Inf" and "-Inf";
// a value that is not a number prints "NaN", whatever its sign bit.
// Writes no terminator; returns the length.
int TextoReal(double valor, char* destino);
// The same text for a float's value, TextoReal(double(valor), destino), worked out on the
// float's own bits: the tool prints floats.
int TextoFloat(float valor, char* destino);

int TextoSinSigno(uint32_t valor, char* destino); // "%u"
int TextoEntero(long valor, char* destino);       // "%ld"
