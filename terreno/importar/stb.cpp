// stb_image's implementation, compiled here: linked as a library, its functions were whichever
// copy of it the model libraries loaded first (libdraco's, on Debian 12), with allocations that
// a short file leaves partly unwritten.
#include "importar/stb.h"

#include <cstdlib>
#include <cstring>

namespace {

// Every allocation starts at zero: the readers leave the pixels a short file lacks as the
// memory held (an uncompressed TGA cut short, a JPEG whose scan never comes), which put bytes
// of this process into the heights, different at each run; as zeros they are black, as a short
// HDR's are.
void* ReservarACero(std::size_t bytes) {
    return std::calloc(1, bytes);
}

void* AmpliarACero(void* p, std::size_t antes, std::size_t despues) {
    void* ampliado = std::realloc(p, despues);
    if (ampliado != nullptr && despues > antes)
        std::memset(static_cast<char*>(ampliado) + antes, 0, despues - antes);
    return ampliado;
}

} // namespace

#define STBI_MALLOC(bytes) ReservarACero(bytes)
#define STBI_REALLOC_SIZED(p, antes, despues) AmpliarACero(p, antes, despues)
#define STBI_FREE(p) std::free(p)
// Its functions this file's own; Radiance HDR pictures are decoded by lectura_hdr.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace stb {

namespace {

const stbi_uc* Datos(std::span<const uint8_t> bytes) {
    return bytes.data();
}

int Longitud(std::span<const uint8_t> bytes) {
    return int(bytes.size());
}

} // namespace

bool Info(std::span<const uint8_t> bytes, int* ancho, int* alto, int* canales) {
    return stbi_info_from_memory(Datos(bytes), Longitud(bytes), ancho, alto, canales) != 0;
}

bool De16Bits(std::span<const uint8_t> bytes) {
    return stbi_is_16_bit_from_memory(Datos(bytes), Longitud(bytes)) != 0;
}

uint8_t* Muestras8(std::span<const uint8_t> bytes, int* ancho, int* alto, int* canales) {
    return stbi_load_from_memory(Datos(bytes), Longitud(bytes), ancho, alto, canales, 0);
}

uint16_t* Muestras16(std::span<const uint8_t> bytes, int* ancho, int* alto, int* canales) {
    return stbi_load_16_from_memory(Datos(bytes), Longitud(bytes), ancho, alto, canales, 0);
}

void Liberar(void* muestras) {
    stbi_image_free(muestras);
}

const char* Motivo() {
    return stbi_failure_reason();
}

} // namespace stb
