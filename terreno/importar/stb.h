// stb_image compiled into the program, its allocations zeroed, behind names of the program's own.
#pragma once

#include <cstdint>
#include <span>

namespace stb {

// The picture's size and channels, from its header; false where the decoder cannot tell them.
bool Info(std::span<const uint8_t> bytes, int* ancho, int* alto, int* canales);
// Whether its samples have 16 bits.
bool De16Bits(std::span<const uint8_t> bytes);
// Every pixel's channels, row by row from the top, with the size and channels found; null where
// the decoder gives up. Each is freed with Liberar.
uint8_t* Muestras8(std::span<const uint8_t> bytes, int* ancho, int* alto, int* canales);
uint16_t* Muestras16(std::span<const uint8_t> bytes, int* ancho, int* alto, int* canales);
void Liberar(void* muestras);
// Why the decoder last gave up, in its own few words; null where it did not say.
const char* Motivo();

} // namespace stb
