/* Reads points (x z, world units times 2^fraccion) from standard input and prints the ground
 * height under each from the integer table of ruvek-terreno fijo (alturas.c and alturas.h), or
 * "none": the game's side of the integer check, the same source on the host and on the
 * console's CPU. */
#include <stdio.h>

#include "alturas.h"

int main(void) {
    long x, z, altura;
    while (scanf("%ld %ld", &x, &z) == 2) {
        if (AlturaSueloFija(aAlturasFijas, &rejillaFija, x, z, &altura))
            printf("%ld\n", altura);
        else
            printf("none\n");
    }
    return 0;
}
