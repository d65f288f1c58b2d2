/* The height over a float world of tiles: the tile from the point in float arithmetic, the point
 * in that tile's frame, and AlturaSuelo on the tile's aABCD, linked in or read into a slot. */
#include "teselas.h"

/* How far float rounding may put a point on the world's edge beyond it, as AlturaSuelo allows
 * at a grid's edge: 2^-21 of |origen| + ancho. */
static float Holgura(float origen, float ancho) {
    return ((origen < 0.0f ? -origen : origen) + ancho) * 4.76837158203125e-07f;
}

/* The tile along one axis of a point at distancia from the world's first edge, or -1 outside the
 * world; *local gets the distance from that tile's first edge, within the tile: a point that
 * rounding put a little past a tile's edge is on it, where both tiles share their points. */
static int Tesela(float distancia, float origen, const IndiceTeselas* indice, int celdas,
                  int teselas, float* local) {
    float lado = indice->lado, ancho = (float)indice->celdasPorTesela * lado, dentro;
    float holgura = Holgura(origen, (float)celdas * lado);
    int t, suyas;
    *local = 0.0f;
    if (!(distancia >= -holgura && distancia <= (float)celdas * lado + holgura)) return -1;
    t = distancia <= 0.0f ? 0 : (int)(distancia / ancho);
    if (t >= teselas) t = teselas - 1;
    suyas = celdas - t * indice->celdasPorTesela;
    if (suyas > indice->celdasPorTesela) suyas = indice->celdasPorTesela;
    dentro = distancia - (float)t * ancho;
    if (dentro < 0.0f) dentro = 0.0f;
    if (dentro > (float)suyas * lado) dentro = (float)suyas * lado;
    *local = dentro;
    return t;
}

int AlturaMundo(MundoTeselas* mundo, float x, float z, float* altura) {
    const IndiceTeselas* indice = mundo->indice;
    const RejillaSuelo* rejilla;
    float(*tabla)[4];
    float u, v;
    int columna, fila, numero;
    columna =
        Tesela(x - indice->origenX, indice->origenX, indice, indice->celdasX, indice->teselasX, &u);
    fila =
        Tesela(indice->origenZ - z, indice->origenZ, indice, indice->celdasZ, indice->teselasZ, &v);
    if (columna < 0 || fila < 0) {
        mundo->error = TESELA_FUERA;
        return 0;
    }
    numero = fila * indice->teselasX + columna;
    if (mundo->enlazadas) {
        const TeselaFlotante* tesela = (const TeselaFlotante*)mundo->enlazadas + numero;
        rejilla = tesela->rejilla;
        tabla = tesela->tabla;
    } else {
        void *enHueco, *filas;
        if (!TeselaCargada(mundo, numero, (long)sizeof(RejillaSuelo), 2L * 4 * (long)sizeof(float),
                           0, &enHueco, &filas))
            return 0;
        rejilla = (const RejillaSuelo*)enHueco;
        tabla = (float(*)[4])filas;
    }
    mundo->error = TESELA_BIEN;
    /* The tile's frame: its first point at (0, 0), its rows toward -Z. */
    return AlturaSuelo(tabla, rejilla, u, -v, altura);
}
