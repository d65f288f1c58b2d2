/* Height of the ground under a point in integer arithmetic, from the table that
 * ruvek-terreno fijo writes: for a console whose CPU has no floating-point unit.
 *
 * Coordinates and heights are world units times 2^fraccion (4096 = 1.0 with 12 fraction bits,
 * the convention of the PlayStation's geometry coprocessor). The grid and its walk are those
 * of aABCD: celdasX x celdasZ square cells of side lado, the first cell's corner at
 * (origenX, origenZ), columns toward +X and rows toward -Z; cell (row r, column q) has the
 * entries 2 * (r * celdasX + q) and 2 * (r * celdasX + q) + 1, the half toward its corner
 * (x0, z0) first, split along the diagonal from (x0 + lado, z0) to (x0, z0 - lado).
 *
 * Each entry is 8 bytes: the height at the right-angle corner of its triangle, (x0, z0) for the
 * first half and (x0 + lado, z0 - lado) for the second, and two slopes in height per unit of
 * distance from that corner into the triangle (along +X and -Z for the first half, along -X
 * and +Z for the second), so that the query needs only products local to the cell.
 *
 * Axes: X and Z are the mesh's, and a height is the mesh's Y, growing upward (the side the
 * planes' B > 0 faces); a game whose Y axis points down negates what it gets.
 *
 * Ranges, which ruvek-terreno fijo holds every table to (a refusal names the value and its
 * limit): the grid's origin, its far edges and its widths within 32 bits, so below 2^31 units
 * (524288.0 with 12 fraction bits); each slope within +-32767 units (below 8.0 with 12 fraction
 * bits); each height h with |h| + (|pendienteU| + |pendienteV|) * floor(lado / 2^fraccion) +
 * 2^17 <= 2^31 - 1, the slopes' rise across the cell and the query's margin of 2^17 units
 * (32.0 with 12 fraction bits) added.
 */
#ifndef ALTURA_SUELO_FIJA_H
#define ALTURA_SUELO_FIJA_H

#ifdef __cplusplus
extern "C" {
#endif

/* A 32-bit signed integer: int on the console and on every 32- and 64-bit host. C89 has no
 * <stdint.h>, and <limits.h> is left out so that the header builds with no C library at all
 * (a console's SDK, or -msoft-float where the host's cross C library has no such build). */
typedef int EnteroFijo;

/* The slope that marks a triangle whose plane is vertical in aABCD (B = 0): no height. */
#define PENDIENTE_VERTICAL (-32767 - 1)

typedef struct {
    short pendienteU, pendienteV; /* slopes, fraccion fraction bits, within +-32767 */
    EnteroFijo altura;            /* height at the triangle's right-angle corner */
} TrianguloFijo;

typedef struct {
    EnteroFijo origenX, origenZ; /* corner of the first cell: smallest X, largest Z */
    EnteroFijo lado;             /* side of a cell */
    EnteroFijo celdasX, celdasZ; /* cells across X and along -Z */
    EnteroFijo fraccion;         /* fraction bits of every value, 0 to 14 */
    EnteroFijo mascara;          /* 2^fraccion - 1: a distance's fraction */
    EnteroFijo redondeo;         /* 2^(fraccion + 16) + 2^(fraccion - 1): see Subida */
    /* The cell index without a division: (distance >> recorte) * inverso >> potencia falls
     * short of the quotient by at most 3, which the query makes up by steps. */
    EnteroFijo recorte, inverso, potencia;
} RejillaFija;

/* Writes the height under (x, z) to *altura and returns 1; returns 0 when the point lies
 * outside the grid or its triangle's plane is vertical. Points on the grid's far edges belong to
 * the last cells, and a point on a cell's diagonal to its first half, as in AlturaSuelo. */
int AlturaSueloFija(const TrianguloFijo* tabla, const RejillaFija* rejilla, long x, long z,
                    long* altura);

#ifdef __cplusplus
}
#endif

#endif
