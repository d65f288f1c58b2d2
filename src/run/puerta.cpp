// The door for other programs: the run's own stages on a mesh, their results copied into a value.
#include "ruvek/puerta.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "codegen/recorrido.h"
#include "console/numeros/formato_numero.h"
#include "console/numeros/lector_texto.h"
#include "console/texto/salida.h"
#include "run/ejecucion.h"
#include "run/etapas.h"
#include "tables/tablas.h"

namespace {

// The tables and the input reader are the core's one state: a load holds them from its start
// to its last copy.
std::mutex cerrojoDeLasTablas;

// The first count above its capacity as the run prints it, behind "■ Error, ".
std::string ExcesoEnPalabras() {
    auto texto = [](uint32_t cuenta, const char* que, uint32_t maximo) {
        return "hay " + std::to_string(cuenta) + " " + que + ". Máximo " + std::to_string(maximo);
    };
    switch (ContadorExcedido()) {
    case Excedido::poligonos:
        return texto(nPoligonos, "polígonos", MAX_POLIGONOS);
    case Excedido::vertices:
        return texto(nVertices, "vértices", MAX_VERTICES);
    case Excedido::normales:
        return texto(nNormales, "normales", MAX_NORMALES);
    case Excedido::ninguno:
        break;
    }
    return "";
}

TrianguloCargado CopiaDelTriangulo(uint32_t triangulo) {
    const Poligono& p = aPoligonos[triangulo];
    const Plano& plano = aPlanos[triangulo];
    TrianguloCargado t{{p.vertice0, p.vertice1, p.vertice2},
                       {},
                       plano.A,
                       plano.B,
                       plano.C,
                       plano.D,
                       plano.mediaX,
                       plano.mediaZ};
    for (int c = 0; c < 3; ++c) {
        const Vertice& v = VerticeDe(t.indices[c]);
        t.esquinas[c][0] = v.x;
        t.esquinas[c][1] = v.y;
        t.esquinas[c][2] = v.z;
    }
    return t;
}

// The walk as the source file lists it, and the centroid rows and columns it reads: up to one
// past the last even index, where an odd count reads the entry behind it.
void CopiarElRecorrido(MallaCargada& carga) {
    RecorrerCeldas([&](const CeldaRecorrida& c) {
        carga.recorrido.push_back(
            {c.j / 2, c.k / 2, {{c.primero, c.hallado1}, {c.segundo, c.hallado2}}});
    });
    const auto hasta = [](int32_t n) { return std::size_t(std::max(0, n + n % 2)); };
    carga.mediasX.assign(aMediasX, aMediasX + hasta(nMediasX));
    carga.mediasZ.assign(aMediasZ, aMediasZ + hasta(nLado));
}

void CopiarLaCarga(MallaCargada& carga) {
    for (uint32_t v = 0; v < nVertices; ++v) {
        const Vertice& vertice = VerticeDe(v);
        carga.tablaDeVertices.push_back({vertice.x, vertice.y, vertice.z});
    }
    for (uint32_t t = 0; t < nPoligonos; ++t) carga.triangulos.push_back(CopiaDelTriangulo(t));
    if (carga.recorrible) CopiarElRecorrido(carga);
}

// The run's stages from the counts to the ordering on the opened input, silently.
MallaCargada Cargar(ArchivoTexto* entrada, const char* textoX) {
    MallaCargada carga;
    if (entrada == nullptr) return carga;
    pEntrada = entrada;
    carga.abierta = true;
    carga.contadores = LeerContadores() || ContadorExcedido() != Excedido::ninguno;
    carga.exceso = ExcesoEnPalabras();
    carga.cuentaVertices = nVertices;
    carga.cuentaNormales = nNormales;
    carga.cuentaPoligonos = nPoligonos;
    if (carga.Cargada()) {
        carga.filasDadas = textoX != nullptr;
        FijarLado(textoX);
        const BloquesCargados bloques = CargarAnalizarYOrdenar();
        carga.vertices = bloques.vertices;
        carga.normales = bloques.normales;
        carga.poligonos = bloques.poligonos;
        carga.filas = nLado;
        carga.columnas = nMediasX;
        carga.recorrible = LadoRecorrible();
        CopiarLaCarga(carga);
    }
    CerrarLectura(pEntrada);
    pEntrada = nullptr;
    return carga;
}

void Preparar() {
    ReiniciarNucleo();
    ConfigurarConsola(-1, false, false);
}

} // namespace

// Runs the tool's stages on a mesh given by path or as text and hands the results over as values.
// Either load resets the shared state, silences the console and opens pEntrada, which Cargar then
// reads and closes. The load leaves its result in the shared tables, where Triangulo and
// RecorrerFilas read it, so both belong after one load and before the next. The last two functions
// work from their arguments alone.
Capacidades CapacidadesDelNucleo() {
    return {MAX_VERTICES, MAX_NORMALES, MAX_POLIGONOS};
}

MallaCargada CargarMalla(const std::string& ruta, const char* textoX) {
    const std::lock_guard<std::mutex> cerrojo(cerrojoDeLasTablas);
    Preparar();
    return Cargar(AbrirLectura(ruta.c_str()), textoX);
}

MallaCargada CargarMallaEnMemoria(const std::string& texto, const char* textoX) {
    const std::lock_guard<std::mutex> cerrojo(cerrojoDeLasTablas);
    Preparar();
    return Cargar(AbrirLecturaEnMemoria(texto.data(), texto.size()), textoX);
}

std::optional<std::string> TextoTrasLaMarca(const std::string& ruta, const char* marca) {
    const std::lock_guard<std::mutex> cerrojo(cerrojoDeLasTablas); // the reader is one too
    ArchivoTexto* archivo = AbrirLectura(ruta.c_str());
    if (archivo == nullptr) return std::nullopt;
    std::optional<std::string> texto;
    if (BuscarTrozo(archivo, marca, static_cast<int>(std::strlen(marca)))) {
        texto.emplace();
        char trozo[4096];
        for (int n; (n = LeerTrozo(archivo, trozo, sizeof trozo)) > 0;)
            texto->append(trozo, std::size_t(n));
    }
    CerrarLectura(archivo);
    return texto;
}

std::string TextoDeCoeficiente(float valor) {
    char texto[kMaxTextoReal];
    // TextoReal fills texto and returns its length while the arguments are evaluated, before the
    // string copies the characters.
    return std::string(texto, std::size_t(TextoReal(double(valor), texto)));
}
