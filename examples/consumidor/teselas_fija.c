/* The height over an integer world of tiles: the tile from the point in 32-bit integers (one
 * division by the tiles' width, a hardware one on MIPS), the point in that tile's frame, and
 * AlturaSueloFija on the tile's table, linked in or read into a slot. */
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

int AlturaMundoFija(MundoTeselas* mundo, long x, long z, long* altura) {
    const IndiceTeselas* indice = mundo->indice;
    const RejillaFija* rejilla;
    const TrianguloFijo* tabla;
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
        const TeselaFija* tesela = (const TeselaFija*)mundo->enlazadas + numero;
        rejilla = tesela->rejilla;
        tabla = tesela->tabla;
    } else {
        void *enHueco, *entradas;
        if (!TeselaCargada(mundo, numero, (long)sizeof(RejillaFija),
                           2L * (long)sizeof(TrianguloFijo), &enHueco, &entradas))
            return 0;
        rejilla = (const RejillaFija*)enHueco;
        tabla = (const TrianguloFijo*)entradas;
    }
    mundo->error = TESELA_BIEN;
    /* The tile's frame: its first point at (0, 0), its rows toward -Z. */
    return AlturaSueloFija(tabla, rejilla, u, -v, altura);
}
