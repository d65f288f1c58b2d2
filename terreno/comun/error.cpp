// Number texts of the companion's messages, and what keeps a message one short line.
#include "comun/error.h"

#include <cmath>
#include <cstdio>

std::string Cifra(double valor) {
    if (std::isnan(valor)) return "nan";
    char texto[40];
    std::snprintf(texto, sizeof texto, "%.9g", valor == 0 ? 0.0 : valor);
    return texto;
}

std::string Coordenadas(double x, double y, double z) {
    return "(" + Cifra(x) + ", " + Cifra(y) + ", " + Cifra(z) + ")";
}

std::string UnaLinea(std::string mensaje) {
    for (char& c : mensaje)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return mensaje;
}

namespace {

// The characters of a UTF-8 text: its bytes less the continuation ones.
std::size_t Caracteres(const std::string& texto) {
    std::size_t n = 0;
    for (unsigned char c : texto) n += (c & 0xc0) != 0x80;
    return n;
}

} // namespace

std::string CitaDeBiblioteca(const std::string& texto) {
    constexpr std::size_t kLargo = 80;
    std::string cita;
    for (unsigned char c : texto) {
        const bool blanco = c == ' ' || (c >= '\t' && c <= '\r');
        if (blanco) {
            if (!cita.empty() && cita.back() != ' ') cita += ' ';
        } else {
            cita += c < 0x20 || c == 0x7f ? '?' : char(c);
        }
    }
    if (!cita.empty() && cita.back() == ' ') cita.pop_back();
    if (cita.empty()) return "";
    if (Caracteres(cita) > kLargo) {
        // Cut before the first byte of the character past the room that "…" leaves.
        std::size_t caracteres = 0, corte = 0;
        for (; corte < cita.size(); ++corte)
            if ((static_cast<unsigned char>(cita[corte]) & 0xc0) != 0x80 &&
                caracteres++ == kLargo - 1)
                break;
        cita.resize(corte);
        while (!cita.empty() && cita.back() == ' ') cita.pop_back();
        cita += "…";
    }
    return " («" + cita + "»)";
}

std::string ListaBreve(const std::vector<std::string>& elementos, std::size_t cuantos) {
    std::string lista;
    for (std::size_t i = 0; i < elementos.size() && i < cuantos; ++i)
        lista += (i == 0 ? "" : ", ") + elementos[i];
    if (elementos.size() > cuantos)
        lista += " y " + std::to_string(elementos.size() - cuantos) + " más";
    return lista;
}
