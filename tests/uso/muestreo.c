/* Reads a grid and points (x z) from standard input and prints the ground height under each,
 * found in the aABCD array of the file ruvek wrote: the game's side of the check. It builds as
 * C and as C++, against the file and the consumer compiled as C. Nine digits give back the
 * float they print, so equal text is equal bits. */
#include <stdio.h>

#include "altura_suelo.h"

#ifdef __cplusplus
extern "C" {
#endif
extern float aABCD[][4];
#ifdef __cplusplus
}
#endif

int main(void) {
    RejillaSuelo rejilla;
    float x, z, altura;
    if (scanf("%f %f %f %d %d", &rejilla.origenX, &rejilla.origenZ, &rejilla.lado, &rejilla.celdasX,
              &rejilla.celdasZ) != 5)
        return 2;
    while (scanf("%f %f", &x, &z) == 2) {
        if (AlturaSuelo(aABCD, &rejilla, x, z, &altura))
            printf("%.9g\n", (double)altura);
        else
            printf("none\n");
    }
    return 0;
}
