/* The game: the ground's height at the point (x, z) of its command line, from its table. */
#include <stdio.h>
#include <stdlib.h>

#include "suelo.h"

int main(int argc, char** argv) {
    double x, z;
    if (argc != 3) {
        fputs("juego X Z\n", stderr);
        return 2;
    }
    x = atof(argv[1]);
    z = atof(argv[2]);
#if defined(JUEGO_COMPACTO)
    {
        /* World units times 2^F here too; the block is checked once, before any query. */
        const double uno = (double)(1L << ALTURAS_COMPACTAS_FRACCION);
        long y;
        if (!TablaCompactaValida(&alturasCompactas.cabecera, sizeof alturasCompactas)) {
            puts("tabla compacta no valida");
            return 1;
        }
        if (!AlturaSueloCompacta(&alturasCompactas.cabecera, (long)(x * uno), (long)(z * uno),
                                 &y)) {
            puts("sin suelo");
            return 1;
        }
        printf("altura %.4f (compacta, %d x %d celdas)\n", (double)y / uno,
               ALTURAS_COMPACTAS_CELDAS_X, ALTURAS_COMPACTAS_CELDAS_Z);
    }
#elif defined(JUEGO_FIJO)
    {
        /* World units times 2^F in the integer table. */
        const double uno = (double)(1L << ALTURAS_FIJAS_FRACCION);
        long y;
        if (!AlturaSueloFija(aAlturasFijas, &rejillaFija, (long)(x * uno), (long)(z * uno), &y)) {
            puts("sin suelo");
            return 1;
        }
        printf("altura %.4f (fija, %d x %d celdas)\n", (double)y / uno, ALTURAS_FIJAS_CELDAS_X,
               ALTURAS_FIJAS_CELDAS_Z);
    }
#else
    {
        RejillaSuelo rejilla = ABCD_REJILLA;
        float y;
        if (!AlturaSuelo(aABCD, &rejilla, (float)x, (float)z, &y)) {
            puts("sin suelo");
            return 1;
        }
        printf("altura %.4f (aABCD, %d x %d celdas)\n", (double)y, ABCD_CELDAS_X, ABCD_CELDAS_Z);
    }
#endif
    return 0;
}
