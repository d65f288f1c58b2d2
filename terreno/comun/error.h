// The companion's failures: one line for the user, and the exit status that goes with it.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

// A failure that ends the verb: its message is printed as one line on stderr.
class ErrorTerreno : public std::runtime_error {
  public:
    explicit ErrorTerreno(const std::string& mensaje, int estado = 1)
        : std::runtime_error(mensaje), estado_(estado) {}
    int Estado() const { return estado_; }

  private:
    int estado_;
};

// A number as the messages show it: up to 9 significant digits, never "-0".
std::string Cifra(double valor);
// "(x, y, z)" with Cifra's digits.
std::string Coordenadas(double x, double y, double z);

// A message as one line: the control characters that names and quoted values may hold (a line
// feed in a file name) shown as '?'.
std::string UnaLinea(std::string mensaje);

// A library's own message as the short tail of one of ours: " («texto»)", its white space made
// single spaces and trimmed, other control characters shown as '?', cut to 80 characters with
// "…"; empty for a message that is empty or all blank. The libraries write for their own
// developers, in English, at any length.
std::string CitaDeBiblioteca(const std::string& texto);

// The first cuantos of elementos joined by ", ", then " y N más" for the rest ("a, b, c, d, e y
// 495 más"); all of them when they are no more: a message names a handful, however many there
// are.
std::string ListaBreve(const std::vector<std::string>& elementos, std::size_t cuantos = 5);
