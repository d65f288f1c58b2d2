// A tile as one file the game reads from its disc: a header it checks against the index, then
// the tile's grid and table as the console holds them (examples/consumidor/teselas.h).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

// The kinds of table, as the header and the index name them.
// (2 was fijo's per-triangle table, which integer tiles held before the compact one.)
enum class ClaseDeTabla : uint32_t { flotante = 1, compacta = 3 };

// Where the tile stands in the world and what it is: the header's words besides the sizes.
struct LugarDeTesela {
    ClaseDeTabla clase = ClaseDeTabla::flotante;
    int fila = 0, columna = 0;
    int puntoX = 0, puntoZ = 0; // the world lattice point of its first point
    int celdasX = 0, celdasZ = 0;
};

constexpr uint32_t kVersionDeTesela = 1;
constexpr uint32_t kBytesCabeceraDeTesela = 52;

// The 32-bit little-endian words of values, one after another.
std::string Palabras(std::initializer_list<uint32_t> valores);

// Word n of bytes, read as Palabras writes it.
uint32_t PalabraDe(const std::string& bytes, std::size_t n);

// The huella of a file's grid and table: each 32-bit little-endian word added to the sum so far
// turned left by one bit. Its length must be a multiple of 4.
uint32_t Huella(const std::string& bytes);

// The file: header, rejilla, tabla.
std::string Bloque(const LugarDeTesela& lugar, const std::string& rejilla,
                   const std::string& tabla);
