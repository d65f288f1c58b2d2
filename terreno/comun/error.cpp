// Number texts of the companion's messages, and what keeps a message one short line.
#include "comun/error.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

// NaN is answered before printf sees it, because a NaN with its sign bit set can print as "-nan".
std::string Cifra(double valor) {
    if (std::isnan(valor)) return "nan";
    char texto[40];
    // -0.0 compares equal to 0, so it is replaced by plain 0.0 and prints "0". The longest text
    // "%.9g" yields, such as "-1.23456789e-308", fits the buffer with room to spare.
    std::snprintf(texto, sizeof texto, "%.9g", valor == 0 ? 0.0 : valor);
    return texto;
}

std::string Coordenadas(double x, double y, double z) {
    return "(" + Cifra(x) + ", " + Cifra(y) + ", " + Cifra(z) + ")";
}

// Works byte by byte: UTF-8 bytes from 0x80 up pass untouched, which needs the unsigned cast,
// since a signed char would make them negative and so below 0x20.
std::string UnaLinea(std::string mensaje) {
    for (char& c : mensaje)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return mensaje;
}

namespace {

// The characters of a UTF-8 text: its bytes less the continuation ones.
std::size_t Caracteres(const std::string& texto) {
    std::size_t n = 0;
    // Continuation bytes have the form 10xxxxxx, so each other byte starts a character: "…" is
    // three bytes and adds 1.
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
            // A space goes in only after something that is not a space, so leading blanks vanish
            // and a run becomes one; at most one is left at the end.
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
        // The counter moves only on a character's first byte. With kLargo 80 the loop stops at the
        // 80th character's first byte, leaving 79 whole characters, and "…" makes 80.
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

std::string EnUnaFrase(const std::vector<Problema>& problemas) {
    std::string frase;
    for (const Problema& p : problemas) frase += (frase.empty() ? "" : "; además, ") + p.mensaje;
    return frase;
}

namespace {

// Four bytes in the host's own order, so the bytes are only good for a reader on the same kind of
// machine.
void PonerNumero(std::string& b, uint32_t n) {
    b.append(reinterpret_cast<const char*>(&n), sizeof n);
}

// The length goes first, so a text may hold any byte, zeros included.
void PonerTexto(std::string& b, const std::string& texto) {
    PonerNumero(b, uint32_t(texto.size()));
    b += texto;
}

// The bytes of EmpaquetarProblemas read in order, every length held against what is left.
class Paquete {
  public:
    // Keeps a reference, not a copy: the string must outlive the reader.
    explicit Paquete(const std::string& bytes) : bytes_(bytes) {}
    uint32_t Numero() {
        uint32_t n = 0;
        if (bytes_.size() - p_ < sizeof n) throw std::runtime_error("corto");
        std::memcpy(&n, bytes_.data() + p_, sizeof n);
        p_ += sizeof n;
        return n;
    }
    std::string Texto() {
        const uint32_t n = Numero();
        // Compared with what is left rather than as p_ + n; p_ never passes the size, so the
        // subtraction cannot wrap.
        if (bytes_.size() - p_ < n) throw std::runtime_error("corto");
        p_ += n;
        return bytes_.substr(p_ - n, n);
    }
    bool Acabado() const { return p_ == bytes_.size(); }

  private:
    const std::string& bytes_;
    std::size_t p_ = 0;
};

} // namespace

// Counts and lengths precede what they measure, and DesempaquetarProblemas must read the fields in
// this same order: change both together. An empty list is four zero bytes.
std::string EmpaquetarProblemas(const std::vector<Problema>& problemas) {
    std::string b;
    PonerNumero(b, uint32_t(problemas.size()));
    for (const Problema& p : problemas) {
        PonerTexto(b, p.mensaje);
        PonerNumero(b, uint32_t(p.remedios.size()));
        for (const Remedio& r : p.remedios) {
            PonerTexto(b, r.opcion);
            // Bit 1 says a value follows, bit 2 carries conValor. The first keeps an empty value
            // distinct from none.
            PonerNumero(b, (r.valor ? 1 : 0) | (r.conValor ? 2 : 0));
            if (r.valor) PonerTexto(b, *r.valor);
            PonerNumero(b, uint32_t(r.valores.size()));
            for (const std::string& v : r.valores) PonerTexto(b, v);
        }
        PonerNumero(b, p.lugar ? 1 : 0);
        if (p.lugar) {
            // The double's raw bytes, so the coordinate returns exactly, with no rounding through
            // decimals.
            PonerTexto(b, std::string(reinterpret_cast<const char*>(&p.lugar->first), 8));
            PonerTexto(b, std::string(reinterpret_cast<const char*>(&p.lugar->second), 8));
        }
    }
    return b;
}

std::vector<Problema> DesempaquetarProblemas(const std::string& bytes) {
    Paquete l(bytes);
    std::vector<Problema> problemas;
    // No count is believed beyond the bytes that could hold it.
    const uint32_t n = l.Numero();
    // A loose bound, as a problem takes at least 12 bytes; a smaller false count still ends in a
    // throw when the reader runs out of bytes.
    if (n > bytes.size()) throw std::runtime_error("corto");
    for (uint32_t i = 0; i < n; ++i) {
        Problema p;
        p.mensaje = l.Texto();
        const uint32_t remedios = l.Numero();
        if (remedios > bytes.size()) throw std::runtime_error("corto");
        for (uint32_t k = 0; k < remedios; ++k) {
            Remedio r;
            r.opcion = l.Texto();
            const uint32_t marcas = l.Numero();
            if (marcas & 1) r.valor = l.Texto();
            r.conValor = (marcas & 2) != 0;
            const uint32_t valores = l.Numero();
            if (valores > bytes.size()) throw std::runtime_error("corto");
            for (uint32_t v = 0; v < valores; ++v) r.valores.push_back(l.Texto());
            p.remedios.push_back(std::move(r));
        }
        if (l.Numero() != 0) {
            double x = 0, z = 0;
            const std::string a = l.Texto(), b = l.Texto();
            // The lengths come from the bytes themselves, so they are checked before memcpy reads
            // 8 from each.
            if (a.size() != 8 || b.size() != 8) throw std::runtime_error("lugar");
            std::memcpy(&x, a.data(), 8);
            std::memcpy(&z, b.data(), 8);
            p.lugar = std::make_pair(x, z);
        }
        problemas.push_back(std::move(p));
    }
    // Bytes left over mean the list was not read as it was written, so the whole result is
    // refused.
    if (!l.Acabado()) throw std::runtime_error("largo");
    return problemas;
}
