// The run sequence: banner, options, counts, the stages in their fixed order, the verdict.
#include "analysis/analisis.h"
#include "codegen/generar_c.h"
#include "console/numeros/lado_de_texto.h"
#include "console/numeros/lector_texto.h"
#include "console/sistema/terminal.h"
#include "console/texto/salida.h"
#include "diagnostics/listado.h"
#include "mesh/cargador.h"
#include "ordering/ordenacion.h"
#include "run/ejecucion.h"
#include "run/etapas.h"
#include "tables/tablas.h"

// Takes one run from the command line to the verdict: options, input, counts, grid side, loads,
// planes, ordering and the written C file. The steps pass their data through shared state such as
// pEntrada, nLado, szSalida, bVerbose and the surface tables, so their order matters. A missing
// input or a refused count ends the run early through Terminar; later trouble is only printed and
// weighed in the verdict. LeerContadores, FijarLado and CargarAnalizarYOrdenar also serve callers
// outside the run.
static const char kRegla[] =
    "──────────────────────────────────────────────────────────────────────────────\n";

// Each line is passed as the format itself, so a percent sign added to the banner or to kRegla
// would have to be doubled.
static void ImprimirBanner() {
    Imprimir(kRegla);
    Imprimir("■ RUVEK SURFACE 3D ■    Mapeador-Ordenador de superficies 3D   ■ PlayStation ■\n");
    Imprimir(kRegla);
    Imprimir("■       Version 1.0 GNU C 32 bits      ■                                     ■\n");
    Imprimir(kRegla);
    Imprimir("■ Parámetros: -i<fichero.ply> -x[nº poligonos ancho] -o[fichero_salida.c] -v ■\n");
    Imprimir(kRegla);
}

// EjecutarRuvek does not call this itself: a program that runs or loads more than once has to call
// it in between.
void ReiniciarNucleo() {
    ReiniciarTablas();
    VaciarIndice();
    OlvidarProgreso();
}

Excedido ContadorExcedido() {
    // A count equal to its capacity still fits. When several are too high, only the first in this
    // order is told.
    if (nPoligonos > MAX_POLIGONOS) return Excedido::poligonos;
    if (nVertices > MAX_VERTICES) return Excedido::vertices;
    if (nNormales > MAX_NORMALES) return Excedido::normales;
    return Excedido::ninguno;
}

// The first count above its table's capacity, reported; true when all fit.
static bool ContadoresAdmitidos() {
    switch (ContadorExcedido()) {
    case Excedido::poligonos:
        Imprimir("■ Error, hay %u polígonos. Máximo %u \n", nPoligonos, MAX_POLIGONOS);
        return false;
    case Excedido::vertices:
        Imprimir("■ Error, hay %u vértices. Máximo %u \n", nVertices, MAX_VERTICES);
        return false;
    case Excedido::normales:
        Imprimir("■ Error, hay %u normales. Máximo %u \n", nNormales, MAX_NORMALES);
        return false;
    case Excedido::ninguno:
        break;
    }
    return true;
}

void FijarLado(const char* textoLado) {
    if (textoLado != nullptr) {
        nLado = LadoDeTexto(textoLado);
        Imprimir("■ Usando valor lateral (-x) introducido %ldx%ld... \n", long{nLado}, long{nLado});
        return;
    }
    nLado = EstimarLado();
    // The last figure is an integer division: a side of 5 is printed as 5x5 ( 5x2 reales ).
    Imprimir("■ Usando valor lateral estimado de %ldx%ld ( %ldx%ld reales )... \n", long{nLado},
             long{nLado}, long{nLado}, long{nLado / 2});
}

// Every load is tried even when an earlier one fails. A missing block is printed and flagged in
// the result, and does not stop the run.
static BloquesCargados CargarTablas() {
    BloquesCargados b;
    b.vertices = CargarVertices();
    if (!b.vertices) Imprimir("■ Imposible cargar vértices \n");
    b.normales = CargarNormales();
    if (!b.normales) Imprimir("■ Imposible cargar normales \n");
    b.poligonos = CargarPoligonos();
    if (!b.poligonos) Imprimir("■ Imposible cargar poligonos \n");
    return b;
}

