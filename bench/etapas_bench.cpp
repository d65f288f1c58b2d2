// The cost of every stage on the largest grid the tables hold (158 x 158 cells, 49928
// triangles, shuffled), beside the literal linear-scan lookup and the floor: one strtof pass.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "analysis/analisis.h"
#include "codegen/generar_c.h"
#include "console/numeros/lector_texto.h"
#include "console/sistema/terminal.h"
#include "malla_rejilla.h"
#include "mesh/cargador.h"
#include "ordering/ordenacion.h"
#include "run/ejecucion.h"
#include "suelo.h"
#include "tables/tablas.h"

namespace {

// The files go to memory (/dev/shm) where there is one, as bench/medir.sh's do, so that disk
// write-back does not blur the stages' own cost.
std::string Carpeta() {
    return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
}

const std::string kMalla = Carpeta() + "/ruvek-bench-158.ply";
const std::string kSalida = Carpeta() + "/ruvek-bench-158.c";

void EscribirMalla() {
    Rejilla rejilla;
    rejilla.celdasX = rejilla.celdasZ = 158;
    rejilla.lado = 25;
    rejilla.altura = Terreno("relieve");
    rejilla.barajar = 1;
    std::string texto = MallaRejilla(rejilla);
    FILE* archivo = std::fopen(kMalla.c_str(), "wb");
    std::fwrite(texto.data(), 1, texto.size(), archivo);
    std::fclose(archivo);
}

// The tables as the run leaves them after the loads, ready for the later stages.
void Preparar() {
    static const int nulo = open("/dev/null", O_RDWR);
    ReiniciarTablas();
    IniciarConsolaEn(nulo, nulo);
    pEntrada = AbrirLectura(kMalla.c_str());
    BuscarContadores();
    nLado = EstimarLado();
    CargarVertices();
    CargarNormales();
    CargarPoligonos();
    szSalida = kSalida.c_str();
}

void Terminar() {
    CerrarLectura(pEntrada);
    pEntrada = nullptr;
}

template <bool (*Etapa)()> void Carga(benchmark::State& estado) {
    Preparar();
    for (auto _ : estado) benchmark::DoNotOptimize(Etapa());
    Terminar();
}

// The floor: the mesh file read and every number in it converted by strtof.
void Suelo(benchmark::State& estado) {
    for (auto _ : estado) {
        double suma = 0;
        benchmark::DoNotOptimize(PasadaStrtof(kMalla.c_str(), &suma));
        benchmark::DoNotOptimize(suma);
    }
}

void Coeficientes(benchmark::State& estado) {
    Preparar();
    for (auto _ : estado) CalcularCoeficientes();
    Terminar();
}

void Ordenacion(benchmark::State& estado) {
    Preparar();
    CalcularCoeficientes();
    std::vector<int32_t> x(aMediasX, aMediasX + nPoligonos), z(aMediasZ, aMediasZ + nPoligonos);
    for (auto _ : estado) {
        estado.PauseTiming();
        std::copy(x.begin(), x.end(), aMediasX);
        std::copy(z.begin(), z.end(), aMediasZ);
        estado.ResumeTiming();
        OrdenarMedias();
    }
    Terminar();
}

int32_t BusquedaLineal(int32_t x, int32_t z) {
    for (uint32_t i = 0; i < nPoligonos; ++i)
        if (double(aPlanos[i].mediaX) == double(x) && double(aPlanos[i].mediaZ) == double(z))
            return int32_t(i);
    ++nErrores;
    return 0;
}

// The walk of the source file with its lookups and nothing else.
template <int32_t (*Buscar)(int32_t, int32_t)> void Recorrido(benchmark::State& estado) {
    Preparar();
    CalcularCoeficientes();
    OrdenarMedias();
    int64_t busquedas = 0;
    for (auto _ : estado) {
        int64_t suma = 0;
        for (int32_t j = 0; j < nLado; j += 2)
            for (int32_t k = 0; k < nMediasX; k += 2) {
                suma += Buscar(aMediasX[k], aMediasZ[j]);
                suma += Buscar(aMediasX[k + 1], aMediasZ[j + 1]);
                busquedas += 2;
            }
        benchmark::DoNotOptimize(suma);
    }
    if (nErrores != 0) estado.SkipWithError("a lookup failed");
    estado.counters["busquedas"] =
        benchmark::Counter(double(busquedas), benchmark::Counter::kIsRate);
    Terminar();
}

void Indexado(benchmark::State& estado) {
    Preparar();
    CalcularCoeficientes();
    for (auto _ : estado) IndexarPlanos();
    Terminar();
}

void ArchivoC(benchmark::State& estado) {
    Preparar();
    CalcularCoeficientes();
    OrdenarMedias();
    for (auto _ : estado) benchmark::DoNotOptimize(GenerarC());
    Terminar();
}

// The whole run, console and file written: banner to verdict.
void EjecucionCompleta(benchmark::State& estado) {
    static const int nulo = open("/dev/null", O_RDWR);
    for (auto _ : estado) {
        ReiniciarTablas();
        IniciarConsolaEn(nulo, nulo);
        std::string entrada = "-i" + kMalla, salida = "-o" + kSalida;
        char* argv[] = {const_cast<char*>("ruvek"), entrada.data(), salida.data(), nullptr};
        benchmark::DoNotOptimize(EjecutarRuvek(3, argv));
    }
}

} // namespace

BENCHMARK(Suelo)->Unit(benchmark::kMillisecond);
BENCHMARK(Carga<BuscarContadores>)->Name("BuscarContadores")->Unit(benchmark::kMicrosecond);
BENCHMARK(Carga<CargarVertices>)->Name("CargarVertices")->Unit(benchmark::kMillisecond);
BENCHMARK(Carga<CargarNormales>)->Name("CargarNormales")->Unit(benchmark::kMillisecond);
BENCHMARK(Carga<CargarPoligonos>)->Name("CargarPoligonos")->Unit(benchmark::kMillisecond);
BENCHMARK(Coeficientes)->Unit(benchmark::kMillisecond);
BENCHMARK(Indexado)->Unit(benchmark::kMillisecond);
BENCHMARK(Ordenacion)->Unit(benchmark::kMillisecond);
BENCHMARK(Recorrido<BuscarMedias>)->Name("RecorridoIndice")->Unit(benchmark::kMillisecond);
BENCHMARK(Recorrido<BusquedaLineal>)
    ->Name("RecorridoLineal")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(ArchivoC)->Unit(benchmark::kMillisecond);
BENCHMARK(EjecucionCompleta)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    EscribirMalla();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    unlink(kMalla.c_str());
    unlink(kSalida.c_str());
    return 0;
}
