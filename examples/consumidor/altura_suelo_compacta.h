/* Height of the ground under a point in integer arithmetic, from the compact table that
 * ruvek-terreno fijo --compacto writes: one height per lattice point, about a byte a triangle.
 *
 * Coordinates and heights are world units times 2^fraccion (4096 = 1.0 with 12 fraction bits),
 * as in the integer table of altura_suelo_fija.h. The grid is celdasX x celdasZ square cells of
 * side lado, the first cell's corner at (origenX, origenZ), columns toward +X and rows toward
 * -Z. The lattice point of column i (0 to celdasX) and row k (0 to celdasZ), at
 * (origenX + i * lado, origenZ - k * lado), holds the height base + valor * 2^escalon, valor the
 * entry k * (celdasX + 1) + i of the heights: 16-bit unsigned (unsigned short) or, where the
 * terrain's relief needs them, 32-bit (EnteroCompacto, never negative), as bitsDeAltura says.
 * Where the whole relief passes 16 bits but each block's does not (potenciaDeBloque above 0),
 * the heights are in square blocks of B = 2^potenciaDeBloque cells a side, bloquesX across:
 * block (j, m), of the cells of columns j * B to j * B + B - 1 and rows m * B to m * B + B - 1,
 * is bytesDeBloque bytes at alturas + (m * bloquesX + j) * bytesDeBloque, its own base (an
 * EnteroCompacto, a multiple of 2^escalon) and then its (B + 1) x (B + 1) points of 16 bits,
 * the point of column j * B + i and row m * B + k its entry k * (B + 1) + i, with the height
 * base of the block + valor * 2^escalon; the table's base is 0. A point on a block's border is
 * in both blocks with the same height, so that a cell's three corners are always in one block;
 * the last blocks of a row or column run past the grid, their points beyond it 0.
 *
 * Each cell is two triangles of its corners, as the mesh has it: split along the diagonal from
 * (x0 + lado, z0) to (x0, z0 - lado), the grid order's, or along the other one, from (x0, z0) to
 * (x0 + lado, z0 - lado), where the cell's bit is 1. Those bits, one per cell in the cells' order
 * (row by row from the largest Z, each row from the smallest X), bit n % 8 of byte n / 8, are
 * there only where some cell takes the other diagonal (diagonales is 0 otherwise). The height is
 * the plane through the triangle's three lattice points.
 *
 * The bound: the height found is within (1 + 2^escalon + 2^(escalon - 8)) / 2^(fraccion + 1)
 * world units of the mesh's own triangle (1.002 / 2^fraccion with escalon 0): half a step of
 * 2^escalon units from the rounding of each lattice height, half a unit of 2^-fraccion from the
 * final rounding, and less than 2^(escalon - 9) units from taking the distances as shares of
 * the side. ruvek-terreno stores the heights in 16 bits in the finest step that
 * holds them there, where that step keeps the bound within the integer table's,
 * (1 + L/2) / 2^fraccion for cells of L world units; else in 16-bit blocks of 16 or 8 cells a
 * side, the fewer bytes, in the finest step that holds every block's relief within that bound,
 * where they take fewer bytes than 32 bits; else in 32 bits in the finest step that holds the
 * rises between neighbouring points, again within that bound (for cells of 1/256 world unit or
 * more; below, the bound is that of escalon 0).
 *
 * Axes: X and Z are the mesh's, and a height is the mesh's Y, growing upward; a game whose Y
 * axis points down negates what it gets.
 *
 * Ranges, which ruvek-terreno holds every table to (a refusal names the value and its limit):
 * the grid's origin, far edges and widths within 32 bits (below 2^31 units); lado below 2^30
 * units; every height h with |h| < 2^31 - 2^(escalon + 1); neighbouring lattice points less
 * than 65535 steps of 2^escalon apart, so that their stored values differ by at most 65535; and
 * the relief, from the lowest height to the highest, below 2^31 - 2^escalon units.
 *
 * The table is one block of memory, this header first and then what its offsets say, so that a
 * table can be linked into the program (the C file ruvek-terreno writes) or read whole from a
 * file into memory aligned to 4 bytes: bytes 0 to 103 the header below, fields of 4 bytes each in
 * the order declared, then the heights at byte alturas, then the bits at byte diagonales, all
 * little-endian on a little-endian CPU such as the console's (a file written for one reads wrong
 * on the other, and its magia says so). Check a block with TablaCompactaValida before the first
 * query.
 */
