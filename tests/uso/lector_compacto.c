/* Reads a compact table as a block of bytes from the file tabla.bin, as a game reads a tile from
 * its disc, into memory aligned for the table's integers, and prints the ground height under
 * each point of standard input (x z, world units times 2^fraccion), or "none"; a block that
 * TablaCompactaValida refuses prints "invalid" alone. The same source on the host and on the
 * console's CPU. */
#include <stdio.h>
#include <stdlib.h>

#include "altura_suelo_compacta.h"

int main(void) {
    FILE* archivo;
    EnteroCompacto* bloque;
    unsigned long bytes;
    long x, z, altura;
    if ((archivo = fopen("tabla.bin", "rb")) == NULL) return 2;
    fseek(archivo, 0, SEEK_END);
    bytes = (unsigned long)ftell(archivo);
    rewind(archivo);
    bloque = (EnteroCompacto*)malloc(bytes + sizeof(EnteroCompacto));
    if (bloque == NULL || fread(bloque, 1, bytes, archivo) != bytes) return 2;
    fclose(archivo);
    if (!TablaCompactaValida((const CabeceraCompacta*)(void*)bloque, bytes)) {
        printf("invalid\n");
        free(bloque);
        return 1;
    }
    while (scanf("%ld %ld", &x, &z) == 2) {
        if (AlturaSueloCompacta((const CabeceraCompacta*)(void*)bloque, x, z, &altura))
            printf("%ld\n", altura);
        else
            printf("none\n");
    }
    free(bloque);
    return 0;
}
