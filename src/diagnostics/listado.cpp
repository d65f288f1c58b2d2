// Sections of the verbose listing, one header line of 66 characters and one row per entry.
#include "diagnostics/listado.h"

#include "console/sistema/terminal.h"
#include "console/texto/salida.h"
#include "tables/tablas.h"

// Prints the mesh tables through Imprimir, one header and then one row per entry, reading the
// global tables and counts without changing them. ListadoTablas waits for a key and then lists
// everything with the centroids still unsorted. ListadoMediasOrdenadas reads the same centroid
// arrays, so what it shows depends on being called after they are ordered.
static void ListarVertices() {
    Imprimir("VERTICES ******************************************************** \n");
    for (uint32_t i = 0; i < nVertices; ++i)
        Imprimir("Vértices = %f, %f, %f \n", double{aVertices[i].x}, double{aVertices[i].y},
                 double{aVertices[i].z});
}

static void ListarNormales() {
    Imprimir("NORMALES ******************************************************** \n");
    for (uint32_t i = 0; i < nNormales; ++i)
        Imprimir("Normales = %f, %f, %f \n", double{aNormales[i].x}, double{aNormales[i].y},
                 double{aNormales[i].z});
}

static void ListarPoligonos() {
    Imprimir("POLIGONOS ******************************************************* \n");
    for (uint32_t i = 0; i < nPoligonos; ++i) {
        const Poligono& p = aPoligonos[i];
        // Each %u takes an unsigned from the argument list, so these fields go in without a cast.
        Imprimir("Poligonos %u, %u, %u, Normal del plano = %u \n", p.vertice0, p.vertice1,
                 p.vertice2, p.normal);
    }
}

static void ListarPlanos() {
    Imprimir("COEFICIENTES DEL PLANO ABCD ************************************* \n");
    // Planes run parallel to polygons, entry i belonging to polygon i, hence the polygon count as
    // limit.
    for (uint32_t i = 0; i < nPoligonos; ++i) {
        const Plano& p = aPlanos[i];
        Imprimir("XZ= %f, %f ABCD= %f, %f, %f, %f \n", double{p.mediaX}, double{p.mediaZ},
                 double{p.A}, double{p.B}, double{p.C}, double{p.D});
    }
}

static void ListarMediasSinOrdenar() {
    Imprimir("MEDIAS SIN ORDENAR ********************************************** \n");
    for (uint32_t i = 0; i < nPoligonos; ++i)
        Imprimir("Medias XZ Sin Ordenar = %ld, %ld \n", long{aMediasX[i]}, long{aMediasZ[i]});
}

void ListadoTablas() {
    // The line feed sends this prompt out before the wait when the console goes line by line.
    Imprimir("\a■ Pulsa una tecla para continuar... \n");
    EsperarTecla();
    ListarVertices();
    ListarNormales();
    ListarPoligonos();
    ListarPlanos();
    ListarMediasSinOrdenar();
}

void ListadoMediasOrdenadas() {
    Imprimir("MEDIAS ORDENADAS ************************************************ \n");
    // Bounded by nMediasX, not nPoligonos as in the unsorted list; at zero only the header
    // appears.
    for (int32_t i = 0; i < nMediasX; ++i)
        Imprimir("Medias XZ Ordenadas = %ld, %ld \n", long{aMediasX[i]}, long{aMediasZ[i]});
}
