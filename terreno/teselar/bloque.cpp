// The tile's file: thirteen words of header and the two parts the kind's consumer reads.
#include "teselar/bloque.h"

// Shifting each value byte by byte writes the low byte first whatever the machine's own order:
// 0x1234 becomes 34 12 00 00.
std::string Palabras(std::initializer_list<uint32_t> valores) {
    std::string bytes;
    for (uint32_t v : valores)
        for (int b = 0; b < 4; ++b) bytes += char((v >> (8 * b)) & 0xFF);
    return bytes;
}

uint32_t PalabraDe(const std::string& bytes, std::size_t n) {
    uint32_t palabra = 0;
    // The highest byte is taken first, so the lowest ends in the low eight bits. The caller keeps
    // 4n + 3 inside bytes.
    for (int b = 3; b >= 0; --b) palabra = palabra << 8 | uint8_t(bytes[4 * n + std::size_t(b)]);
    return palabra;
}

uint32_t Huella(const std::string& bytes) {
    uint32_t huella = 0;
    // The turn before each addition makes the order of the words count: 1, 2 gives 4, but 2, 1
    // gives 5.
    for (std::size_t n = 0; 4 * n + 4 <= bytes.size(); ++n)
        huella = (huella << 1 | huella >> 31) + PalabraDe(bytes, n);
    return huella;
}

std::string Bloque(const LugarDeTesela& l, const std::string& rejilla, const std::string& tabla) {
    const std::string partes = rejilla + tabla;
    // Thirteen words of 4 bytes are the 52 of kBytesCabeceraDeTesela, so the two change together.
    // The column goes before the row, unlike in LugarDeTesela.
    return Palabras({uint32_t('R') | uint32_t('V') << 8 | uint32_t('K') << 16 | uint32_t('T') << 24,
                     kVersionDeTesela, uint32_t(l.clase), kBytesCabeceraDeTesela,
                     uint32_t(rejilla.size()), uint32_t(tabla.size()), Huella(partes),
                     uint32_t(l.columna), uint32_t(l.fila), uint32_t(l.puntoX), uint32_t(l.puntoZ),
                     uint32_t(l.celdasX), uint32_t(l.celdasZ)}) +
           partes;
}
