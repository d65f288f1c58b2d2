// Grid ordering: the centroid lists sorted into columns and rows, and a triangle found by its
// centroid.
#pragma once

#include <cstdint>

// Sign of the comparison of two entries, for the ascending X and the descending Z order. They
// define the two orders; the sorts reach the same orders through integer keys, without calling
// them (the tests hold the one against the other).
int CompararAscendente(const void* a, const void* b);
int CompararDescendente(const void* a, const void* b);

// aMediasX: distinct values ascending, then 0; aMediasZ: distinct values descending, then 0.
// Also indexes aPlanos by centroid for BuscarMedias: the centroids are computed by then.
void OrdenarMedias();

// The index alone: every lookup then costs the same whatever the number of triangles.
void IndexarPlanos();
// The index emptied, as at program start.
void VaciarIndice();

// The lowest index of aPlanos whose centroid equals (x, z) exactly; 0, counted in nErrores
// and reported, when no triangle has it.
int32_t BuscarMedias(int32_t x, int32_t z);
