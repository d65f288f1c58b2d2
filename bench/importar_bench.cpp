// The import of a large terrain that is not a lattice, against the model library's own read
// of the same file: whole processes, alternating, medians of wall and CPU time (user and
// system, children included), peak memory.
//
//   importar_bench [CELLS [RUNS [PROGRAM]]]
//     CELLS x CELLS cells, two triangles each (1000); RUNS alternating runs (5); PROGRAM the
//     ruvek-terreno to measure (the release build's, build/release/terreno/ruvek-terreno)
//   importar_bench hgt [SAMPLES [RUNS [PROGRAM]]]
//     the import of an SRTM tile of SAMPLES x SAMPLES heights in degrees (3601: one arc-second,
//     25 MB), written by GDAL's own driver: medians of wall and CPU time, peak memory
//
// The source is an OBJ height field whose inner vertices are moved at random by up to 0.3 of
// a cell and whose cells are split along a random diagonal, so the import samples it onto a
// lattice (--celdas 150). The library's read is a process that reads the file with the flags
// the import's child uses and ends; the import's share is the difference of the medians.
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Corrida {
    double segundos = 0, cpu = 0;
    long picoKb = 0;
    bool bien = false;
};

// fork, run hijo in the child, wait: the wall time and the child's peak resident memory (its
// own descendants included).
template <typename Hijo> Corrida Medir(Hijo hijo) {
    const auto inicio = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) _exit(hijo());
    int estado = 0;
    struct rusage uso = {};
    wait4(pid, &estado, 0, &uso);
    Corrida c;
    c.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    c.cpu = double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
            double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
    c.picoKb = uso.ru_maxrss;
    c.bien = WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    return c;
}

void EscribirFuente(const std::string& ruta, int celdas) {
    std::mt19937 azar(2026);
    std::uniform_real_distribution<double> mover(-0.3, 0.3);
    FILE* f = std::fopen(ruta.c_str(), "w");
    if (f == nullptr) std::exit(2);
    std::fputs("o terreno\n", f);
    for (int k = 0; k <= celdas; ++k)
        for (int i = 0; i <= celdas; ++i) {
            const bool borde = i == 0 || k == 0 || i == celdas || k == celdas;
            const double x = 10 * (i + (borde ? 0 : mover(azar)));
            const double z = -10 * (k + (borde ? 0 : mover(azar)));
            std::fprintf(f, "v %.6f %.6f %.6f\n", x, 30 * std::sin(x / 700) * std::cos(z / 500), z);
        }
    for (int k = 0; k < celdas; ++k)
        for (int i = 0; i < celdas; ++i) {
            const long a = long(k) * (celdas + 1) + i + 1, b = a + 1, c = a + celdas + 1, d = c + 1;
            if (azar() % 2)
                std::fprintf(f, "f %ld %ld %ld\nf %ld %ld %ld\n", a, b, c, b, d, c);
            else
                std::fprintf(f, "f %ld %ld %ld\nf %ld %ld %ld\n", a, b, d, a, d, c);
        }
    std::fclose(f);
}

int LeerConLaBiblioteca(const std::string& ruta) {
    Assimp::Importer lector;
    lector.SetPropertyBool(AI_CONFIG_PP_PTV_KEEP_HIERARCHY, true);
    const aiScene* escena =
        lector.ReadFile(ruta, aiProcess_PreTransformVertices | aiProcess_ValidateDataStructure);
    return escena != nullptr && escena->mNumMeshes > 0 ? 0 : 1;
}

int Importar(const std::string& programa, const std::string& ruta, const std::string& salida) {
    // The summary to /dev/null: the import's work is measured, not the terminal's.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 3;
    execl(programa.c_str(), programa.c_str(), "importar", ruta.c_str(), "-o", salida.c_str(),
          "--celdas", "150", static_cast<char*>(nullptr));
    return 4;
}

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// An SRTM tile of n x n 16-bit heights over one degree at 45 N, 6 E, as the format's driver
// writes it: n = 3601 is a one arc-second tile, 1201 a three arc-second one.
bool EscribirHoja(const std::string& ruta, int n) {
    GDALAllRegister();
    GDALDatasetH memoria = GDALCreate(GDALGetDriverByName("MEM"), "", n, n, 1, GDT_Int16, nullptr);
    const double paso = 1.0 / (n - 1);
    double geo[6] = {6 - paso / 2, paso, 0, 46 + paso / 2, 0, -paso};
    GDALSetGeoTransform(memoria, geo);
    OGRSpatialReferenceH sistema = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(sistema, 4326);
    char* wkt = nullptr;
    OSRExportToWkt(sistema, &wkt);
    GDALSetProjection(memoria, wkt);
    CPLFree(wkt);
    OSRDestroySpatialReference(sistema);
    std::vector<int16_t> h(std::size_t(n) * n);
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < n; ++i)
            h[std::size_t(k) * n + i] = int16_t(
                1500 + 900 * std::sin(i * 0.004) * std::cos(k * 0.005) + 40 * std::sin(i * 0.1));
    const bool escrito = GDALRasterIO(GDALGetRasterBand(memoria, 1), GF_Write, 0, 0, n, n, h.data(),
                                      n, n, GDT_Int16, 0, 0) == CE_None;
    GDALDatasetH copia = GDALCreateCopy(GDALGetDriverByName("SRTMHGT"), ruta.c_str(), memoria,
                                        FALSE, nullptr, nullptr, nullptr);
    if (copia != nullptr) GDALClose(copia);
    GDALClose(memoria);
    return escrito && copia != nullptr;
}

