/* Height of the ground over a terrain cut into tiles by ruvek-terreno teselar: the tile a point
 * falls in, that tile's table (linked into the game, or read from its disc when first asked for,
 * at most as many at once as the game gives room for) and its height from the tile's consumer,
 * AlturaSuelo (altura_suelo.h) in a float world or AlturaSueloCompacta (altura_suelo_compacta.h)
 * in an integer one.
 *
 * The world: a lattice of square cells of side lado, its first point at (origenX, origenZ),
 * columns toward +X and rows toward -Z, cut into tiles of celdasPorTesela cells a side (the last
 * of each row and column takes what is left). Neighbouring tiles share their border points, so a
 * point on a border has the same height from either side. The tile in row fila and column
 * columna, number fila * teselasX + columna, holds the world's cells from column
 * columna * celdasPorTesela and row fila * celdasPorTesela in a frame of its own, its first
 * point at (0, 0): its table's coordinates stay small whatever the size of the world.
 *
 * A tile's file (its blob) is a header of 13 little-endian 32-bit words, then the tile's grid,
 * then its table, both as the console holds them (little-endian, 32-bit int, IEEE float):
 *
 *   word 0  magia: the bytes 'R' 'V' 'K' 'T'        word 7  columna of the tile
 *   word 1  version: 1                               word 8  fila of the tile
 *   word 2  clase: TESELA_... (below)                word 9  puntoX: the world lattice column
 *   word 3  bytes of the header: 52                  word 10 puntoZ: and row of its first point
 *   word 4  bytes of the grid                        word 11 celdasX of the tile
 *   word 5  bytes of the table                       word 12 celdasZ of the tile
 *   word 6  huella: HuellaDeTesela of grid and table
 *
 * The grid and the table are the kind's own: for TESELA_FLOTANTE a RejillaSuelo and the rows of
 * aABCD as a C compiler reads ruvek's file; for TESELA_COMPACTA no grid (0 bytes) and the compact
 * table's block, its own header first, its origin at (0, 0). The layer that finds and holds tiles
 * checks every word of the file's header against the index before a tile is used, then the
 * huella of the bytes that follow, then (TESELA_COMPACTA) the table with TablaCompactaValida and
 * its grid against the index's.
 */
#ifndef TESELAS_H
#define TESELAS_H

#include "altura_suelo.h"
#include "altura_suelo_compacta.h"

