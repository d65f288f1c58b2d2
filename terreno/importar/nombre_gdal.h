// The name an elevation raster is given to GDAL under: a plain file's, beside which GDAL opens
// only regular files.
#pragma once

#include <string>

// ruta as GDAL is to be given it, or ErrorTerreno ("no se puede abrir RUTA: ...") when GDAL
// would take it for something other than a file: one of its virtual paths (/vsi…); a format's
// prefix or a subdataset (GTIFF_DIR:1:x.tif, HDF5:"f":x, any WORD: before the rest), unless a
// regular file of that very name is there, which GDAL is given as ./ruta; a name that begins
// with < (a virtual raster written in the name) or holds a line feed. Refused as well when ruta
// is not a regular file, or when an entry of its folder whose name begins with ruta's stem, in
// any case (where GDAL looks for the .prj, .aux.xml, .tfw, .hdr, .ovr beside a raster), leads
// to a FIFO, a device or a socket, whose open or read could wait for ever.
std::string NombreParaGdal(const std::string& ruta);
