// Fuzz target: the reader's number rules, checked against the C library on the texts where
// both must agree.
//
// The first byte chooses the read (real or unsigned integer) and whether a blank follows the
// text in the file; the rest is the text. A text that is exactly one number of the reader's
// form is also converted by strtof or by arithmetic of its own, and the two results must be
// the same bits.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "carpeta_temporal.h"
#include "console/numeros/lector_texto.h"

namespace {

bool Digito(char c) {
    return c >= '0' && c <= '9';
}

// sign? (digits ('.' digits?)? | '.' digits) ([eE] sign? digits)?, the whole text.
bool EsRealCompleto(const std::string& t) {
    size_t i = 0, n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digitos = 0;
    while (i < n && Digito(t[i])) ++i, ++digitos;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && Digito(t[i])) ++i, ++digitos;
    }
    if (digitos == 0) return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        size_t exponente = 0;
        while (i < n && Digito(t[i])) ++i, ++exponente;
        if (exponente == 0) return false;
    }
    return i == n;
}

bool EsEnteroCompleto(const std::string& t, uint32_t& valor) {
    size_t i = 0;
    bool negativo = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) negativo = t[i++] == '-';
    if (i == t.size()) return false;
    uint32_t v = 0;
    for (; i < t.size(); ++i) {
        if (!Digito(t[i])) return false;
        v = v * 10 + uint32_t(t[i] - '0');
    }
    valor = negativo ? 0 - v : v;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t longitud) {
    if (longitud == 0) return 0;
    static const std::string ruta = (CarpetaTemporal() / "numeros.txt").string();
    std::string texto(reinterpret_cast<const char*>(datos + 1), longitud - 1);
    // A blank behind the text lets the reader see where the number ends inside its buffer, the
    // way most numbers of a mesh are read; without it the number ends with the file.
    const bool conBlanco = datos[0] & 2;
    const std::string contenido = conBlanco ? texto + " " : texto;
    int descriptor = open(ruta.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (descriptor < 0) return 0;
    bool escrito =
        write(descriptor, contenido.data(), contenido.size()) == ssize_t(contenido.size());
    close(descriptor);
    if (!escrito) return 0;

    ArchivoTexto* archivo = AbrirLectura(ruta.c_str());
    if (archivo == nullptr) return 0;
    const bool reales = datos[0] & 1;
    if (reales) {
        float valor = 0;
        bool leido = LeerReal(archivo, &valor);
        if (EsRealCompleto(texto)) {
            float esperado = std::strtof(texto.c_str(), nullptr);
            if (!leido || std::memcmp(&valor, &esperado, sizeof valor) != 0 ||
                (!conBlanco && !FinDeTexto(archivo)))
                std::abort();
        }
    } else {
        uint32_t valor = 0, esperado = 0;
        bool leido = LeerSinSigno(archivo, &valor);
        if (EsEnteroCompleto(texto, esperado) && (!leido || valor != esperado)) std::abort();
    }
    // Whatever the text, every further read ends: each one consumes or stops at the same place.
    for (int i = 0; i < 64 && !FinDeTexto(archivo); ++i) {
        float real;
        uint32_t entero;
        char trozo[300];
        if (!(reales ? LeerReal(archivo, &real) : LeerSinSigno(archivo, &entero)))
            LeerTrozo(archivo, trozo, 254);
    }
    CerrarLectura(archivo);
    return 0;
}
