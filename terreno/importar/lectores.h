// The import's readers, one row a format: the names that choose it, its signature, its reader.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "comun/reticula.h"
#include "importar/importar.h"

// What the import makes of what a reader gives.
enum class Clase {
    imagen, // a picture: its lattice in the cloud's rejilla; its format told by its first bytes
    raw,    // a raw heightmap: its lattice in rejilla too
    raster, // an elevation raster: points and faces whose heights are their up axis
    modelo, // a model: points and faces whose up axis is found
};

// A source as its reader takes it: the import's options, the file's name among them, and for
// a picture the file's bytes, read once to tell its format by them.
struct Fuente {
    const OpcionesImportar& opciones;
    std::span<const uint8_t> bytes;
};

struct Lector {
    // The format as the refusal of a picture of none of them names it.
    const char* formato;
    Clase clase;
    // The names' extensions that choose it, in lower case with their dot; none for the last
    // reader, the model library's, which takes every name no other reader does.
    std::vector<std::string> extensiones;
    // Whether the bytes begin as the format's do; null for a format without a signature.
    bool (*firma)(std::span<const uint8_t> bytes);
    Nube (*leer)(const Fuente& fuente);
    // Read in the child process of aislamiento.h: a fault or a hunger of the reader, or of the
    // library under it, ends in one line.
    bool enElHijo;
};

// Every reader: the pictures' first, in the order their refusal names them.
const std::vector<Lector>& Lectores();

// The reader a file's name chooses: the one of its extension, else the model library's.
const Lector& LectorPorNombre(const std::string& ruta);

// The picture reader of these bytes: the first whose signature they have, else one without a
// signature whose extension the name has (TGA); null when none.
const Lector* LectorDeImagen(std::span<const uint8_t> bytes, const std::string& ruta);

// The source named by o.entrada read by the reader of its name, in the child where the reader
// runs in one; a picture is decoded by the reader its first bytes choose among the pictures'.
// Throws ErrorTerreno.
Nube Leer(const OpcionesImportar& o);

// The same read in this process, without the child: for the fuzz targets, where a fault in the
// reading must show as the crash it is rather than come back as one line.
Nube LeerEnEsteProceso(const OpcionesImportar& o);
