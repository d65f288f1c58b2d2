// The pieces of the JSON the verbs write for programs: texts and numbers as JSON takes them.
#pragma once

#include <string>
#include <vector>

#include "comun/error.h"

// texto as a JSON string, quotes included. A byte that does not belong to a UTF-8 character
// (a file name in another encoding) is written as U+FFFD, so that the JSON stays UTF-8.
std::string Json(const std::string& texto);

// v with the messages' digits (Cifra), or null where it is not finite: JSON has no infinity.
std::string JsonNumero(double v);

// Problems or warnings as a JSON list, one an entry: {"mensaje", "opciones": [{"opcion",
// "conValor", "valor", "valores"}]}, indented as an entry of an object at the top. conValor
// tells an option that takes a value from a flag, whether the value is given or not.
std::string ProblemasJson(const std::vector<Problema>& problemas);
