// importar --json read as a program reads it, and held against the prose of the same run
// without --json: two views of the same facts.
#pragma once

#include <string>
#include <vector>

#include "comun/ejecutar.h"
#include "lector_json.h"

// The one JSON object of stdout; a failed test, and a null value, where it is not valid JSON.
ValorJson JsonDe(const Resultado& r);

// A written import: every field against the summary's line that says it, the lines kept
// whole, the warnings against stderr's, the same file written. prosa and json: the two runs.
void ComprobarResumen(const Resultado& prosa, const Resultado& json);

// A refusal (estado 1) or a bad line (estado 2): the problems, joined, are the prose line, each
// option with its value said in its own problem. Gives every option of every problem as words
// to add to the line, each once, an option with values to choose from with its first; an
// option whose value the message does not give is left out.
std::vector<std::string> ComprobarRechazo(const Resultado& prosa, const Resultado& json,
                                          int estado);

// The options of each problem, by name only, in order.
std::vector<std::vector<std::string>> OpcionesDe(const ValorJson& json);
