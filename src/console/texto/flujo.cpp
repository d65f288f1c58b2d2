// The buffered writer behind the console and the output file.
#include "console/texto/flujo.h"
#include "console/sistema/sistema.h"

#include <algorithm>
#include <cstring>

// Text gathers in the writer's buffer up to usado and leaves through Vaciar, which has this
// function write it to the descriptor. The adding functions empty the buffer as it fills, while
// Reservar hands out room for callers that write in place and advance usado themselves. After a
// failed write, error stays set and later text is dropped until ConfigurarConsola or another owner
// clears it.
static void EscribirTodo(Flujo& f, const char* datos, std::size_t longitud) {
    if (f.descriptor < 0) return; // a console configured to discard its text
    while (longitud > 0 && !f.error) {
        const long n = EscribirBytes(f.descriptor, datos, longitud);
        if (n <= 0) {
            f.error = true;
            break;
        }
        // A write may take only part of the bytes; the rest goes in the next round.
        datos += n;
        longitud -= static_cast<std::size_t>(n);
    }
}

void Vaciar(Flujo& f) {
    if (f.usado > 0) EscribirTodo(f, f.buffer, f.usado);
    // Emptied even when the write failed or the text was discarded: AnadirBytes relies on finding
    // room after this call.
    f.usado = 0;
    // Counted even with nothing to send; ImprimirProgreso compares it to know whether its offset
    // into the buffer still holds.
    ++f.vaciados;
}

void AnadirBytes(Flujo& f, const char* datos, std::size_t longitud) {
    if (longitud <= kTamBufferEscritura - f.usado) {
        if (longitud <= 16)
            CopiaCorta(f.buffer + f.usado, datos, longitud);
        else
            std::memcpy(f.buffer + f.usado, datos, longitud);
        f.usado += longitud;
        return;
    }
    while (longitud > 0) {
        if (f.usado == kTamBufferEscritura) Vaciar(f);
        // With 10 bytes free and 30 to add, 10 fill the buffer, it is sent out, and 20 start the
        // next one.
        std::size_t trozo = std::min(longitud, kTamBufferEscritura - f.usado);
        std::memcpy(f.buffer + f.usado, datos, trozo);
        f.usado += trozo;
        datos += trozo;
        longitud -= trozo;
    }
}

void AnadirRepetido(Flujo& f, const char* datos, std::size_t longitud, long veces) {
    while (veces > 0) {
        const std::size_t libres = kTamBufferEscritura - f.usado;
        // The test for zero length also guards the division below.
        if (longitud == 0 || libres < longitud) {
            // A copy that the buffer's end cuts goes the general way.
            AnadirBytes(f, datos, longitud);
            --veces;
            continue;
        }
        const long caben = std::min<long>(veces, static_cast<long>(libres / longitud));
        // One copy, then the copies made so far copied behind them, doubling.
        char* destino = f.buffer + f.usado;
        const std::size_t total = longitud * static_cast<std::size_t>(caben);
        std::memcpy(destino, datos, longitud);
        // For 5 copies of 20 bytes, the filled length goes 20, 40, 80, 100. trozo never exceeds
        // hechos, so source and destination don't overlap.
        for (std::size_t hechos = longitud; hechos < total;) {
            const std::size_t trozo = std::min(hechos, total - hechos);
            std::memcpy(destino + hechos, destino, trozo);
            hechos += trozo;
        }
        f.usado += total;
        veces -= caben;
    }
}

void AnadirConSaltos(Flujo& f, const char* datos, std::size_t longitud) {
    while (f.crlf && longitud > 0) {
        const char* salto = static_cast<const char*>(std::memchr(datos, '\n', longitud));
        if (salto == nullptr) break;
        AnadirBytes(f, datos, static_cast<std::size_t>(salto - datos));
        // Replaces the line feed alone: a CR already before it stays, giving CR CR LF.
        AnadirBytes(f, "\r\n", 2);
        longitud -= static_cast<std::size_t>(salto + 1 - datos);
        datos = salto + 1;
    }
    AnadirBytes(f, datos, longitud);
}

char* Reservar(Flujo& f, std::size_t n) {
    if (kTamBufferEscritura - f.usado < n) Vaciar(f);
    return f.buffer + f.usado;
}
