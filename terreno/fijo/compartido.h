// What both integer tables share: the mesh's frame from its triangles, the reciprocal that
// stands for a division, the words of a refusal's limit, and the names of the files written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comun/reticula.h"
#include "ruvek/puerta.h"

// The square cells the corners of the triangles stand on. Throws ErrorTerreno when there are no
// triangles or their corners form no such grid.
Marco MarcoDe(const std::vector<TrianguloCargado>& triangulos);

// A multiplier and two shifts for n / divisor without a division, n from 0 to maximo:
// (n >> recorte) * inverso >> potencia, with recorte the smallest shift that brings maximo below
// 2^16 and potencia the largest (up to 31) that keeps inverso = 2^(potencia + recorte + escala)
// / divisor below 2^16. The result stands for n * 2^escala / divisor: never above it, and less
// than 2 * maximo * 2^(escala - 15) / divisor + 1 below it.
struct Reciproco {
    int recorte, inverso, potencia;
};
Reciproco ReciprocoDe(uint64_t maximo, uint64_t divisor, int escala);

// A value and the limit of its magnitude, with the fewest digits from nine that tell the
// magnitude from the limit: a value refused and its limit never read as the same number, a
// negative one not told apart by its sign alone.
std::pair<std::string, std::string> CifrasDistintas(double valor, double limite);

// The words of a limit on the magnitude of a value, strictly below it.
std::string PorDebajoDe(const std::string& limite);

// Where a grid of celdasX x celdasZ cells of lado from (origenX, origenZ), all in units of
// 2^-fraccion, goes past the 32 bits the consumers hold: its farthest corner or width, which it is
// and its limit, as a refusal says them (porUnidad: 2^fraccion); none when all fit.
struct FueraDeLaRejilla {
    std::string fuera, limite;
};
std::optional<FueraDeLaRejilla> RejillaFueraDe32Bits(double origenX, double origenZ, double lado,
                                                     int celdasX, int celdasZ, double porUnidad);

// The file name of a path, without its folders.
std::string NombreDeArchivo(const std::string& ruta);

// A header's include guard: the prefix, then its file name in capitals, every other character
// '_'.
std::string GuardaDeCabecera(const std::string& prefijo, const std::string& cabecera);

// An integer as a C macro's value: a negative one in parentheses.
std::string ValorDeMacro(long long v);
