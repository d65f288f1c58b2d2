// The grid side given on the command line, read from its text.
#pragma once

#include <cstdint>

// Converted as atoi converts (white space, a sign, decimal digits up to the first other
// character) but clamped to the 32-bit range instead of overflowing.
int32_t LadoDeTexto(const char* texto);
