// The door for other programs: the run's own stages on a mesh, their results as values.
#include "run/puerta.h"

#include <cstring>

#include "codegen/recorrido.h"
#include "console/numeros/formato_numero.h"
#include "console/numeros/lector_texto.h"
#include "console/texto/salida.h"
#include "run/etapas.h"
#include "tables/tablas.h"

Capacidades CapacidadesDelNucleo() {
    return {MAX_VERTICES, MAX_NORMALES, MAX_POLIGONOS};
}

// The run's stages from the counts to the ordering on the opened input, silently.
static CargaDeMalla Cargar(const char* textoLado) {
    CargaDeMalla carga;
    if (pEntrada == nullptr) return carga;
    carga.abierta = true;
    carga.contadores = LeerContadores() || ContadorExcedido() != Excedido::ninguno;
    carga.exceso = ContadorExcedido();
    carga.cuentaVertices = nVertices;
    carga.cuentaNormales = nNormales;
    carga.cuentaPoligonos = nPoligonos;
    if (carga.Cargada()) {
        carga.ladoDado = textoLado != nullptr;
        FijarLado(textoLado);
        const BloquesCargados bloques = CargarAnalizarYOrdenar();
        carga.vertices = bloques.vertices;
        carga.normales = bloques.normales;
        carga.poligonos = bloques.poligonos;
        carga.lado = nLado;
        carga.columnas = nMediasX;
        carga.recorrible = LadoRecorrible();
    }
    CerrarLectura(pEntrada);
    pEntrada = nullptr;
    return carga;
}

static void Preparar() {
    ReiniciarNucleo();
    ConfigurarConsola(-1, false, false);
}

CargaDeMalla CargarMalla(const std::string& ruta, const char* textoLado) {
    Preparar();
    pEntrada = AbrirLectura(ruta.c_str());
    return Cargar(textoLado);
}

CargaDeMalla CargarMallaEnMemoria(const std::string& texto, const char* textoLado) {
    Preparar();
    pEntrada = AbrirLecturaEnMemoria(texto.data(), texto.size());
    return Cargar(textoLado);
}

TrianguloCargado Triangulo(uint32_t triangulo) {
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

VerticeCargado VerticeDeLaCarga(uint32_t vertice) {
    const Vertice& v = VerticeDe(vertice);
    return {v.x, v.y, v.z};
}

void RecorrerFilas(const std::function<void(const FilaRecorrida&)>& visita) {
    if (!LadoRecorrible()) return;
    RecorrerCeldas([&](const CeldaRecorrida& c) {
        visita({c.j, c.k, 0, aMediasX[c.k], aMediasZ[c.j], c.primero, c.hallado1, false});
        visita({c.j, c.k, 1, aMediasX[c.k + 1], aMediasZ[c.j + 1], c.segundo, c.hallado2,
                EsUltimaCelda(c.j, c.k)});
    });
}

std::optional<std::string> TextoTrasLaMarca(const std::string& ruta, const char* marca) {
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
    return std::string(texto, std::size_t(TextoReal(double(valor), texto)));
}