#ifndef ALTURA_SUELO_COMPACTA_H
#define ALTURA_SUELO_COMPACTA_H

#ifdef __cplusplus
extern "C" {
#endif

/* A 32-bit signed integer: int on the console and on every 32- and 64-bit host; no C library
 * header is needed (see altura_suelo_fija.h). */
typedef int EnteroCompacto;

/* The first 4 bytes of a table, "rvkc" in memory on a little-endian CPU, and the layout's
 * version. */
#define MAGIA_COMPACTA 0x636B7672
#define VERSION_COMPACTA 2
/* The header's size in bytes, where the heights may start. */
#define CABECERA_COMPACTA_BYTES 104

typedef struct {
    EnteroCompacto magia;        /* MAGIA_COMPACTA */
    EnteroCompacto version;      /* VERSION_COMPACTA */
    EnteroCompacto bytes;        /* the whole block, this header included */
    EnteroCompacto alturas;      /* byte of the block where the heights start, a multiple of 4 */
    EnteroCompacto diagonales;   /* byte where the cells' bits start, or 0: none is needed */
    EnteroCompacto bitsDeAltura; /* 16 or 32 */
    EnteroCompacto celdasX, celdasZ; /* cells across X and along -Z, 1 to 16383 */
    EnteroCompacto origenX, origenZ; /* corner of the first cell: smallest X, largest Z */
    EnteroCompacto lado;             /* side of a cell */
    EnteroCompacto fraccion;         /* fraction bits of every value, 0 to 14 */
    EnteroCompacto base;             /* the height of a stored 0; 0 in blocks, which have theirs */
    EnteroCompacto escalon;          /* a stored step is 2^escalon units, escalon 0 to 14 */
    /* The cell index without a division, as in the integer table: (distance >> recorte) *
     * inverso >> potencia falls short of the quotient by at most 3. */
    EnteroCompacto recorte, inverso, potencia;
    /* The share of the side a distance d inside the cell is, 2^15 the whole side, without a
     * division: (d >> recorteParte) * inversoParte >> potenciaParte falls short of it by at
     * most 2; and the share of the side what that leaves is, r below 3 sides, 2^12 the whole:
     * (r >> recorteResto) * inversoResto >> potenciaResto, short by less than 2. */
    EnteroCompacto recorteParte, inversoParte, potenciaParte;
    EnteroCompacto recorteResto, inversoResto, potenciaResto;
    /* 0 where the heights are one table; else the blocks' side as a power of two, 1 to 8. */
    EnteroCompacto potenciaDeBloque;
    /* In blocks (else 0): ceil(celdasX / 2^potenciaDeBloque) of them across, and each block's
     * bytes, 4 + 2 * (2^potenciaDeBloque + 1)^2 rounded up to a multiple of 4. */
    EnteroCompacto bloquesX, bytesDeBloque;
} CabeceraCompacta;

/* Returns 1 when the block of that many bytes is a compact table of this version that the query
 * reads safely, 0 otherwise: its magic and version; its size within those bytes; its heights
 * (each block's) and bits inside it, the heights aligned; its blocks' side, count and size the
 * ones the grid has; its grid, step and heights in the ranges above, each block's through its
 * own base; and its
 * reciprocals the very ones ruvek-terreno computes, so that no estimate exceeds its quotient.
 * A block it accepts is queried with no read outside it and no overflow. It reads every height
 * once, so a game calls it when it loads a table, not at each query. */
int TablaCompactaValida(const CabeceraCompacta* tabla, unsigned long bytes);

/* Writes the height under (x, z) to *altura and returns 1; returns 0 when the point lies outside
 * the grid. Points on the grid's far edges belong to the last cells; a point on a cell's
 * diagonal to its half toward (x0, z0) along the grid order's diagonal, and to its half toward
 * (x0 + lado, z0) along the other. The table must be one TablaCompactaValida accepts. */
int AlturaSueloCompacta(const CabeceraCompacta* tabla, long x, long z, long* altura);

#ifdef __cplusplus
}
#endif

#endif
