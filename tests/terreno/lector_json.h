// A strict JSON reader for the tests: what a program in another language would accept, no
// more, so that the tests read ruvek-terreno's JSON as its users' programs will.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct MiembroJson;

struct ValorJson {
    enum class Tipo { nulo, logico, numero, texto, lista, objeto } tipo = Tipo::nulo;
    bool logico = false;
    double numero = 0;
    std::string texto; // a string's characters, unescaped, as UTF-8
    std::vector<ValorJson> lista;
    std::vector<MiembroJson> objeto; // in the order written

    bool EsNulo() const { return tipo == Tipo::nulo; }
    // The member of that name; a failed test and a null value where there is none.
    const ValorJson& operator[](const std::string& nombre) const;
    bool Tiene(const std::string& nombre) const;
    const ValorJson& operator[](std::size_t i) const;
};

// An object's member: a name and its value (a struct of its own, since a pair of a value not yet
// complete is not a type the standard library takes).
struct MiembroJson {
    std::string nombre;
    ValorJson valor;
};

// The one value that text holds, white space around it allowed; false, with where and why in
// *error, for anything RFC 8259 does not allow (trailing text, a bad escape, a control
// character in a string, bytes that are not UTF-8, a repeated member name).
bool LeerJson(const std::string& texto, ValorJson* valor, std::string* error);
