// Sorting and counting for clouds of millions of points, in linear time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "comun/reticula.h"

// Sorts finite values ascending, on many values by their bits in four passes of 16 bits (-0
// before 0): the order std::sort gives, in a small share of its time on millions of values.
void OrdenarReales(std::vector<double>& valores);

// Each position once: Indice gives the index of the position in puntos, appending it when it
// is new. Positions are the same when their bits are (0 and -0 as one).
class TablaDePosiciones {
  public:
    // For about this many calls to Indice (a hint: the table grows as it needs).
    explicit TablaDePosiciones(std::size_t posiciones);
    uint32_t Indice(const Punto& p, std::vector<Punto>& puntos);

  private:
    void Crecer(const std::vector<Punto>& puntos);
    std::vector<uint32_t> tabla_;
};

// How many different triples there are among these.
std::size_t Distintos(const std::vector<std::array<int64_t, 3>>& triples);

// The values sorted and gathered into groups whose neighbours lie within eps; one mean a group.
std::vector<double> Agrupar(std::vector<double> valores, double eps);

// The largest value less the smallest; the values are not empty.
double Amplitud(const std::vector<double>& valores);
