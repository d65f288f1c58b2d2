// The companion's failures: one line for the user, and the exit status that goes with it.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// An option that gets past a problem, as a program would add it to the line: its value where
// the message gives one (none for a flag), or the values to choose from (--objeto's names);
// conValor for an option that takes a value the message does not give (--escala, --tamano).
struct Remedio {
    std::string opcion;
    std::optional<std::string> valor;
    std::vector<std::string> valores;
    bool conValor = false;
};

// One problem of a refusal or one warning: the message as the user reads it, way forward and
// all, and that way forward as options.
struct Problema {
    std::string mensaje;
    std::vector<Remedio> remedios;
    // The place on the ground it names, in the tool's axes and the source's units (x, z), for
    // an editor to show it.
    std::optional<std::pair<double, double>> lugar = std::nullopt;
};

// The problems of one refusal as its line says them, joined by "; además, ".
std::string EnUnaFrase(const std::vector<Problema>& problemas);

// The problems as bytes and back, to cross from the reading's child process; Desempaquetar
// throws std::runtime_error on bytes that are not a whole list.
std::string EmpaquetarProblemas(const std::vector<Problema>& problemas);
std::vector<Problema> DesempaquetarProblemas(const std::string& bytes);

// A failure that ends the verb: its message is printed as one line on stderr. It keeps its
// problems apart, for the JSON of importar.
class ErrorTerreno : public std::runtime_error {
  public:
    explicit ErrorTerreno(const std::string& mensaje, int estado = 1)
        : std::runtime_error(mensaje), estado_(estado), problemas_{{mensaje, {}}} {}
    explicit ErrorTerreno(const Problema& problema, int estado = 1)
        : std::runtime_error(problema.mensaje), estado_(estado), problemas_{problema} {}
    explicit ErrorTerreno(const std::vector<Problema>& problemas, int estado = 1)
        : std::runtime_error(EnUnaFrase(problemas)), estado_(estado), problemas_(problemas) {}
    int Estado() const { return estado_; }
    const std::vector<Problema>& Problemas() const { return problemas_; }

  private:
    int estado_;
    std::vector<Problema> problemas_;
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
