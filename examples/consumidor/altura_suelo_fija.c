/* Height of the ground from the integer table of ruvek-terreno fijo, in 32-bit integer
 * arithmetic alone: no division, no float and no 64-bit type, so that a MIPS I compiler calls
 * no helper routine for it. Differences are taken in unsigned arithmetic, whose results are
 * defined, and no negative value is shifted right. */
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

/* The height gained from the corner: each slope times its distance, over 2^fraccion, rounded
 * half up. The whole units of the distances multiply as they are; the products of their
 * fractions are summed with redondeo, which holds the half for the rounding and 2^16 times
 * 2^fraccion more than the sum can fall below zero, so that the shift is of a value never
 * negative; the 2^16 comes off after it. */
static long Subida(const TrianguloFijo* t, unsigned long a, unsigned long b,
                   const RejillaFija* rejilla) {
    const unsigned fraccion = (unsigned)rejilla->fraccion;
    const unsigned long mascara = (unsigned long)rejilla->mascara;
    const long u = t->pendienteU, v = t->pendienteV;
    const long fino = u * (long)(a & mascara) + v * (long)(b & mascara) + (long)rejilla->redondeo;
    return u * (long)(a >> fraccion) + v * (long)(b >> fraccion) + (fino >> fraccion) - 65536L;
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
    *altura = (long)t->altura + Subida(t, u, v, rejilla);
    return 1;
}
