/* The game on a world of tiles, every tile linked in: the ground's height at each point (x z, in
 * world units) of its standard input. */
#include <stdio.h>

#include "suelo.h"

int main(void) {
    MundoTeselas mundo;
    double x, z;
    MundoEnlazado(&mundo, &suelo_indice, suelo_enlazadas);
    printf("mundo: %d x %d teselas de hasta %d celdas, %d x %d celdas\n", SUELO_TESELAS_X,
           SUELO_TESELAS_Z, SUELO_CELDAS_POR_TESELA, SUELO_CELDAS_X, SUELO_CELDAS_Z);
    while (scanf("%lf %lf", &x, &z) == 2) {
#ifdef JUEGO_FIJO
        /* World units times 2^fraccion in an integer world. */
        const double uno = (double)(1L << suelo_indice.fraccion);
        long y;
        if (AlturaMundoFija(&mundo, (long)(x * uno), (long)(z * uno), &y))
            printf("altura %.6f\n", (double)y / uno);
        else
            printf("sin suelo %d\n", mundo.error);
#else
        float y;
        if (AlturaMundo(&mundo, (float)x, (float)z, &y))
            printf("altura %.6f\n", (double)y);
        else
            printf("sin suelo %d\n", mundo.error);
#endif
    }
    return 0;
}
