// Integer centroids and plane coefficients of every triangle, in extended precision.
#include "analysis/analisis.h"

#include <cmath>

#include "console/texto/salida.h"
#include "tables/tablas.h"

// A quotient's integer part, truncated toward zero. A quotient beyond the 32-bit range
// saturates at its end, as the -x side does; one that is not a number has no integer form and
// gives 0.
static int32_t TruncarCentroide(Extendido cociente) {
    if (EsNan(cociente)) return 0;
    if (cociente >= Extendido(2147483648.0)) return INT32_MAX;
    if (cociente <= Extendido(-2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(ParteEnteraExtendido(cociente));
}

// The polygons name their vertices and normals in any order (a shuffled file): those of the
// polygon this far ahead are fetched into the cache while the current one is worked out.
constexpr int32_t kAnticipo = 16;

static void AnticiparPoligono(const Poligono& poligono) {
    RUVEK_ANTICIPAR(&VerticeDe(poligono.vertice0));
    RUVEK_ANTICIPAR(&VerticeDe(poligono.vertice1));
    RUVEK_ANTICIPAR(&VerticeDe(poligono.vertice2));
    RUVEK_ANTICIPAR(&NormalDe(poligono.normal));
}

void CalcularCoeficientes() {
    const int32_t n = static_cast<int32_t>(nPoligonos);
    const Extendido tres = 3.0f;
    ProgresoPorTramos progreso{"■ Coeficientes %ld%%...  \r"};
    Porcentaje hechos{n};
    for (int32_t i = 0; i < n; ++i) {
        if (i + kAnticipo < n) AnticiparPoligono(aPoligonos[i + kAnticipo]);
        const Poligono& poligono = aPoligonos[i];
        const Vertice& p0 = VerticeDe(poligono.vertice0);
        const Vertice& p1 = VerticeDe(poligono.vertice1);
        const Vertice& p2 = VerticeDe(poligono.vertice2);
        const Normal& normal = NormalDe(poligono.normal);

        // The quotients stay extended until they are truncated: rounding them to float first
        // would turn 0.99999998 into 1.
        Extendido cocienteX = ((Extendido(p0.x) + p1.x) + p2.x) / tres;
        Extendido cocienteZ = ((Extendido(p0.z) + p1.z) + p2.z) / tres;
        Extendido producto =
            (Extendido(p0.x) * normal.x + Extendido(p0.y) * normal.y) + Extendido(p0.z) * normal.z;
        Extendido d = -producto;

        int32_t mediaX = TruncarCentroide(cocienteX);
        int32_t mediaZ = TruncarCentroide(cocienteZ);
        aPlanos[i] = Plano{
            static_cast<float>(mediaX), static_cast<float>(mediaZ), normal.x, normal.y, normal.z,
            static_cast<float>(d)};
        aMediasX[i] = mediaX;
        aMediasZ[i] = mediaZ;
        progreso.Anotar(hechos.De(i));
    }
    progreso.Terminar();
}
