// Radiance HDR (RGBE) images, decoded here: stb_image's decoder of their unpacked pixels is
// compiled wrong by GCC 15 at -O2 (Ubuntu 26.04's libstb leaves every other row unset) and leaves
// a pixel past the data's end as whatever its stack held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// True where the bytes start as an HDR file does ("#?RADIANCE" or "#?RGBE" and a line feed).
bool EsHdr(const uint8_t* datos, std::size_t longitud);

struct CabeceraHdr {
    int ancho = 0, alto = 0;
    std::size_t inicio = 0; // of the pixels, after the resolution line
};

// The header as stb_image reads it: its lines up to an empty one, one of them
// "FORMAT=32-bit_rle_rgbe", then "-Y alto +X ancho". Throws ErrorTerreno naming the file.
CabeceraHdr LeerCabeceraHdr(const uint8_t* datos, std::size_t longitud, const std::string& nombre);

// Every pixel's red sample, row by row, the values stb_image gives: unpacked pixels, or rows
// in the run-length form; the bytes a short file lacks read as zeros, a pixel of exponent 0 as
// 0. Throws ErrorTerreno on a run-length row that does not fit its width.
std::vector<float> RojosDeHdr(const uint8_t* datos, std::size_t longitud, const CabeceraHdr& c,
                              const std::string& nombre);
