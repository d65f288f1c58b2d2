// Compilation of the system's format texts, and the cache that makes each one cost it once.
#include "console/texto/formato_compilado.h"

#include <cstring>

#include "console/texto/cp437.h"

static std::size_t LargoUtf8(const char* p) {
    std::size_t largo = 1;
    while ((static_cast<unsigned char>(p[largo]) & 0xC0) == 0x80) ++largo;
    return largo;
}

static void Anadir(Tramo& t, const char* bytes, std::size_t largo) {
    std::memcpy(t.bytes + t.nBytes, bytes, largo);
    t.nBytes = static_cast<uint16_t>(t.nBytes + largo);
    t.piezas[t.nPiezas - 1].largo = static_cast<uint16_t>(t.piezas[t.nPiezas - 1].largo + largo);
}

static void NuevaPieza(Tramo& t) {
    t.piezas[t.nPiezas++] = Pieza{t.nBytes, 0, 0};
}

// The conversion that starts at p (just behind a %), or 0; *largo is its length.
static char Conversion(const char* p, int& largo) {
    largo = 1;
    if (*p == 's' || *p == 'u' || *p == 'f') return *p;
    if (p[0] == 'l' && p[1] == 'd') {
        largo = 2;
        return 'd';
    }
    return 0;
}

void CompilarTramo(const char* inicio, bool utf8, bool crlf, Tramo& t) {
    const char* p = inicio;
    t.utf8 = utf8;
    t.crlf = crlf;
    t.salto = false;
    t.nPiezas = 0;
    t.nBytes = 0;
    NuevaPieza(t);
    // Room is checked for the largest character: 4 bytes of UTF-8, from 4 bytes of the format.
    while (*p && std::size_t{t.nBytes} + 4 <= kMaxBytesFormato &&
           std::size_t(p - inicio) + 4 <= kMaxFuenteFormato) {
        if (*p == '%') {
            if (p[1] == '%') {
                Anadir(t, "%", 1);
                p += 2;
                continue;
            }
            int largo;
            char conversion = Conversion(p + 1, largo);
            ++p; // a % that starts no conversion writes nothing
            if (conversion == 0) continue;
            if (t.nPiezas == int{kMaxPiezasFormato}) {
                --p; // the next tramo starts at this conversion
                break;
            }
            t.piezas[t.nPiezas - 1].conversion = conversion;
            p += largo;
            NuevaPieza(t);
            continue;
        }
        if (*p == '\n') {
            t.salto = true;
            if (crlf) Anadir(t, "\r", 1);
        }
        std::size_t largo = static_cast<unsigned char>(*p) < 0x80 ? 1 : LargoUtf8(p);
        if (utf8 || largo == 1) {
            Anadir(t, p, largo);
        } else {
            char byte;
            TraducirCp437(p, largo, &byte);
            Anadir(t, &byte, 1);
        }
        p += largo;
    }
    t.largoFuente = static_cast<uint16_t>(p - inicio);
    // Where the piece stopped, up to three more characters decided how (a % and what follows
    // it, the end of the format): they are kept with it, up to and with the terminator.
    std::size_t visto = t.largoFuente;
    for (int i = 0; i < 3; ++i)
        if (inicio[visto++] == '\0') break;
    t.largoVisto = static_cast<uint16_t>(visto);
    std::memcpy(t.fuente, inicio, visto);
}

static Tramo cache[kEntradasFormato];

const Tramo& FormatoCompilado(const char* p, bool utf8, bool crlf) {
    Tramo& t = cache[(reinterpret_cast<uintptr_t>(p) >> 3) % kEntradasFormato];
    // The kept piece serves when the text at p is the one it was compiled from, as far as the
    // compilation looked; strncmp stops at the first terminator of either.
    if (t.largoVisto > 0 && t.utf8 == utf8 && t.crlf == crlf &&
        std::strncmp(t.fuente, p, t.largoVisto) == 0)
        return t;
    CompilarTramo(p, utf8, crlf, t);
    return t;
}
