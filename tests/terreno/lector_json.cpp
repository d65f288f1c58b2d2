// The tests' JSON reader: a recursive descent over RFC 8259's grammar.
#include "lector_json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// Turns JSON text into a ValorJson tree by recursive descent, with one cursor, p_, moving forward
// over a string the reader only borrows. LeerJson builds a Lector and calls Documento, which goes
// through Valor; that looks at the first character and hands over to Texto, Numero or, for nested
// values, itself. These start at their own first character and leave p_ just past what they read,
// so callers skip the white space. A breach of the grammar ends in Falla, whose exception unwinds
// the whole descent until LeerJson turns it into false and a message.
class Lector {
  public:
    explicit Lector(const std::string& t) : t_(t) {}

    ValorJson Documento() {
        Blancos();
        ValorJson v = Valor(0);
        Blancos();
        if (p_ != t_.size()) Falla("texto tras el valor");
        return v;
    }

  private:
    // The offset is in bytes from 0, so an earlier "ñ" counts as two. Hex4 and the escape switch
    // have already stepped over the wrong character when they fail, so there it is one further on.
    [[noreturn]] void Falla(const std::string& por) const {
        throw std::runtime_error("byte " + std::to_string(p_) + ": " + por);
    }
    // The four characters that JSON counts as white space; isspace would let \v and \f through as
    // well.
    void Blancos() {
        while (p_ < t_.size() &&
               (t_[p_] == ' ' || t_[p_] == '\t' || t_[p_] == '\n' || t_[p_] == '\r'))
            ++p_;
    }
    void Espera(char c) {
        if (p_ >= t_.size() || t_[p_] != c) Falla(std::string("se esperaba ") + c);
        ++p_;
    }
    // Moves p_ only on a full match, so Valor can try one word after another. What follows is not
    // looked at: "nullx" passes here and fails in Documento as trailing text.
    bool Palabra(const char* w) {
        const std::string s(w);
        if (t_.compare(p_, s.size(), s) != 0) return false;
        p_ += s.size();
        return true;
    }

    ValorJson Valor(int hondura) {
        // Bounds the recursion, so that a long run of '[' ends in an error and not in an exhausted
        // stack. The outermost value is at 0: 101 nested empty lists pass, 102 do not.
        if (hondura > 100) Falla("demasiado anidado");
        if (p_ >= t_.size()) Falla("falta un valor");
        ValorJson v;
        const char c = t_[p_];
        if (c == '{') {
            v.tipo = ValorJson::Tipo::objeto;
            ++p_;
            Blancos();
            if (p_ < t_.size() && t_[p_] == '}') return ++p_, v;
            for (;;) {
                Blancos();
                std::string nombre = Texto();
                for (const auto& [otro, _] : v.objeto)
                    if (otro == nombre) Falla("miembro repetido " + nombre);
                Blancos();
                Espera(':');
                Blancos();
                v.objeto.push_back({nombre, Valor(hondura + 1)});
                Blancos();
                if (p_ < t_.size() && t_[p_] == ',') {
                    ++p_;
                    continue;
                }
                Espera('}');
                return v;
            }
        }
        if (c == '[') {
            v.tipo = ValorJson::Tipo::lista;
            ++p_;
            Blancos();
            if (p_ < t_.size() && t_[p_] == ']') return ++p_, v;
            for (;;) {
                Blancos();
                v.lista.push_back(Valor(hondura + 1));
                Blancos();
                // A comma obliges another value: in [1,] the next Valor meets ']' and fails in
                // Numero for want of digits.
                if (p_ < t_.size() && t_[p_] == ',') {
                    ++p_;
                    continue;
                }
                Espera(']');
                return v;
            }
        }
        if (c == '"') {
            v.tipo = ValorJson::Tipo::texto;
            v.texto = Texto();
            return v;
        }
        if (Palabra("null")) return v;
        if (Palabra("true") || Palabra("false")) {
            v.tipo = ValorJson::Tipo::logico;
            // p_ is already past the word, and both words end in 'e'; the letter before it is 'u'
            // in "true" and 's' in "false".
            v.logico = t_[p_ - 1] == 'e' && t_[p_ - 2] == 'u';
            return v;
        }
        // Whatever began no other value is tried as a number, so a stray letter is reported as
        // missing digits.
        v.tipo = ValorJson::Tipo::numero;
        v.numero = Numero();
        return v;
    }

    double Numero() {
        const std::size_t inicio = p_;
        auto digitos = [&] {
            const std::size_t d = p_;
            while (p_ < t_.size() && t_[p_] >= '0' && t_[p_] <= '9') ++p_;
            if (p_ == d) Falla("faltan cifras");
            return p_ - d;
        };
        if (p_ < t_.size() && t_[p_] == '-') ++p_;
        // Looked at before digitos moves p_: "0", "-0" and "0.5" pass, "01" has two digits after a
        // leading zero and fails.
        const bool cero = p_ < t_.size() && t_[p_] == '0';
        if (digitos() > 1 && cero) Falla("cero a la izquierda");
        if (p_ < t_.size() && t_[p_] == '.') ++p_, digitos();
        if (p_ < t_.size() && (t_[p_] == 'e' || t_[p_] == 'E')) {
            ++p_;
            if (p_ < t_.size() && (t_[p_] == '+' || t_[p_] == '-')) ++p_;
            digitos();
        }
        // strtod alone would also take "inf", "nan" and hexadecimal, so it gets just the
        // characters checked above.
        return std::strtod(t_.substr(inicio, p_ - inicio).c_str(), nullptr);
    }

