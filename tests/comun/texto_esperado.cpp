// The tests' own table of the characters the tool's texts use, independent of the tool's.
#include "texto_esperado.h"

#include <utility>

// Turns the expected UTF-8 texts into the tool's bytes. At each position the table's characters
// are tried whole, so the three bytes of ■ become the one byte FE; a byte that starts none of them
// is copied alone. Cp437ConCrLf builds on that result, while Banner returns UTF-8 and still has to
// pass through Cp437.
std::string Cp437(const std::string& utf8) {
    static const std::pair<const char*, char> kTabla[] = {
        {"■", '\xFE'}, {"─", '\xC4'}, {"á", '\xA0'}, {"í", '\xA1'},
        {"ó", '\xA2'}, {"é", '\x82'}, {"º", '\xA7'},
    };
    std::string resultado;
    for (std::size_t i = 0; i < utf8.size();) {
        bool traducido = false;
        for (const auto& [caracter, byte] : kTabla) {
            std::string c = caracter;
            if (utf8.compare(i, c.size(), c) == 0) {
                resultado += byte;
                i += c.size();
                traducido = true;
                break;
            }
        }
        if (!traducido) resultado += utf8[i++];
    }
    return resultado;
}

std::string Cp437ConCrLf(const std::string& utf8) {
    std::string resultado;
    for (char c : Cp437(utf8)) {
        if (c == '\n') resultado += '\r';
        resultado += c;
    }
    return resultado;
}

std::string Banner() {
    std::string regla;
    // 78 characters, not bytes: 234 bytes in UTF-8, 78 once translated.
    for (int i = 0; i < 78; ++i) regla += "─";
    regla += "\n";
    return regla +
           "■ RUVEK SURFACE 3D ■    Mapeador-Ordenador de superficies 3D   ■ PlayStation ■\n" +
           regla + "■       Version 1.0 GNU C 32 bits      ■" + std::string(37, ' ') + "■\n" +
           regla +
           "■ Parámetros: -i<fichero.ply> -x[nº poligonos ancho] -o[fichero_salida.c] -v ■\n" +
           regla;
}
