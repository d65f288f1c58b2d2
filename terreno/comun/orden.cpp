// The grid order of a lattice's mesh, checked with the tool's own loader, ordering and walk.
#include "comun/orden.h"

#include "comun/capacidad.h"
#include "comun/malla_texto.h"
#include "ruvek/puerta.h"

// A lattice of 3 by 5 cells gives "10"; the empty text of a square one becomes a null pointer in
// OrdenCorrecto.
std::string TextoXParaRuvek(const Reticula& r) {
    return r.celdasX == r.celdasZ ? "" : std::to_string(2 * r.celdasZ);
}

bool OrdenCorrecto(const Reticula& r, const std::string& texto) {
    const std::string textoX = TextoXParaRuvek(r);
    const MallaCargada carga =
        CargarMallaEnMemoria(texto, textoX.empty() ? nullptr : textoX.c_str());
    if (!carga.Cargada() || !carga.recorrible || carga.columnas != 2 * r.celdasX) return false;
    int32_t fila = 0;
    // fila is the row the next lookup must give, so a miss, a swap or a repeat fails at once.
    for (const CeldaDelRecorrido& c : carga.recorrido)
        for (const BusquedaDelRecorrido& b : c.busquedas) {
            if (!b.hallado || b.triangulo != fila) return false;
            ++fila;
        }
    // A walk that ends early matches every lookup it made, so the total is compared too.
    return fila == TriangulosDe(r.celdasX, r.celdasZ);
}

Reticula Escalar(const Reticula& r, double suelo, double altura) {
    Reticula s = r;
    s.ladoCelda *= suelo;
    s.origenX *= suelo;
    s.origenZ *= suelo;
    for (double& h : s.alturas) h *= altura;
    return s;
}

// Both factors are the same, which keeps the slopes: a side of 2.5 tried at 1 scales everything by
// 0.4. Each try writes and loads the whole mesh again.
int LadoNuevoQueOrdena(const Reticula& r) {
    for (int ladoNuevo = 1; ladoNuevo <= 64; ++ladoNuevo) {
        double k = ladoNuevo / r.ladoCelda;
        Reticula s = Escalar(r, k, k);
        if (OrdenCorrecto(s, TextoDeMalla(s))) return ladoNuevo;
    }
    return 0;
}