static void ImprimirFiguras() {
    Imprimir("■ Longitud lateral estimada de cada poligono cuadrado = %f \n",
             static_cast<double>(LongitudLado()));
    Imprimir("■ Altura media de los vertices = %f \n", static_cast<double>(AlturaMedia()));
}

// The options -i, -o and -v; the input file name, or null when no argument gives one.
static const char* TomarOpciones(int argc, char** argv) {
    int posicion = BuscarArgumento("-i", argc, argv);
    if (posicion == 0) {
        Imprimir("■ Falta fichero de entrada ( -i ) \n");
        return nullptr;
    }
    // Skips the two characters of the option: "-imalla.ply" gives "malla.ply". The name points
    // into argv, already lower-cased by the search, and is not a copy; the same holds for szSalida
    // below.
    const char* entrada = argv[posicion] + 2;

    posicion = BuscarArgumento("-o", argc, argv);
    if (posicion != 0) {
        szSalida = argv[posicion] + 2;
    } else {
        Imprimir("■ Falta fichero de salida, ABCD.C por defecto \n");
        szSalida = "ABCD.C";
    }
    bVerbose = BuscarArgumento("-v", argc, argv) != 0;
    return entrada;
}

static bool AbrirEntrada(const char* entrada) {
    pEntrada = AbrirLectura(entrada);
    if (pEntrada == nullptr) Imprimir("■ Error abriendo archivo %s \n", entrada);
    return pEntrada != nullptr;
}

// The counts block, printed and held against the tables' capacities.
bool LeerContadores() {
    if (!BuscarContadores()) {
        Imprimir("■ Imposible encontrar contadores \n");
        return false;
    }
    Imprimir("■ Nº Poligonos = %u, Vértices = %u, Normales = %u \n", nPoligonos, nVertices,
             nNormales);
    return ContadoresAdmitidos();
}

// Has to come before Ordenar, since OrdenarMedias indexes aPlanos by the centroids. With -v, the
// tables are listed here while the centroid lists are still unsorted.
static void Analizar() {
    CalcularCoeficientes();
    if (bVerbose) ListadoTablas();
}

static void Ordenar() {
    OrdenarMedias();
    if (bVerbose) ListadoMediasOrdenadas();
}

BloquesCargados CargarAnalizarYOrdenar() {
    BloquesCargados bloques = CargarTablas();
    ImprimirFiguras();
    Analizar();
    Ordenar();
    return bloques;
}

static void ImprimirVeredicto(bool creado) {
    // A written file is not enough: BuscarMedias answers a failed lookup with triangle 0 and
    // counts it in nErrores, so a single failure turns the verdict negative even though GenerarC
    // succeeded.
    if (creado && nErrores == 0)
        Imprimir("\a■ Archivo %s creado Ok!\n", szSalida);
    else
        Imprimir("\a\a\a\n■ El archivo %s NO se ha creado correctamente \n", szSalida);
}

static void CerrarEntrada() {
    // The input is null when the open failed, and is set to null after closing, so a second call
    // does nothing.
    if (pEntrada != nullptr) CerrarLectura(pEntrada);
    pEntrada = nullptr;
}

// Ends a run early: the message is the last text of the run.
static int Terminar(int estado) {
    CerrarEntrada();
    VaciarConsola();
    return estado;
}

int EjecutarRuvek(int argc, char** argv) {
    BorrarPantalla();
    ImprimirBanner();
    const char* entrada = TomarOpciones(argc, argv);
    // The tests run left to right and stop at the first failure, so the counts are read only from
    // an input that did open.
    if (entrada == nullptr || !AbrirEntrada(entrada) || !LeerContadores()) return Terminar(1);
    PrepararTablas();
    const int posicionLado = BuscarArgumento("-x", argc, argv);
    FijarLado(posicionLado != 0 ? argv[posicionLado] + 2 : nullptr);
    // Hidden only once the early exits are behind, which is why Terminar has no cursor to restore.
    OcultarCursor();
    CargarAnalizarYOrdenar();
    ImprimirVeredicto(GenerarC() != 0);
    CerrarEntrada();
    MostrarCursor();
    VaciarConsola();
    return 0;
}
