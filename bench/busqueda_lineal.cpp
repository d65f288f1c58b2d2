// The literal lookup: a scan of aPlanos in index order for every grid position, with no index.
#include "console/texto/salida.h"
#include "ordering/ordenacion.h"
#include "tables/tablas.h"

void VaciarIndice() {}

void IndexarPlanos() {}

int32_t BuscarMedias(int32_t x, int32_t z) {
    const int32_t n = static_cast<int32_t>(nPoligonos);
    for (int32_t i = 0; i < n; ++i)
        if (double{aPlanos[i].mediaX} == double(x) && double{aPlanos[i].mediaZ} == double(z))
            return i;
    ++nErrores;
    Imprimir("■ Fallo en función BuscarMedias(), comprobar plano 3D, Nº Errores = %ld \r",
             static_cast<long>(nErrores));
    return 0;
}
