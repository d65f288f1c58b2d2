// Compilation of the system's format texts, and the cache that makes each one cost it once.
#include "console/formato_compilado.h"

#include <cstring>

#include "console/cp437.h"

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

const char* CompilarTramo(const char* p, bool utf8, bool crlf, Tramo& t) {
    t.formato = p;
    t.utf8 = utf8;
    t.crlf = crlf;
    t.salto = false;
    t.nPiezas = 0;
    t.nBytes = 0;
    NuevaPieza(t);
    // Room is checked for the largest character: 4 bytes of UTF-8.
    while (*p && std::size_t{t.nBytes} + 4 <= kMaxBytesTramo) {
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
            if (t.nPiezas == int{kMaxPiezas}) {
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
    return p;
}

namespace {

constexpr std::size_t kEntradas = 128;
Tramo cache[kEntradas];

} // namespace

const Tramo* FormatoCompilado(const char* formato, bool utf8, bool crlf) {
    Tramo& t = cache[(reinterpret_cast<uintptr_t>(formato) >> 3) % kEntradas];
    if (t.completo && t.formato == formato && t.utf8 == utf8 && t.crlf == crlf) return &t;
    t.completo = *CompilarTramo(formato, utf8, crlf, t) == '\0';
    return t.completo ? &t : nullptr;
}
