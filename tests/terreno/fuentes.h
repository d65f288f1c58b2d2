// Terrain files as modellers and image editors write them, made from a generator grid, and
// the checks that a generated file's heights are the grid's own, the import's round trip too.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "comun/ejecutar.h"
#include "malla_rejilla.h"

// Level ground of celdasX x celdasZ cells of lado, its first cell's corner at (origenX, origenZ).
Rejilla RejillaEn(int celdasX, int celdasZ, double lado, double origenX = 0, double origenZ = 0);

// A relief of celdasX x celdasZ cells of lado, in the cells' own scale: a swell and a slope
// along X.
Rejilla Relieve(int celdasX, int celdasZ, double lado, double origenX = 0, double origenZ = 0);

// r scaled by k about the origin, heights too.
Rejilla Escalada(const Rejilla& r, double k);

// Imports fuente (in the folder) with the options, runs ruvek on the mesh as the summary says,
// and checks the heights of the file it writes against esperada's surface, and that revisar
// takes the mesh with the same side.
void IdaYVuelta(const Carpeta& carpeta, const std::string& fuente, const Rejilla& esperada,
                const std::vector<std::string>& opciones = {});

struct FormaObj {
    bool zArriba = false;      // written Z-up: (x, -z, y)
    bool otraDiagonal = false; // cells split along the diagonal the grid order does not use
    bool cuadros = false;      // one quad a cell
    unsigned barajar = 0;      // faces in an order shuffled by this seed
};

// The (x, y, z) of a mesh text's "# Vertices" block, in order; none when it has no such block.
std::vector<std::array<double, 3>> VerticesDeLaMalla(const std::string& malla);

// The grid as Wavefront OBJ text, one vertex a lattice point.
std::string ObjDe(const Rejilla& r, const FormaObj& forma);

// The OBJ file de (in the folder) converted by the Open Asset Import Library's own exporter
// into a, with the exporter's format id ("plyb", "gltf2", "glb2", "fbx", "3ds", "collada").
// False when the library cannot.
bool Exportar(const Carpeta& carpeta, const std::string& de, const std::string& a,
              const std::string& formato);

// The grid as a 3D Studio file writes it: Z up, the vertices in world space (the grid's times
// escala), beside them the object's matrix, which scales by escala, and the object's node in
// the keyframer without a scale track; with escalaDelNodo, a node whose first scale key is
// that and whose pivot is pivote (on the ground, the grid's own units), as 3ds Max writes an
// object scaled in the scene.
void Escribir3ds(const Carpeta& carpeta, const std::string& nombre, const Rejilla& r, double escala,
                 double escalaDelNodo = 0, double pivote = 0);

// The grid as a 3D GameStudio terrain (HMP7) stores it: Z up, rows along +Y, one 16-bit height
// a point mapping 0..65535 to -4..4 cell sides, an upward normal a point, no skins. The
// heights of r are taken at the lattice points; returns r with the heights the file holds.
Rejilla EscribirHmp7(const Carpeta& carpeta, const std::string& nombre, const Rejilla& r);

// An 8-bit grey image written by stb_image_write in the format of the name's extension (.png,
// .bmp, .tga, .jpg; .hdr with the samples as floats), or a PGM of 8 or 16 bits, from samples
// row by row.
void EscribirImagen(const Carpeta& carpeta, const std::string& nombre, int ancho, int alto,
                    const std::vector<int>& muestras);
void EscribirPgm(const Carpeta& carpeta, const std::string& nombre, int ancho, int alto, int maximo,
                 const std::vector<int>& muestras);

// Samples every cell of r at both centroids and near two corners through the example
// consumer, from the generated file archivoC in the folder; returns how many points were off
// the grid's surface by more than the tolerance (and reports the first few).
int AlturasFuera(const Carpeta& carpeta, const std::string& archivoC, const Rejilla& r);

// A glTF of one mesh of four points whose buffer is at uri.
std::string GltfConBufer(const std::string& uri);
