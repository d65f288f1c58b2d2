/* Height of the ground from the planes A x + B y + C z + D = 0 of aABCD, in float arithmetic
 * alone: a console without an FPU emulates every operation, and a double one costs several
 * times a float one. */
#include "altura_suelo.h"

/* The cell index along one axis; the far edge belongs to the last cell, and anything beyond it
 * (or not a number) gives celdas, which the caller takes as outside.
 *
 * The distance is never negative here (the caller has checked the point against the first
 * cell's corner), so truncation toward zero is the floor, and the float to int conversion
 * needs no call to floor(), which works in double. The quotient is compared in float before
 * the conversion, since converting a float that does not fit an int is undefined. */
static int Celda(float distancia, float lado, int celdas) {
    float cociente = distancia / lado;
    if (!(cociente < (float)celdas)) return distancia <= (float)celdas * lado ? celdas - 1 : celdas;
    return (int)cociente;
}

int AlturaSuelo(float (*aABCD)[4], const RejillaSuelo* rejilla, float x, float z, float* altura) {
    float u, v;
    float* plano;
    int q, r, fila;
    if (x < rejilla->origenX || z > rejilla->origenZ) return 0;
    q = Celda(x - rejilla->origenX, rejilla->lado, rejilla->celdasX);
    r = Celda(rejilla->origenZ - z, rejilla->lado, rejilla->celdasZ);
    if (q >= rejilla->celdasX || r >= rejilla->celdasZ) return 0;

    /* Where the point lies inside its cell, from 0 to 1 along +X (u) and along -Z (v). */
    u = (x - (rejilla->origenX + (float)q * rejilla->lado)) / rejilla->lado;
    v = ((rejilla->origenZ - (float)r * rejilla->lado) - z) / rejilla->lado;
    fila = 2 * (r * rejilla->celdasX + q) + (u + v > 1.0f ? 1 : 0);

    plano = aABCD[fila];
    if (plano[1] == 0.0f) return 0;
    *altura = -(plano[0] * x + plano[2] * z + plano[3]) / plano[1];
    return 1;
}
