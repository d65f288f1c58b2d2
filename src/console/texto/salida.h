// Formatted output of the system's texts to the console and to the output source file.
//
// Texts are written in the source as UTF-8 and go out as code page 437 bytes, or as UTF-8 on a
// terminal that shows UTF-8. Conversions: %s (a user's text: its bytes go out unchanged),
// %u (unsigned), %ld (long), %f (double, see formato_numero.h) and %%.
#pragma once

#include <cstdint>

#include "console/plataforma.h"

// Console (standard output). How it is written: the descriptor, whether a line feed sends the
// text out at once (a terminal), and whether texts go out as UTF-8 instead of code page 437.
// A negative descriptor discards the text: the companion program runs the stages silently.
void ConfigurarConsola(int descriptor, bool lineaALinea, bool utf8);
void Imprimir(const char* formato, ...) RUVEK_FORMATO(1);
void EscribirControl(const char* secuencia); // raw bytes, for terminal control sequences
// A progress line: a format whose one conversion is %ld. A run prints thousands of them with
// the same text and value in a row, so the last line is kept and written again while they
// repeat.
void ImprimirProgreso(const char* formato, long valor);
// The same progress line veces times in a row: the bytes of that many calls of ImprimirProgreso.
void ImprimirProgresoRepetido(const char* formato, long valor, long veces);

// The progress lines of a loop that prints one per item, written a run of equal values at a
// time: Anotar for every item, in order, then Terminar. The bytes are those of one
// ImprimirProgreso per item, as long as nothing else is printed in between.
struct ProgresoPorTramos {
    const char* formato;
    long valor = 0, veces = 0;

    void Anotar(long nuevo) {
        if (veces > 0 && nuevo != valor) Terminar();
        valor = nuevo;
        ++veces;
    }
    void Terminar() {
        ImprimirProgresoRepetido(formato, valor, veces);
        veces = 0;
    }
};
// The share of a loop's items done, (100 × hechos) / total, for hechos that never go down: one
// division where the value changes instead of one for every item.
struct Porcentaje {
    int32_t total;
    long valor = 0;
    int32_t siguiente = 0; // the first hechos of the next value

    long De(int32_t hechos) {
        if (hechos >= siguiente) {
            valor = (100 * int64_t{hechos}) / total;
            // The least k with 100 k >= (valor + 1) × total.
            siguiente = static_cast<int32_t>(((valor + 1) * int64_t{total} + 99) / 100);
        }
        return valor;
    }
};
void VaciarConsola();
// The kept progress line forgotten, so that the next one is written afresh.
void OlvidarProgreso();

// The output source file: code page 437, every line feed stored as CR LF.
// Created or emptied; false when it cannot be, and when it names the mesh file open for
// reading (however written: another path, a link), which it leaves intact.
bool AbrirSalida(const char* nombre);
void ImprimirSalida(const char* formato, ...) RUVEK_FORMATO(1);
// A data line's format compiled once for the open output file, so that each line then costs
// only its numbers: a format whose conversions are all %f. Valid until the next AbrirSalida.
struct FormaSalida {
    int indice; // among the forms compiled for the file; -1 when it was not kept
    const char* formato;
};
FormaSalida CompilarFormaSalida(const char* formato);
// The line with its n floats: the bytes of ImprimirSalida with their values, written straight
// into the file's buffer (a format that was not kept is looked up as ImprimirSalida does).
void ImprimirSalidaFloats(const FormaSalida& forma, const float* valores, int n);
bool CerrarSalida(); // false when any write or the close failed
