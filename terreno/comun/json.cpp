// JSON texts and numbers, shared by revisar's findings and importar's summary.
#include "comun/json.h"

#include <cmath>
#include <cstdio>

#include "comun/error.h"

namespace {

// The length of the UTF-8 character that starts at p, or 0 where none does: overlong forms,
// surrogates and code points past U+10FFFF are not UTF-8.
std::size_t CaracterUtf8(const std::string& t, std::size_t p) {
    // Unsigned, because a plain char may be signed and bytes from 0x80 up would then compare as
    // negative.
    const unsigned char c = t[p];
    if (c < 0x80) return 1;
    // 0xc0 and 0xc1 could only begin overlong forms, 0x80 to 0xbf are continuation bytes, and from
    // 0xf5 on the code point passes U+10FFFF, so these give 0.
    std::size_t largo = c >= 0xc2 && c <= 0xdf   ? 2
                        : c >= 0xe0 && c <= 0xef ? 3
                        : c >= 0xf0 && c <= 0xf4 ? 4
                                                 : 0;
    // The length is checked before any later byte is read, so a character cut off by the end of
    // the text counts as invalid.
    if (largo == 0 || p + largo > t.size()) return 0;
    for (std::size_t k = 1; k < largo; ++k)
        if ((static_cast<unsigned char>(t[p + k]) & 0xc0) != 0x80) return 0;
    // After four lead bytes the second byte has a narrower range: e0 80 would be overlong, ed a0 a
    // surrogate, f0 80 overlong and f4 90 too large.
    const unsigned char d = t[p + 1];
    if ((c == 0xe0 && d < 0xa0) || (c == 0xed && d > 0x9f) || (c == 0xf0 && d < 0x90) ||
        (c == 0xf4 && d > 0x8f))
        return 0;
    return largo;
}

} // namespace

std::string Json(const std::string& texto) {
    std::string s = "\"";
    for (std::size_t p = 0; p < texto.size();) {
        const unsigned char c = texto[p];
        const std::size_t largo = CaracterUtf8(texto, p);
        if (largo == 0) {
            s += "\xef\xbf\xbd";
            // Only one byte is skipped, so a good character after a broken one survives: c3
            // followed by 'A' gives U+FFFD and then 'A'.
            ++p;
            continue;
        }
        if (c == '"' || c == '\\') {
            s += '\\', s += char(c);
        } else if (c < 0x20) {
            char e[8];
            std::snprintf(e, sizeof e, "\\u%04x", c);
            s += e;
        } else {
            s.append(texto, p, largo);
        }
        p += largo;
    }
    return s + "\"";
}

std::string JsonNumero(double v) {
    return std::isfinite(v) ? Cifra(v) : "null";
}

std::string ProblemasJson(const std::vector<Problema>& problemas) {
    std::string j = "[";
    for (std::size_t i = 0; i < problemas.size(); ++i) {
        const Problema& p = problemas[i];
        j += std::string(i ? "," : "") + "\n    {\"mensaje\": " + Json(p.mensaje) +
             ", \"opciones\": [";
        for (std::size_t k = 0; k < p.remedios.size(); ++k) {
            const Remedio& r = p.remedios[k];
            // conValor also comes out true when only a value or a list of values is present,
            // whatever the flag says.
            j += std::string(k ? ", " : "") + "{\"opcion\": " + Json(r.opcion) +
                 ", \"conValor\": " +
                 (r.conValor || r.valor || !r.valores.empty() ? "true" : "false") +
                 ", \"valor\": " + (r.valor ? Json(*r.valor) : "null") + ", \"valores\": [";
            for (std::size_t v = 0; v < r.valores.size(); ++v)
                j += (v ? ", " : "") + Json(r.valores[v]);
            j += "]}";
        }
        j += "], \"lugar\": " +
             (p.lugar ? "{\"x\": " + JsonNumero(p.lugar->first) +
                            ", \"z\": " + JsonNumero(p.lugar->second) + "}"
                      : std::string("null")) +
             "}";
    }
    // An empty list closes at once as "[]", without the line break that follows the last entry.
    return j + (problemas.empty() ? "]" : "\n  ]");
}
