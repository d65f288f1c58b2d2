/* The height over an integer world of tiles: the tile from the point in 32-bit integers (one
 * division by the tiles' width, a hardware one on MIPS), the point in that tile's frame, and
 * AlturaSueloCompacta on the tile's compact table, linked in or read into a slot. */
#include "teselas.h"

/* The tile along one axis of a point at distancia units of 2^-fraccion from the world's first
 * edge (negative: before it), or -1 outside the world; *local gets the distance from that tile's
 * first edge. The differences are taken unsigned, where they cannot overflow. */
static int Tesela(long desde, long hasta, const IndiceTeselas* indice, int celdas, int teselas,
                  long* local) {
    unsigned long ancho = (unsigned long)indice->celdasPorTesela * (unsigned long)indice->ladoFijo;
    unsigned long distancia, t;
    *local = 0;
    if (hasta < desde) return -1;
    distancia = (unsigned long)hasta - (unsigned long)desde;
    if (distancia > (unsigned long)celdas * (unsigned long)indice->ladoFijo) return -1;
    t = distancia / ancho;
    if (t >= (unsigned long)teselas) t = (unsigned long)teselas - 1;
    *local = (long)(distancia - t * ancho);
    return (int)t;
}

/* A compact table just read is tile numero's: one the query reads safely, of the tile's cells
 * and the world's side and fraction bits, its first point at (0, 0). */
static int CompactaDeLaTesela(const MundoTeselas* mundo, int numero, const void* tabla,
                              long bytes) {
    const CabeceraCompacta* c = (const CabeceraCompacta*)tabla;
    const EntradaTesela* entrada = &mundo->indice->teselas[numero];
    return TablaCompactaValida(c, (unsigned long)bytes) && c->celdasX == entrada->celdasX &&
           c->celdasZ == entrada->celdasZ && c->origenX == 0 && c->origenZ == 0 &&
           (long)c->lado == mundo->indice->ladoFijo && c->fraccion == mundo->indice->fraccion;
}

int AlturaMundoFija(MundoTeselas* mundo, long x, long z, long* altura) {
    const IndiceTeselas* indice = mundo->indice;
    const CabeceraCompacta* tabla;
    long u, v;
    int columna, fila, numero;
    columna = Tesela(indice->origenXFijo, x, indice, indice->celdasX, indice->teselasX, &u);
    fila = Tesela(z, indice->origenZFijo, indice, indice->celdasZ, indice->teselasZ, &v);
    if (columna < 0 || fila < 0) {
        mundo->error = TESELA_FUERA;
        return 0;
    }
    numero = fila * indice->teselasX + columna;
    if (mundo->enlazadas) {
        tabla = ((const TeselaCompacta*)mundo->enlazadas)[numero].tabla;
    } else {
        void *sinRejilla, *bloque;
        if (!TeselaCargada(mundo, numero, 0, 0, CompactaDeLaTesela, &sinRejilla, &bloque)) return 0;
        tabla = (const CabeceraCompacta*)bloque;
    }
    mundo->error = TESELA_BIEN;
    /* The tile's frame: its first point at (0, 0), its rows toward -Z. */
    return AlturaSueloCompacta(tabla, u, -v, altura);
}
