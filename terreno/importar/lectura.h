// The readers of terrain sources, in this process: models through the Open Asset Import Library
// and 3DS here, pictures, raw maps, elevation rasters through GDAL (lectores.h chooses them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "comun/reticula.h"

// Every mesh of the scene, with its nodes' transforms applied, in the source's own axes (the
// positions in both puntos and origen), each position once. Faces keep their corners: quads stay
// quads. Throws ErrorTerreno when the file cannot be read or holds no mesh. The other files a model
// names are read from its own folder and below only, unless fuera.
Nube LeerModelo(const std::string& ruta, bool fuera = false);

// ruvek's own mesh text read by the tool's own loader: its vertex table and its triangles, in
// its axes (Y up), the planes' normals summed. Throws ErrorTerreno when ruvek would stop on it
// or a triangle names a vertex beyond the table. EsMallaDeRuvek: whether a file's first bytes
// are such a text (its counts' block, and a first line other than a Stanford PLY file's "ply").
Nube LeerMallaDeRuvek(const std::string& ruta);
bool EsMallaDeRuvek(std::span<const uint8_t> bytes);
bool EsMallaDeRuvek(const std::string& ruta);

// A 3D Studio file's objects, their vertices as the file stores them (in world space) and their
// faces (read here: see lectura_3ds.cpp).
Nube Leer3ds(const std::string& ruta);
// Whether the bytes begin as a 3D Studio file's: its main chunk, 4D4D.
bool Es3ds(std::span<const uint8_t> bytes);

// ErrorTerreno for a heightmap (a picture, a raw map) of fewer than 2 x 2 samples: a lattice
// needs two points along each side.
void RechazarImagenPequena(long ancho, long alto, const std::string& nombre);

// A picture's bytes, read whole: ErrorTerreno for one beyond a gigabyte, far more than any
// heightmap the tables could take even resampled.
std::string BytesDeImagen(const std::string& ruta);

// A picture's bytes decoded, a grey image's or the first channel of a colour one's, 8 or 16
// bits: pixel (column i, row k) is the lattice point (i, -k), the top-left pixel the grid
// origin; the brightest value the format holds (255, 65535) stands at height altura (100
// unless given). *avisos (where given) gets a warning when the picture is in colour, of which
// only the red channel is read. Each throws ErrorTerreno on a picture it cannot read, of fewer
// than 2 x 2 pixels, or of far more than the tables could take.
// Through stb_image: PNG, JPEG, BMP, GIF, PSD, TGA.
Reticula DeStb(std::span<const uint8_t> bytes, const std::string& nombre,
               std::optional<double> altura, std::vector<Problema>* avisos);
// A PNG through stb_image, its size held against the limit from its header first.
Reticula DePng(std::span<const uint8_t> bytes, const std::string& nombre,
               std::optional<double> altura, std::vector<Problema>* avisos);
// A JPEG through stb_image, its Huffman tables held against the decoder's arrays first.
Reticula DeJpeg(std::span<const uint8_t> bytes, const std::string& nombre,
                std::optional<double> altura, std::vector<Problema>* avisos);
// A Netpbm grey or colour map (P2, P3, P5, P6), bytes that begin as one, read here rather than
// by stb_image, whose Debian version takes 16-bit samples in the host's byte order; Netpbm
// stores them most significant byte first.
Reticula DeNetpbm(std::span<const uint8_t> bytes, const std::string& nombre,
                  std::optional<double> altura, std::vector<Problema>* avisos);
// A Radiance HDR picture (lectura_hdr.h): its floating-point samples are heights as they are,
// or scaled so that the largest stands at altura when it is given.
Reticula DeHdr(std::span<const uint8_t> bytes, const std::string& nombre,
               std::optional<double> altura, std::vector<Problema>* avisos);

// A raw heightmap (.raw, .r16): ancho x alto samples of 8 or 16 bits row by row (the depth
// from the file's length), 16-bit ones least significant byte first unless mayorPrimero; a
// square is found from the length when the size is not given. The brightest value stands at
// altura (100); *como gets what was read, for the summary, and *avisos (where given) a warning
// when the other byte order, or the size given the other way round, gives a far smoother
// surface, with the option that reads it so.
Reticula LeerRaw(const std::string& ruta, std::optional<std::pair<int, int>> tamano,
                 bool mayorPrimero, std::optional<double> altura, std::string* como,
                 std::vector<Problema>* avisos = nullptr);

// An elevation raster through GDAL (GeoTIFF, ESRI ASCII grid, SRTM .hgt, Terragen, USGS DEM,
// ...) under the name NombreParaGdal gives it: a point a cell at its centre, in metres east and
// north as a Z-up model's (a raster in degrees converted at its middle latitude), two faces a
// cell, its north toward -Y whatever the order of its rows. A cell without data is an error, or
// with rellenar takes the nearest data's height. A raster larger than four samples a cell of
// the largest lattice it can give (celdas across, or what the tables hold) is read averaged
// over squares of cells (or blended by a cubic kernel), so that memory follows the lattice.
// The cloud's descripcion says what was read, for the summary. With comoReticula the cloud is
// left empty and its rejilla gets the raster's lattice past the tables (every cell of it, unless
// celdas), made in the reading child, in the tool's frame (ReticulaDelRaster).
Nube LeerDem(const std::string& ruta, bool rellenar, std::optional<int> celdas, bool cubico,
             bool comoReticula = false);
