// The companion's failures: one line for the user, and the exit status that goes with it.
#pragma once

#include <stdexcept>
#include <string>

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
