// Loading of the mesh text file into the surface tables: the counts and the three blocks.
#pragma once

// Each searches its block's marker from the start of the file and reads by count from there.
// True when the marker was found, whatever the reads gave; false when the text ended first.
bool BuscarContadores();
bool CargarVertices();
bool CargarNormales();
bool CargarPoligonos();
