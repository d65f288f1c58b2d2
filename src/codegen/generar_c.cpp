// The coefficient array source file: its header, and the walk over the grid that writes it.
#include "codegen/generar_c.h"

#include "analysis/analisis.h"
#include "codegen/recorrido.h"
#include "console/texto/salida.h"
#include "ordering/ordenacion.h"
#include "tables/tablas.h"

static void EscribirCabecera() {
    ImprimirSalida("/* \n\n");
    ImprimirSalida("        Archivo generado con RUVEK SURFACE 3D V1.0 \n\n");
    ImprimirSalida("           Version GNU C 32 bits, PlayStation \n\n");
    ImprimirSalida("   ■ Superficie 3D de %ldx%ld ( %ldx%ld reales ) poligonos triangulares \n",
                   long{nLado}, long{nLado}, long{nLado}, long{nLado / 2});
    ImprimirSalida("   ■ Longitud lateral estimada de cada polígono : %f unidades \n",
                   static_cast<double>(LongitudLado()));
    ImprimirSalida("   ■ Promedio de altura de los vertices = %f \n",
                   static_cast<double>(AlturaMedia()));
    ImprimirSalida(
        "   ■ Superfice 3D en sistema de coordenadas +X-Z ( PlayStation/3DStudio ) \n\n");
    ImprimirSalida("*/ \n\n");
    ImprimirSalida("/* Guarda coeficientes A, B, C, D por cada plano 3D triangular */ \n");
    ImprimirSalida("float aABCD[%u][4] = { \n", unsigned{nNormales});
}

static void EscribirPlano(const FormaSalida& forma, int32_t triangulo) {
    const Plano& p = aPlanos[triangulo];
    const float coeficientes[] = {p.A, p.B, p.C, p.D};
    ImprimirSalidaFloats(forma, coeficientes, 4);
}

// Two array rows per cell: the triangle on the cell's first column and first row, then the
// one on its second column and second row. The last cell's second row closes the array.
static void RecorrerRejilla() {
    const FormaSalida primera = CompilarFormaSalida("        %f, %f, %f, %f,\n");
    const FormaSalida segunda = CompilarFormaSalida("        %f, %f, %f, %f, \n");
    const FormaSalida ultima = CompilarFormaSalida("        %f, %f, %f, %f }; \n");
    Porcentaje hechos{nLado};
    RecorrerCeldas([&](const CeldaRecorrida& c) {
        EscribirPlano(primera, c.primero);
        EscribirPlano(EsUltimaCelda(c.j, c.k) ? ultima : segunda, c.segundo);
        if (nErrores == 0) ImprimirProgreso("■ Generando 'C' %ld%%... \r", hechos.De(c.j));
    });
}

int32_t GenerarC() {
    if (!LadoRecorrible()) {
        Imprimir("■ Error, lado de %ld polígonos. Máximo %u \n", long{nLado},
                 unsigned{MAX_POLIGONOS});
        return 0;
    }
    if (!AbrirSalida(szSalida)) {
        Imprimir("■ Error al crear archivo %s \n", szSalida);
        return 0;
    }
    EscribirCabecera();
    RecorrerRejilla();
    if (!CerrarSalida()) {
        Imprimir("■ Error escribiendo archivo %s \n", szSalida);
        return 0;
    }
    return 1;
}
