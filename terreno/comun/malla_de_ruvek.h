// The mesh as ruvek loads it, through the core's door, and what stops ruvek before it writes.
#pragma once

#include <optional>
#include <string>

#include "ruvek/puerta.h"

// The mesh file loaded as ruvek loads it, with -x textoX when given; throws ErrorTerreno when
// ruvek could not open it.
MallaCargada CargarComoRuvek(const std::string& ruta, const std::optional<std::string>& textoX);

// Why ruvek stops on this load without writing its file: the cause's short name, as revisar
// reports it, and what happens, in ruvek's words where it has them. None when the walk runs.
struct ParadaDeRuvek {
    std::string causa, mensaje;
};
std::optional<ParadaDeRuvek> PorQueSeDetiene(const MallaCargada& carga);
