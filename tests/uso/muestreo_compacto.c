/* Reads points (x z, world units times 2^fraccion) from standard input and prints the ground
 * height under each from the compact table of ruvek-terreno fijo --compacto (alturas.c and
 * alturas.h), or "none": the game's side of the compact check, the same source on the host and
 * on the console's CPU. A table its consumer does not accept prints "invalid" alone. */
#include <stdio.h>

#include "alturas.h"

int main(void) {
    long x, z, altura;
    if (!TablaCompactaValida(&alturasCompactas.cabecera, sizeof alturasCompactas)) {
        printf("invalid\n");
        return 1;
    }
    while (scanf("%ld %ld", &x, &z) == 2) {
        if (AlturaSueloCompacta(&alturasCompactas.cabecera, x, z, &altura))
            printf("%ld\n", altura);
        else
            printf("none\n");
    }
    return 0;
}
