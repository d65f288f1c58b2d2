/* The queries whose instructions instrucciones.sh counts on MIPS I: the same points, on the grid
 * of 158 x 158 cells of 25 from (0, 0), asked of the float consumer (aABCD), with FIJA of the
 * integer one (aAlturasFijas), or with COMPACTA of the compact one (alturasCompactas). No header
 * of the C library, so that it also builds with -msoft-float, for which the cross C library has
 * no headers; the sum is printed so that the queries cannot be left out. */
#if defined(FIJA)
#include "alturas.h"
#elif defined(COMPACTA)
#include "compacta.h"
#else
#include "altura_suelo.h"
extern float aABCD[][4];
#endif

int printf(const char* formato, ...);

#define CONSULTAS 2000
#define ANCHO (158L * 25L * 4096L) /* the grid's side in units of 2^-12 */

int main(void) {
    unsigned long semilla = 12345, suma = 0;
    int n, halladas = 0;
#if !defined(FIJA) && !defined(COMPACTA)
    const RejillaSuelo rejilla = {0.0f, 0.0f, 25.0f, 158, 158};
#endif
    for (n = 0; n < CONSULTAS; ++n) {
        long x, z;
        semilla = semilla * 1103515245UL + 12345UL;
        x = (long)((semilla >> 8) % (unsigned long)ANCHO);
        semilla = semilla * 1103515245UL + 12345UL;
        z = -(long)((semilla >> 8) % (unsigned long)ANCHO);
        {
#if defined(FIJA)
            long altura;
            if (AlturaSueloFija(aAlturasFijas, &rejillaFija, x, z, &altura)) {
                suma += (unsigned long)altura;
                ++halladas;
            }
#elif defined(COMPACTA)
            long altura;
            if (AlturaSueloCompacta(&alturasCompactas.cabecera, x, z, &altura)) {
                suma += (unsigned long)altura;
                ++halladas;
            }
#else
            float altura;
            if (AlturaSuelo(aABCD, &rejilla, (float)x / 4096.0f, (float)z / 4096.0f, &altura)) {
                suma += (unsigned long)(long)(altura * 4096.0f);
                ++halladas;
            }
#endif
        }
    }
    printf("%d %lu\n", halladas, suma);
    return 0;
}
