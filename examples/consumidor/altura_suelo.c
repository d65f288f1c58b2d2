/* Height of the ground from the planes A x + B y + C z + D = 0 of aABCD. */
#include "altura_suelo.h"

#include <math.h>

/* The cell index along one axis; the far edge belongs to the last cell. */
static int Celda(float distancia, float lado, int celdas) {
    int indice = (int)floor(distancia / lado);
    if (indice == celdas && distancia <= celdas * lado) indice = celdas - 1;
    return indice;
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
    u = (x - (rejilla->origenX + q * rejilla->lado)) / rejilla->lado;
    v = ((rejilla->origenZ - r * rejilla->lado) - z) / rejilla->lado;
    fila = 2 * (r * rejilla->celdasX + q) + (u + v > 1.0f ? 1 : 0);

    plano = aABCD[fila];
    if (plano[1] == 0.0f) return 0;
    *altura = -(plano[0] * x + plano[2] * z + plano[3]) / plano[1];
    return 1;
}
