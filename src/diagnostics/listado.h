// The verbose listing of -v: every table as loaded and computed, then the ordered centroids.
#pragma once

// Waits for a key, then lists vertices, normals, polygons, planes and unsorted centroids.
void ListadoTablas();
// Lists the ordered centroids, nMediasX rows.
void ListadoMediasOrdenadas();
