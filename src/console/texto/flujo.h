// A buffered writer to a file descriptor: the console and the output file are each one.
#pragma once

#include <cstddef>
#include <cstring>

// Console and output file are each written through a buffer of this size: a run writes a few
// megabytes, so 64 KB keeps the write calls to a few dozen while the buffers stay a small part
// of the run's memory.
constexpr std::size_t kTamBufferEscritura = 64 * 1024;

struct Flujo {
    int descriptor;   // negative: the text is thrown away
    bool lineaALinea; // send the text out at every line feed
    bool utf8;        // texts go out as written, not translated to code page 437
    bool crlf;        // every line feed is stored as CR LF
    bool error;       // a write failed
    std::size_t usado;
    unsigned long vaciados; // how many times the buffer was sent out
    // kTamBufferEscritura bytes of static memory of the writer's own, zero-filled and apart
    // from these fields: they cost the program file nothing, and no page until written.
    char* buffer;
};

// Sends the buffered bytes out.
void Vaciar(Flujo& f);
// Raw bytes in, sending the buffer out as it fills.
void AnadirBytes(Flujo& f, const char* datos, std::size_t longitud);
// The same bytes veces times in a row, copied in as few moves as the buffer allows.
void AnadirRepetido(Flujo& f, const char* datos, std::size_t longitud, long veces);
// A user's bytes, or a control sequence: as they are, but for CR LF line ends where the
// writer stores them so.
void AnadirConSaltos(Flujo& f, const char* datos, std::size_t longitud);
// Room for n bytes at the end of the buffer, sending it out first where they do not fit; n at
// most the buffer's size. The caller writes there and adds n to usado.
char* Reservar(Flujo& f, std::size_t n);

// A copy of at most 16 bytes with fixed-size moves that the compiler puts inline: the
// pieces of the tool's texts are that short, and a call to memcpy would cost more than them.
inline void CopiaCorta(char* destino, const char* origen, std::size_t n) {
    if (n >= 8) {
        std::memcpy(destino, origen, 8);
        std::memcpy(destino + n - 8, origen + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(destino, origen, 4);
        std::memcpy(destino + n - 4, origen + n - 4, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) destino[i] = origen[i];
    }
}
