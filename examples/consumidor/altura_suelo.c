/* Height of the ground from the planes A x + B y + C z + D = 0 of aABCD, in float arithmetic
 * alone: a console without an FPU emulates every operation, and a double one costs several
 * times a float one. */
#include "altura_suelo.h"

/* How far float rounding may put a point of the grid's edge beyond where the grid's own floats
 * place that edge. With M = |origen| + ancho, each is rounded once: the point (by at most
 * 2^-24 M), the origin (2^-24 |origen|), the side as the count times it feels it (2^-24 ancho),
 * their product (the same) and the point's distance from the origin (the same): at most
 * 2^-22 M in all. The margin is twice that, M * 2^-21 (the constant below). */
static float Holgura(float origen, float ancho) {
    return ((origen < 0.0f ? -origen : origen) + ancho) * 4.76837158203125e-07f;
}

/* The cell index along one axis of a point at distancia from the grid's first edge, or -1
 * outside the grid (or not a number). The closed grid, its far edge included, is inside, and so
 * is a point that float rounding put within the Holgura of either edge: it belongs to the
 * cell at that edge.
 *
 * Inside, the distance is truncated toward zero, which for a positive one is the floor, so the
 * float to int conversion needs no call to floor(), which works in double; the quotient is
 * compared in float before the conversion, since converting a float that does not fit an int
 * is undefined. */
static int Celda(float distancia, float origen, float lado, int celdas) {
    float ancho = (float)celdas * lado, holgura = Holgura(origen, ancho), cociente;
    if (!(distancia >= -holgura && distancia <= ancho + holgura)) return -1;
    if (distancia <= 0.0f) return 0;
    cociente = distancia / lado;
    if (!(cociente < (float)celdas)) return celdas - 1;
    return (int)cociente;
}

int AlturaSuelo(float (*aABCD)[4], const RejillaSuelo* rejilla, float x, float z, float* altura) {
    float u, v;
    float* plano;
    int q, r, fila;
    q = Celda(x - rejilla->origenX, rejilla->origenX, rejilla->lado, rejilla->celdasX);
    r = Celda(rejilla->origenZ - z, rejilla->origenZ, rejilla->lado, rejilla->celdasZ);
    if (q < 0 || r < 0) return 0;

    /* Where the point lies inside its cell, from 0 to 1 along +X (u) and along -Z (v); a point
     * within the Holgura outside the grid gets the plane of its edge cell a little extended. */
    u = (x - (rejilla->origenX + (float)q * rejilla->lado)) / rejilla->lado;
    v = ((rejilla->origenZ - (float)r * rejilla->lado) - z) / rejilla->lado;
    fila = 2 * (r * rejilla->celdasX + q) + (u + v > 1.0f ? 1 : 0);

    plano = aABCD[fila];
    if (plano[1] == 0.0f) return 0;
    *altura = -(plano[0] * x + plano[2] * z + plano[3]) / plano[1];
    return 1;
}
