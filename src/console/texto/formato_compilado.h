// A format text of the system turned once into the bytes it writes: its literal pieces already
// translated (code page 437 or UTF-8) and with their line ends as the destination stores them,
// each followed by the conversion that comes after it.
#pragma once

#include <cstddef>
#include <cstdint>

// The compiled format texts (formato_compilado.h): how many are kept, and the largest piece of
// a format compiled at once (conversions, output bytes, format characters); a longer format
// takes several pieces. The system's formats fit one piece.
constexpr std::size_t kEntradasFormato = 128;
constexpr int kMaxPiezasFormato = 16;
constexpr std::size_t kMaxBytesFormato = 512;
constexpr std::size_t kMaxFuenteFormato = 512;
// A piece of literal bytes up to this long is copied in one move of this many bytes.
constexpr std::size_t kCopiaTramo = 16;

struct Pieza {
    uint16_t inicio, largo; // literal bytes in Tramo::bytes
    char conversion;        // 's', 'u', 'd' (for %ld), 'f', or 0 for none
};

// As much of a format as fits, from a given character of it on; a long format takes several.
struct Tramo {
    bool utf8 = false, crlf = false;
    bool salto = false; // it holds a line feed
    int nPiezas = 0;
    Pieza piezas[kMaxPiezasFormato];
    uint16_t nBytes = 0;
    // Room behind the last byte for a copy of kCopiaTramo bytes from any piece's start: the
    // writers copy a short piece whole in one move.
    char bytes[kMaxBytesFormato + kCopiaTramo];
    // The format text it was compiled from (largoFuente characters), and as far as its
    // compilation looked (largoVisto, up to and with the format's terminator), kept to know the
    // text again.
    uint16_t largoFuente = 0, largoVisto = 0;
    char fuente[kMaxFuenteFormato + 3];
};

// Translates the format from p on into t, until it ends or t is full; t.largoFuente says how
// far it went.
void CompilarTramo(const char* p, bool utf8, bool crlf, Tramo& t);

// The piece of the format that starts at p, compiled once and kept. The cache is looked up by
// the text's address and checked against the text itself, so any format serves, a changing
// one too; the system's literals are found again at no more cost than that check.
const Tramo& FormatoCompilado(const char* p, bool utf8, bool crlf);
