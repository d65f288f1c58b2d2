// The grid order of a lattice's mesh, checked with the tool's own loader, ordering and walk.
#include "comun/orden.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "codegen/recorrido.h"
#include "comun/error.h"
#include "comun/malla_texto.h"
#include "comun/nucleo.h"

namespace {

// A temporary copy of the text, removed when it goes out of scope.
class ArchivoTemporal {
  public:
    explicit ArchivoTemporal(const std::string& texto) {
        std::string plantilla =
            (std::filesystem::temp_directory_path() / "ruvek-terreno-XXXXXX").string();
        int descriptor = mkstemp(plantilla.data());
        if (descriptor < 0) throw ErrorTerreno("no se puede crear un archivo temporal");
        close(descriptor);
        ruta_ = plantilla;
        std::ofstream(ruta_, std::ios::binary) << texto;
    }
    ~ArchivoTemporal() { std::remove(ruta_.c_str()); }
    const std::string& Ruta() const { return ruta_; }

  private:
    std::string ruta_;
};

} // namespace

std::string LadoParaRuvek(const Reticula& r) {
    return r.celdasX == r.celdasZ ? "" : std::to_string(2 * r.celdasZ);
}

bool OrdenCorrecto(const Reticula& r, const std::string& texto) {
    ArchivoTemporal archivo(texto);
    std::string lado = LadoParaRuvek(r);
    CargaNucleo carga =
        CargarConElNucleo(archivo.Ruta(), lado.empty() ? std::nullopt : std::optional(lado));
    if (!PuedeRecorrer(carga) || nMediasX != 2 * r.celdasX) return false;
    int32_t celda = 0;
    bool correcto = true;
    RecorrerCeldas([&](const CeldaRecorrida& c) {
        correcto = correcto && c.hallado1 && c.hallado2 && c.primero == 2 * celda &&
                   c.segundo == 2 * celda + 1;
        ++celda;
    });
    return correcto && celda == r.celdasX * r.celdasZ;
}

Reticula Escalar(const Reticula& r, double suelo, double altura) {
    Reticula s = r;
    s.lado *= suelo;
    s.origenX *= suelo;
    s.origenZ *= suelo;
    for (double& h : s.alturas) h *= altura;
    return s;
}

int LadoQueFunciona(const Reticula& r) {
    for (int lado = 1; lado <= 64; ++lado) {
        double k = lado / r.lado;
        Reticula s = Escalar(r, k, k);
        if (OrdenCorrecto(s, TextoDeMalla(s))) return lado;
    }
    return 0;
}
