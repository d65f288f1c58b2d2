// The console: the system's texts and progress lines to standard output.
#include <cstdarg>
#include <cstring>

#include "console/texto/emisor.h"
#include "console/texto/flujo.h"
#include "console/texto/salida.h"

static char bufferConsola[kTamBufferEscritura];
static Flujo consola{1, false, false, false, false, 0, 0, bufferConsola};

// The last progress line, kept with its format text and value to be written again while they
// repeat.
static struct {
    bool valido = false;
    long valor = 0;
    char formato[64];
    std::size_t largo = 0;
    char bytes[160];
} ultimoProgreso;

void ConfigurarConsola(int descriptor, bool lineaALinea, bool utf8) {
    Vaciar(consola);
    ultimoProgreso.valido = false;
    consola.descriptor = descriptor;
    consola.lineaALinea = lineaALinea;
    consola.utf8 = utf8;
    consola.error = false;
}

void Imprimir(const char* formato, ...) {
    va_list argumentos;
    va_start(argumentos, formato);
    Formatear(consola, formato, &argumentos);
    va_end(argumentos);
}

void ImprimirProgreso(const char* formato, long valor) {
    auto& p = ultimoProgreso;
    if (p.valido && p.valor == valor && std::strcmp(p.formato, formato) == 0) {
        AnadirBytes(consola, p.bytes, p.largo);
        return;
    }
    const std::size_t antes = consola.usado;
    const unsigned long vaciados = consola.vaciados;
    Imprimir(formato, valor);
    // Kept when the whole text is still in the buffer, in one piece.
    const std::size_t largo = consola.usado - antes;
    p.valido = consola.vaciados == vaciados && largo <= sizeof p.bytes &&
               std::strlen(formato) < sizeof p.formato;
    if (!p.valido) return;
    std::memcpy(p.bytes, consola.buffer + antes, largo);
    p.largo = largo;
    std::strcpy(p.formato, formato);
    p.valor = valor;
}

void ImprimirProgresoRepetido(const char* formato, long valor, long veces) {
    if (veces <= 0) return;
    ImprimirProgreso(formato, valor);
    auto& p = ultimoProgreso;
    // The line just written is the one kept, unless it could not be kept.
    if (p.valido) {
        AnadirRepetido(consola, p.bytes, p.largo, veces - 1);
        return;
    }
    for (long i = 1; i < veces; ++i) ImprimirProgreso(formato, valor);
}

void EscribirControl(const char* secuencia) {
    AnadirConSaltos(consola, secuencia, std::strlen(secuencia));
    Vaciar(consola);
}

void OlvidarProgreso() {
    ultimoProgreso.valido = false;
}

void VaciarConsola() {
    Vaciar(consola);
}
