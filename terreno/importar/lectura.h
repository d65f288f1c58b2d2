// Terrain sources: 3D model files through the Open Asset Import Library, heightmap images
// through stb_image (PNG, JPEG, BMP, GIF, PSD, TGA), and Netpbm maps and Radiance HDR read here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comun/reticula.h"

// Every mesh of the scene, with its nodes' transforms applied, in the source's own axes (the
// positions in both puntos and origen), each position once. Faces keep their corners: quads stay
// quads. Throws ErrorTerreno when the file cannot be read or holds no mesh. The other files a model
// names are read from its own folder and below only, unless fuera.
Nube LeerModelo(const std::string& ruta, bool fuera = false);

// A 3D Studio file's objects, their vertices as the file stores them (in world space) and their
// faces; called by LeerModelo in its child process.
Nube Leer3ds(const std::string& ruta);

// A grey image (or the first channel of a colour one), 8 or 16 bits: pixel (column i, row k)
// is the lattice point (i * lado, -k * lado), the top-left pixel the grid origin; the brightest
// value the image format holds (255, 65535) stands at height altura. The samples of a
// floating-point image (HDR) are heights as they are, or scaled so that the largest stands
// at altura when it is given. The format is told by the file's first bytes, TGA (which has no
// signature) by its name; any other file is refused. *avisos (where given) gets a warning when
// the picture is in colour, of which only the red channel is read.
Reticula LeerImagen(const std::string& ruta, double lado, std::optional<double> altura,
                    std::vector<Problema>* avisos = nullptr);

// A raw heightmap (.raw, .r16): ancho x alto samples of 8 or 16 bits row by row (the depth
// from the file's length), 16-bit ones least significant byte first unless mayorPrimero; a
// square is found from the length when the size is not given. The brightest value stands at
// altura (100); *como gets what was read, for the summary, and *avisos (where given) a warning
// when the other byte order, or the size given the other way round, gives a far smoother
// surface, with the option that reads it so.
Reticula LeerRaw(const std::string& ruta, std::optional<std::pair<int, int>> tamano,
                 bool mayorPrimero, std::optional<double> altura, std::string* como,
                 std::vector<Problema>* avisos = nullptr);
bool EsRaw(const std::string& ruta);

// An elevation raster through GDAL (GeoTIFF, ESRI ASCII grid, SRTM .hgt, Terragen, USGS DEM,
// ...), read in a child process: a point a cell at its centre, in metres east and north as a
// Z-up model's (a raster in degrees converted at its middle latitude), two faces a cell, its
// north toward -Y whatever the order of its rows. A cell without data is an error, or with
// rellenar takes the nearest data's height. A raster larger than four samples a cell of the
// largest lattice it can give (celdas across, or what the tables hold) is read averaged over
// squares of cells (or blended by a cubic kernel), so that memory follows the lattice. *como
// gets what was read, for the summary. With comoReticula the cloud is left empty and its
// rejilla gets the raster's lattice past the tables (every cell of it, unless celdas), made
// in the child, in the tool's frame (ReticulaDelRaster).
Nube LeerDem(const std::string& ruta, bool rellenar, std::optional<int> celdas, bool cubico,
             std::string* como, bool comoReticula = false);
// The same read in this process, without the child: for the fuzz targets, where a fault in the
// reading must show as the crash it is rather than come back as one line.
Nube LeerDemSinAislar(const std::string& ruta, bool rellenar, std::optional<int> celdas,
                      bool cubico, std::string* como);
bool EsDem(const std::string& ruta);

// True for the names read as images: .png, .pgm, .ppm, .pnm, .jpg, .jpeg, .bmp, .gif, .psd,
// .hdr, .tga.
bool EsImagen(const std::string& ruta);
