// The one emitter of the system's texts: a format and its arguments into a writer.
//
// Conversions: %s (a user's text: its bytes go out unchanged), %u (unsigned), %ld (long),
// %f (double, see formato_numero.h) and %%. The format's own text is translated once per
// format (formato_compilado.h).
#pragma once

#include <cstdarg>

#include "console/texto/flujo.h"

struct Tramo;

// Writes the format into the writer, and sends the writer's text out when the format holds a
// line feed and the writer goes line by line.
void Formatear(Flujo& f, const char* formato, va_list* argumentos);
// A format whose conversions are all %f, with their n floats in order: the bytes Formatear
// writes for it, each piece's literal bytes and numbers put straight into the writer's buffer.
void FormatearReales(Flujo& f, const char* formato, const float* valores, int n);
// A format compiled whole into one piece (formato_compilado.h) whose conversions are all %f,
// with n floats: the same bytes as FormatearReales with their values, for the output file's
// data lines, each of which would otherwise look its format up again.
void FormatearFloats(Flujo& f, const Tramo& t, const float* valores, int n);