int ImportarHoja(const std::string& programa, const std::string& ruta, const std::string& salida) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 3;
    execl(programa.c_str(), programa.c_str(), "importar", ruta.c_str(), "-o", salida.c_str(),
          static_cast<char*>(nullptr));
    return 4;
}

int MedirHoja(int n, int corridas, const std::string& programa,
              const std::filesystem::path& carpeta) {
    // The file's name is the tile's corner, as the format's driver wants it.
    const std::filesystem::path dentro = carpeta / ("importar_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dentro);
    const std::string ruta = (dentro / "N45E006.hgt").string(),
                      salida = (dentro / "hoja.ply").string();
    if (!EscribirHoja(ruta, n)) {
        std::fprintf(stderr, "importar_bench: GDAL could not write the tile\n");
        return 1;
    }
    const auto bytes = std::filesystem::file_size(ruta);
    std::vector<double> tiempos, cpu;
    long pico = 0;
    bool bien = true;
    for (int c = 0; c < corridas; ++c) {
        const Corrida i = Medir([&] { return ImportarHoja(programa, ruta, salida); });
        bien = bien && i.bien;
        tiempos.push_back(i.segundos);
        cpu.push_back(i.cpu);
        pico = std::max(pico, i.picoKb);
    }
    std::filesystem::remove_all(dentro);
    if (!bien) {
        std::fprintf(stderr, "importar_bench: a run failed (is %s built?)\n", programa.c_str());
        return 1;
    }
    std::printf("source: SRTM tile of %d x %d heights, %.1f MB\n", n, n, double(bytes) / 1e6);
    std::printf("whole import:  %.2f s (CPU %.2f s), peak %ld MB\n", Mediana(tiempos), Mediana(cpu),
                pico / 1024);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "hgt") {
        const int n = argc > 2 ? std::atoi(argv[2]) : 3601;
        const int corridas = argc > 3 ? std::atoi(argv[3]) : 5;
        if (n < 3 || corridas < 1) return 2;
        const std::filesystem::path aqui =
            std::filesystem::canonical("/proc/self/exe").parent_path();
        const std::string programa =
            argc > 4 ? std::string(argv[4])
                     : (aqui.parent_path().parent_path() / "release" / "terreno" / "ruvek-terreno")
                           .string();
        return MedirHoja(n, corridas, programa,
                         std::filesystem::exists("/dev/shm")
                             ? "/dev/shm"
                             : std::filesystem::temp_directory_path());
    }
    const int celdas = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int corridas = argc > 2 ? std::atoi(argv[2]) : 5;
    if (celdas < 2 || corridas < 1) return 2;
    // The release build's program by default: build/bench/bench/importar_bench runs
    // build/release/terreno/ruvek-terreno (the bench build has no companion of its own).
    const std::filesystem::path aqui = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::string programa =
        argc > 3
            ? std::string(argv[3])
            : (aqui.parent_path().parent_path() / "release" / "terreno" / "ruvek-terreno").string();
    const std::filesystem::path carpeta =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    const std::string ruta = (carpeta / ("importar_bench_" + std::to_string(getpid()) + ".obj"));
    const std::string salida = ruta + ".ply";
    EscribirFuente(ruta, celdas);
    const auto bytes = std::filesystem::file_size(ruta);

    std::vector<double> biblioteca, importacion, cpuBiblioteca, cpuImportacion;
    long picoBiblioteca = 0, picoImportacion = 0;
    bool bien = true;
    for (int c = 0; c < corridas; ++c) {
        const Corrida b = Medir([&] { return LeerConLaBiblioteca(ruta); });
        const Corrida i = Medir([&] { return Importar(programa, ruta, salida); });
        bien = bien && b.bien && i.bien;
        biblioteca.push_back(b.segundos);
        importacion.push_back(i.segundos);
        cpuBiblioteca.push_back(b.cpu);
        cpuImportacion.push_back(i.cpu);
        picoBiblioteca = std::max(picoBiblioteca, b.picoKb);
        picoImportacion = std::max(picoImportacion, i.picoKb);
    }
    std::filesystem::remove(ruta);
    std::filesystem::remove(salida);
    if (!bien) {
        std::fprintf(stderr, "importar_bench: a run failed (is %s built?)\n", programa.c_str());
        return 1;
    }
    const double lectura = Mediana(biblioteca), total = Mediana(importacion);
    const double cpuLectura = Mediana(cpuBiblioteca), cpuTotal = Mediana(cpuImportacion);
    std::printf("source: %d x %d cells, %ld triangles, OBJ of %.1f MB\n", celdas, celdas,
                2L * celdas * celdas, double(bytes) / 1e6);
    std::printf("library read:  %.2f s (CPU %.2f s), peak %ld MB\n", lectura, cpuLectura,
                picoBiblioteca / 1024);
    std::printf("whole import:  %.2f s (CPU %.2f s), peak %ld MB (%.1f times the source)\n", total,
                cpuTotal, picoImportacion / 1024, double(picoImportacion) * 1024 / double(bytes));
    std::printf("import's share (whole - library): %.2f s = %.2f of the library's read "
                "(CPU %.2f)\n",
                total - lectura, (total - lectura) / lectura, (cpuTotal - cpuLectura) / cpuLectura);
    return 0;
}