#ifdef __cplusplus
extern "C" {
#endif

#define TESELA_VERSION 1
#define TESELA_BYTES_CABECERA 52

/* The kinds of table a tile holds. */
#define TESELA_FLOTANTE 1 /* aABCD, for AlturaSuelo */
#define TESELA_COMPACTA 3 /* the compact integer table, for AlturaSueloCompacta */

/* Why a tile could not be had (MundoTeselas.error), or TESELA_BIEN. */
#define TESELA_BIEN 0
#define TESELA_FUERA 1        /* the point lies outside the world */
#define TESELA_SIN_LEER 2     /* the game's read failed, or gave another size than the index's */
#define TESELA_AJENA 3        /* not a tile's file: its first bytes are not RVKT */
#define TESELA_OTRA_VERSION 4 /* a tile of another version of the format */
#define TESELA_OTRA_CLASE 5   /* a tile of the other kind of table */
#define TESELA_OTRO_TAMANO 6  /* its header, grid or table of other sizes than this build's */
#define TESELA_OTRO_LUGAR 7   /* another tile's file: its row, column, first point or cells */
#define TESELA_OTRA_HUELLA 8  /* its bytes are not those the index was made with: stale, damaged */
#define TESELA_SIN_SITIO 9    /* the slots are smaller than the world's largest tile */
#define TESELA_OTRA_TABLA 10  /* its table fails its kind's own check, or has another grid */

/* A tile of the index: its file's name on the game's disc, its size and its huella, where it
 * stands in the world (its first point) and its cells. */
typedef struct {
    const char* archivo;
    long bytes;
    unsigned long huella;
    long origenXFijo,
        origenZFijo;        /* in units of 2^-fraccion in an integer world; 0 in a float one */
    float origenX, origenZ; /* in world units */
    int celdasX, celdasZ;
} EntradaTesela;

/* The index that teselar writes (NOMBRE.c): the world's frame and every tile's entry. */
typedef struct {
    const EntradaTesela* teselas; /* teselasX * teselasZ entries, tile by tile */
    /* The world's first point (smallest X, largest Z) and side in units of 2^-fraccion, for an
     * integer world; 0 in a float one. */
    long origenXFijo, origenZFijo, ladoFijo;
    long mayorTesela;             /* bytes of the largest tile's file: what a slot needs */
    int clase;                    /* TESELA_FLOTANTE or TESELA_COMPACTA */
    int teselasX, teselasZ;       /* tiles across X and along -Z */
    int celdasPorTesela;          /* cells a side of every tile but the last of a row or column */
    int celdasX, celdasZ;         /* the world's cells */
    float origenX, origenZ, lado; /* the same in world units */
    int fraccion;
} IndiceTeselas;

/* A tile linked into the game (NOMBRE_enlazadas in NOMBRE_tablas.c), of either kind. */
typedef struct {
    const RejillaSuelo* rejilla;
    float (*tabla)[4];
} TeselaFlotante;
typedef struct {
    const CabeceraCompacta* tabla;
} TeselaCompacta;

/* The game's read of a tile's file from its disc: the file archivo into destino, at most
 * capacidad bytes. Returns the bytes read (the file's size), or -1 when it cannot read it. */
typedef long (*LeerTesela)(void* juego, const char* archivo, void* destino, long capacidad);

/* A slot for one tile's file, which the game gives room for. */
typedef struct {
    long tesela;       /* the tile it holds, or -1 */
    unsigned long uso; /* when it was last asked for */
} HuecoTesela;

typedef struct {
    const IndiceTeselas* indice;
    const void* enlazadas; /* every tile linked in: NOMBRE_enlazadas; or 0, read on demand */
    LeerTesela leer;
    void* juego; /* given back to leer */
    HuecoTesela* huecos;
    unsigned char* memoria; /* cuantos slots of bytesPorHueco bytes each */
    long bytesPorHueco;
    unsigned long reloj;
    long cargas; /* files read so far */
    int cuantos;
    int error; /* why the last query found no height: TESELA_... */
} MundoTeselas;

/* A world whose every tile is linked in: enlazadas is the index's NOMBRE_enlazadas. */
void MundoEnlazado(MundoTeselas* mundo, const IndiceTeselas* indice, const void* enlazadas);

/* A world read on demand: cuantos slots, huecos an array of that many, and memoria bytes for
 * their files (an array of long, say long memoria[K][NOMBRE_MAYOR_TESELA / sizeof(long) + 1]),
 * split among them. A tile is read into the slot asked for least recently when it is not held.
 * Returns 1; 0 (mundo->error TESELA_SIN_SITIO) when a slot cannot take the largest tile, or on a
 * console whose bytes are not little-endian. */
int MundoACargar(MundoTeselas* mundo, const IndiceTeselas* indice, HuecoTesela* huecos, int cuantos,
                 void* memoria, long bytes, LeerTesela leer, void* juego);

/* Writes the height under (x, z) in world units to *altura and returns 1; returns 0, and says why
 * in mundo->error, when the point lies outside the world, when its tile cannot be had, or where
 * the tile's consumer finds none. Float worlds only (TESELA_FLOTANTE); in teselas_flotante.c. */
int AlturaMundo(MundoTeselas* mundo, float x, float z, float* altura);

/* The same in units of 2^fraccion, for an integer world (TESELA_COMPACTA): no float, no routine
 * of any library, one division by the tiles' width. In teselas_fija.c. */
int AlturaMundoFija(MundoTeselas* mundo, long x, long z, long* altura);

/* A kind's own check of a tile's table just read, of that many bytes: 1 when the kind's
 * consumer may query it as tile numero of the world. */
typedef int (*TablaValida)(const MundoTeselas* mundo, int numero, const void* tabla, long bytes);

/* What both of those share, for a consumer of another kind of table: tile numero read into a
 * slot when it is not held there, its header checked against the index, its grid's size against
 * bytesRejilla and its table's against bytesPorCelda bytes a cell (0: any size, for valida to
 * judge), then its huella, then valida (when not 0) on its table. Returns 1 with *rejilla and
 * *tabla pointing into the slot; 0 with mundo->error. */
int TeselaCargada(MundoTeselas* mundo, int numero, long bytesRejilla, long bytesPorCelda,
                  TablaValida valida, void** rejilla, void** tabla);

/* The huella of a file's grid and table, n bytes (a multiple of 4): each 32-bit little-endian
 * word added to the sum so far turned left by one bit, modulo 2^32. */
unsigned long HuellaDeTesela(const unsigned char* bytes, long n);

#ifdef __cplusplus
}
#endif

#endif
