// The consumers a game copies, held to the strictest build a game may give them: C89 with gcc's
// warnings and its conversion ones, and clang's -Weverything, every warning an error.
#pragma once

#include <string>
#include <vector>

#include "comun/ejecutar.h"

// gcc's flags for a table or a consumer: C89, every warning an error.
extern const std::string kC89Estricto;
// The conversion warnings besides, for the consumers, whose arithmetic is the point.
extern const std::string kConversiones;

// The C files (paths) compiled in carpeta with gcc and kC89Estricto and kConversiones, and where
// clang is installed with its -Weverything but for clang 16's "unsafe buffer access" at every
// pointer subscript, a hardening check for C++ that C has no other way to write: a test
// failure for each that is not clean.
void ComprobarEstricto(const Carpeta& carpeta, const std::vector<std::string>& fuentes);
