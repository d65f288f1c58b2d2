/* Height of the ground from the integer table of ruvek-terreno fijo, in 32-bit integer
 * arithmetic alone: no division, no float and no 64-bit type, so that a MIPS I compiler calls
 * no helper routine for it. Differences are taken in unsigned arithmetic, whose results are
 * defined, and no signed value is shifted right. */
#include "altura_suelo_fija.h"

/* A build where int is not 32 bits stops here: the table's entries would not be 8 bytes. */
typedef char EnteroFijoDeCuatroBytes[sizeof(EnteroFijo) == 4 ? 1 : -1];

/* The cell of a distance along one axis, never negative and at most celdas * lado (the caller
 * has checked), and the distance left inside that cell. The estimate never exceeds the quotient
 * and falls short of it by at most 3 (the generator chooses inverso so), hence the steps up. */
static unsigned long Celda(unsigned long distancia, const RejillaFija* rejilla,
                           unsigned long celdas, unsigned long* resto) {
    const unsigned long lado = (unsigned long)rejilla->lado;
    unsigned long q =
        ((distancia >> rejilla->recorte) * (unsigned long)rejilla->inverso) >> rejilla->potencia;
    unsigned long dentro = distancia - q * lado;
    while (dentro >= lado) {
        dentro -= lado;
        ++q;
    }
    if (q == celdas) { /* the far edge belongs to the last cell */
        --q;
        dentro = lado;
    }
    *resto = dentro;
    return q;
}

/* s * d / 2^fraccion, rounded half up, for the two slopes of a triangle: the whole units of
 * each distance multiply as they are, and their fractions with the slopes raised by 2^15 so
 * that the sum is never negative; the raise comes off as an exact multiple of 2^fraccion. */
static long Subida(const TrianguloFijo* t, unsigned long a, unsigned long b, unsigned fraccion) {
    const unsigned long mascara = (1UL << fraccion) - 1, media = (1UL << fraccion) >> 1;
    const unsigned long finoA = a & mascara, finoB = b & mascara;
    const long grueso =
        (long)t->pendienteU * (long)(a >> fraccion) + (long)t->pendienteV * (long)(b >> fraccion);
    const unsigned long fino = ((unsigned long)((long)t->pendienteU + 32768L) * finoA +
                                (unsigned long)((long)t->pendienteV + 32768L) * finoB + media) >>
                               fraccion;
    return grueso + (long)fino - (long)((finoA + finoB) << (15 - fraccion));
}

int AlturaSueloFija(const TrianguloFijo* tabla, const RejillaFija* rejilla, long x, long z,
                    long* altura) {
    const unsigned long lado = (unsigned long)rejilla->lado;
    const unsigned long celdasX = (unsigned long)rejilla->celdasX;
    const unsigned long celdasZ = (unsigned long)rejilla->celdasZ;
    unsigned long dx, dz, u, v, q, r, fila;
    const TrianguloFijo* t;
    if (x < (long)rejilla->origenX || z > (long)rejilla->origenZ) return 0;
    /* Both differences are below 2^32, so the unsigned ones are exact. */
    dx = (unsigned long)x - (unsigned long)(long)rejilla->origenX;
    dz = (unsigned long)(long)rejilla->origenZ - (unsigned long)z;
    if (dx > celdasX * lado || dz > celdasZ * lado) return 0;
    q = Celda(dx, rejilla, celdasX, &u);
    r = Celda(dz, rejilla, celdasZ, &v);

    fila = 2 * (r * celdasX + q);
    if (u + v > lado) { /* the second half: distances from its corner (x0 + lado, z0 - lado) */
        ++fila;
        u = lado - u;
        v = lado - v;
    }
    t = &tabla[fila];
    if (t->pendienteU == PENDIENTE_VERTICAL) return 0;
    *altura = (long)t->altura + Subida(t, u, v, (unsigned)rejilla->fraccion);
    return 1;
}
