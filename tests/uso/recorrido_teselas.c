/* Reads points (x z, world units; with FIJA, times 2^fraccion) from standard input and prints the
 * ground height under each from a world of tiles of ruvek-terreno teselar (mundo.h), or "none"
 * with the consumer's reason, then the files it read: the game's side of the tiles' check, the
 * same source on the host and on the console's CPU. With HUECOS defined, the tiles are read on
 * demand from the folder CARPETA into that many slots; without it, every tile is linked in. */
#include <stdio.h>
#include <string.h>

#include "mundo.h"

#ifdef HUECOS
static long memoria[HUECOS][MUNDO_MAYOR_TESELA / sizeof(long) + 1];
static HuecoTesela huecos[HUECOS];

static long Leer(void* juego, const char* archivo, void* destino, long capacidad) {
    char ruta[256];
    FILE* f;
    long n;
    (void)juego;
    if (strlen(CARPETA) + strlen(archivo) >= sizeof ruta) return -1;
    strcpy(ruta, CARPETA);
    strcat(ruta, archivo);
    f = fopen(ruta, "rb");
    if (f == NULL) return -1;
    n = (long)fread(destino, 1, (size_t)capacidad, f);
    fclose(f);
    return n;
}
#endif

int main(void) {
    MundoTeselas mundo;
#ifdef FIJA
    long x, z, y;
#else
    float x, z, y;
#endif
#ifdef HUECOS
    if (!MundoACargar(&mundo, &mundo_indice, huecos, HUECOS, memoria, (long)sizeof memoria, Leer,
                      NULL)) {
        printf("sin sitio %d\n", mundo.error);
        return 1;
    }
#else
    MundoEnlazado(&mundo, &mundo_indice, mundo_enlazadas);
#endif
#ifdef FIJA
    while (scanf("%ld %ld", &x, &z) == 2) {
        if (AlturaMundoFija(&mundo, x, z, &y))
            printf("%ld\n", y);
        else
            printf("none %d\n", mundo.error);
    }
#else
    while (scanf("%f %f", &x, &z) == 2) {
        if (AlturaMundo(&mundo, x, z, &y))
            printf("%.9g\n", (double)y);
        else
            printf("none %d\n", mundo.error);
    }
#endif
    printf("cargas %ld\n", mundo.cargas);
    return 0;
}
