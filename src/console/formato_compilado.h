// A format text of the system turned once into the bytes it writes: its literal pieces already
// translated (code page 437 or UTF-8) and with their line ends as the destination stores them,
// each followed by the conversion that comes after it.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kMaxPiezas = 16;
constexpr std::size_t kMaxBytesTramo = 512;

struct Pieza {
    uint16_t inicio, largo; // literal bytes in Tramo::bytes
    char conversion;        // 's', 'u', 'd' (for %ld), 'f', or 0 for none
};

// As much of a format as fits; a long format takes several.
struct Tramo {
    const char* formato = nullptr; // where it starts, for the cache
    bool utf8 = false, crlf = false;
    bool completo = false; // the whole format, from its start
    bool salto = false;    // it holds a line feed
    int nPiezas = 0;
    Pieza piezas[kMaxPiezas];
    uint16_t nBytes = 0;
    char bytes[kMaxBytesTramo];
};

// Translates the format from p on into t, until it ends or t is full. Returns where it stopped:
// at the format's terminator when all of it went into t.
const char* CompilarTramo(const char* p, bool utf8, bool crlf, Tramo& t);

// The whole format, compiled once per format and kind of destination. Formats are the
// system's string literals: their address identifies them. Null when the format does not
// fit one Tramo.
const Tramo* FormatoCompilado(const char* formato, bool utf8, bool crlf);
