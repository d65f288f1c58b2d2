/* Height of the ground under a point, from the aABCD array that ruvek writes.
 *
 * The grid: celdasX x celdasZ square cells of side lado, the first cell's corner at
 * (origenX, origenZ), columns going toward +X and rows toward -Z (the +X-Z convention of the
 * file). ruvek writes two array rows per cell, row pair by row pair from the largest Z down,
 * and within a row pair cell by cell from the smallest X up: the cell in row r and column q
 * has the rows 2 * (r * celdasX + q) and 2 * (r * celdasX + q) + 1.
 *
 * Each cell is split along its diagonal from (x0 + lado, z0) to (x0, z0 - lado): its first
 * row is the triangle (x0, z0), (x0 + lado, z0), (x0, z0 - lado), the half nearer the corner
 * (x0, z0); its second row is the other half. This is the split the grid order assumes.
 */
#ifndef ALTURA_SUELO_H
#define ALTURA_SUELO_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    float origenX, origenZ; /* corner of the first cell: smallest X, largest Z */
    float lado;             /* side of a cell */
    int celdasX, celdasZ;   /* cells across X and along -Z */
} RejillaSuelo;

/* Writes the height under (x, z) to *altura and returns 1; returns 0 when the point lies
 * outside the grid or its triangle's plane is vertical (B = 0). The grid is closed: points on
 * its far edges belong to the last cells, and a point that float rounding of the origin, the
 * side or the point itself puts just outside an edge (by a few units in the last place of
 * |origen| + celdas * lado) belongs to the cell at that edge. */
int AlturaSuelo(float (*aABCD)[4], const RejillaSuelo* rejilla, float x, float z, float* altura);

#ifdef __cplusplus
}
#endif

#endif
