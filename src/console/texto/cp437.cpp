// Code page 437 table and the UTF-8 to code page 437 translation of the system's texts.
#include "console/texto/cp437.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

// Unicode code point of each byte 0x80 to 0xFF of code page 437.
static const uint16_t kCp437Alto[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

namespace {

// The reverse of kCp437Alto: a direct table for the Latin-1 code points, and the others sorted
// for a binary search.
struct TablaInversa {
    // Indexed by code point. '?' stays wherever code page 437 has no byte, and also below 0x80, so
    // a stray continuation byte, which decodes to 0x00 to 0x3F, comes out as '?'.
    char latin1[256];
    std::pair<uint32_t, char> otros[128];
    int nOtros = 0;

    TablaInversa() {
        std::fill(std::begin(latin1), std::end(latin1), '?');
        for (int i = 0; i < 128; ++i) {
            char byte = static_cast<char>(0x80 + i);
            // Examples: i = 0 holds 0x00C7, so latin1[0xC7] becomes 0x80; i = 30 holds 0x20A7, too
            // large for the direct table, so the pair {0x20A7, 0x9E} goes to otros.
            if (kCp437Alto[i] < 0x100)
                latin1[kCp437Alto[i]] = byte;
            else
                otros[nOtros++] = {kCp437Alto[i], byte};
        }
        // The table above is in byte order, not code point order, and the binary search in
        // ByteCp437 needs the latter.
        std::sort(otros, otros + nOtros);
    }
};

// Built during static initialization, so no static initializer in another source file may count on
// translating text.
const TablaInversa kInversa;

} // namespace

static char ByteCp437(uint32_t punto) {
    if (punto < 0x100) return kInversa.latin1[punto];
    const auto* fin = kInversa.otros + kInversa.nOtros;
    const auto* p =
        std::lower_bound(kInversa.otros, fin, punto,
                         [](const auto& par, uint32_t valor) { return par.first < valor; });
    // lower_bound stops at the first code point not below punto, which may be the end or a larger
    // one: both mean there is no such character.
    return p != fin && p->first == punto ? p->second : '?';
}

// Decodes one UTF-8 sequence starting at texto[i]; advances i past it.
static uint32_t DecodificarUtf8(const unsigned char* texto, std::size_t longitud, std::size_t& i) {
    unsigned char primero = texto[i++];
    // Continuation bytes announced by the lead byte.
    int resto = primero >= 0xF0 ? 3 : primero >= 0xE0 ? 2 : primero >= 0xC0 ? 1 : 0;
    // Keeps the lead byte's payload bits. For é, C3 A9: 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 =
    // 0xE9, which maps to byte 0x82.
    uint32_t punto = primero & (0x3F >> resto);
    // A sequence cut short ends here, and the byte that broke it is left to start the next
    // character.
    for (; resto > 0 && i < longitud && (texto[i] & 0xC0) == 0x80; --resto)
        punto = (punto << 6) | (texto[i++] & 0x3F);
    return punto;
}

std::size_t TraducirCp437(const char* texto, std::size_t longitud, char* destino) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(texto);
    std::size_t escritos = 0;
    for (std::size_t i = 0; i < longitud;) {
        if (bytes[i] < 0x80) {
            destino[escritos++] = static_cast<char>(bytes[i++]);
            continue;
        }
        // One byte out for at least one byte in, so escritos never passes i.
        destino[escritos++] = ByteCp437(DecodificarUtf8(bytes, longitud, i));
    }
    return escritos;
}