    unsigned Hex4() {
        if (p_ + 4 > t_.size()) Falla("\\u corto");
        unsigned v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = t_[p_++];
            v = v * 16 + unsigned(c >= '0' && c <= '9'   ? c - '0'
                                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                         : (Falla("\\u no hexadecimal"), 0));
        }
        return v;
    }

    // For example ñ, 0xf1, takes two bytes: 0xc0 | 3 = 0xc3 and 0x80 | 0x31 = 0xb1. Surrogates
    // must not come here; Texto has joined or refused them.
    static void Utf8(std::string& s, unsigned cp) {
        if (cp < 0x80) {
            s += char(cp);
        } else if (cp < 0x800) {
            s += char(0xc0 | (cp >> 6)), s += char(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            s += char(0xe0 | (cp >> 12)), s += char(0x80 | ((cp >> 6) & 0x3f));
            s += char(0x80 | (cp & 0x3f));
        } else {
            s += char(0xf0 | (cp >> 18)), s += char(0x80 | ((cp >> 12) & 0x3f));
            s += char(0x80 | ((cp >> 6) & 0x3f)), s += char(0x80 | (cp & 0x3f));
        }
    }

    // One UTF-8 character copied as it is: its length, overlong forms, surrogates and the
    // range checked.
    void CaracterUtf8(std::string& s) {
        const unsigned char c = t_[p_];
        // 0xc0 and 0xc1 could only begin overlong two-byte forms, so leaving them out here spares
        // that length a check below.
        const int largo = c >= 0xc2 && c <= 0xdf   ? 2
                          : c >= 0xe0 && c <= 0xef ? 3
                          : c >= 0xf0 && c <= 0xf4 ? 4
                                                   : 0;
        if (largo == 0 || p_ + largo > t_.size()) Falla("no es UTF-8");
        // Keeps the lead byte's payload: the mask is 0x1f, 0x0f or 0x07 for lengths 2, 3 and 4.
        unsigned cp = c & (0x7f >> largo);
        for (int k = 1; k < largo; ++k) {
            const unsigned char d = t_[p_ + k];
            if ((d & 0xc0) != 0x80) Falla("no es UTF-8");
            cp = (cp << 6) | (d & 0x3f);
        }
        if ((largo == 3 && cp < 0x800) || (largo == 4 && (cp < 0x10000 || cp > 0x10ffff)) ||
            (cp >= 0xd800 && cp <= 0xdfff))
            Falla("no es UTF-8");
        s.append(t_, p_, largo);
        p_ += largo;
    }

    std::string Texto() {
        Espera('"');
        std::string s;
        for (;;) {
            if (p_ >= t_.size()) Falla("texto sin cerrar");
            // Unsigned, since where char is signed a byte from 0x80 up would be negative and pass
            // for a control character.
            const unsigned char c = t_[p_];
            if (c == '"') return ++p_, s;
            if (c < 0x20) Falla("carácter de control en un texto");
            if (c >= 0x80) {
                CaracterUtf8(s);
                continue;
            }
            ++p_;
            if (c != '\\') {
                s += char(c);
                continue;
            }
            if (p_ >= t_.size()) Falla("escape cortado");
            const char e = t_[p_++];
            switch (e) {
            case '"':
                s += '"';
                break;
            case '\\':
                s += '\\';
                break;
            case '/':
                s += '/';
                break;
            case 'b':
                s += '\b';
                break;
            case 'f':
                s += '\f';
                break;
            case 'n':
                s += '\n';
                break;
            case 'r':
                s += '\r';
                break;
            case 't':
                s += '\t';
                break;
            case 'u': {
                unsigned cp = Hex4();
                if (cp >= 0xd800 && cp <= 0xdbff) {
                    if (!Palabra("\\u")) Falla("suplente sin pareja");
                    const unsigned bajo = Hex4();
                    if (bajo < 0xdc00 || bajo > 0xdfff) Falla("suplente sin pareja");
                    cp = 0x10000 + ((cp - 0xd800) << 10) + (bajo - 0xdc00);
                } else if (cp >= 0xdc00 && cp <= 0xdfff) {
                    Falla("suplente sin pareja");
                }
                Utf8(s, cp);
                break;
            }
            default:
                Falla("escape no válido");
            }
        }
    }

    // Not a copy: the string must outlive the Lector, as it does within LeerJson's single
    // expression.
    const std::string& t_;
    std::size_t p_ = 0;
};

// Lives as long as the program, so the operators can return a reference to it. A chain such as
// v["a"]["b"] then goes on after a missing "a", recording one failure per step.
const ValorJson kNulo;

} // namespace

// Asks without failing the test, unlike operator[]; false for a value that is not an object, whose
// objeto is empty.
bool ValorJson::Tiene(const std::string& nombre) const {
    for (const auto& [clave, valor] : objeto)
        if (clave == nombre) return true;
    return false;
}

const ValorJson& ValorJson::operator[](const std::string& nombre) const {
    for (const auto& [clave, valor] : objeto)
        if (clave == nombre) return valor;
    ADD_FAILURE() << "no hay miembro " << nombre;
    return kNulo;
}

const ValorJson& ValorJson::operator[](std::size_t i) const {
    if (i < lista.size()) return lista[i];
    ADD_FAILURE() << "no hay elemento " << i;
    return kNulo;
}

// *valor is assigned only once the whole text has been read, so a failure leaves it as it was; a
// success leaves *error alone.
bool LeerJson(const std::string& texto, ValorJson* valor, std::string* error) {
    try {
        *valor = Lector(texto).Documento();
        return true;
    } catch (const std::runtime_error& e) {
        *error = e.what();
        return false;
    }
}
