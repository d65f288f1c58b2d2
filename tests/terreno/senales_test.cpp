// ruvek-terreno interrupted while it writes: SIGINT, SIGTERM or SIGHUP arriving once the
// temporary file exists end the run with 128 + the signal, the temporary file removed and an
// existing output as it was. Interrupted while its reading child waits, by those or by SIGKILL:
// no child is left.
#include <gtest/gtest.h>

#include <cpl_string.h>
#include <gdal.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "comun/ejecutar.h"

namespace {

const std::string kTerreno = RUVEK_TERRENO_BIN;

// A text heightmap of 159 x 159 samples: its mesh text, some megabytes, is what the signal cuts.
std::string MapaDeAlturas() {
    std::string pgm = "P2\n159 159\n255\n";
    for (int k = 0; k < 159; ++k)
        for (int i = 0; i < 159; ++i) pgm += std::to_string((i * 7 + k * 13) % 256) + " ";
    return pgm + "\n";
}

// Whether the inotify queue holds the making of a temporary output file; reads it empty.
bool HayTemporal(int vigia) {
    alignas(inotify_event) char eventos[4096];
    bool hay = false;
    for (ssize_t n; (n = read(vigia, eventos, sizeof eventos)) > 0;)
        for (ssize_t p = 0; p < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(eventos + p);
            if (e->len > 0 && std::string(e->name).rfind(".ruvek-", 0) == 0) hay = true;
            p += ssize_t(sizeof(inotify_event) + e->len);
        }
    return hay;
}

// ptrace takes its number arguments in the place of a pointer.
void* Dato(long valor) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(valor));
}

// Runs importar in the folder under ptrace, held at each system call's entry and exit, and
// sends senal at the stop pasos after the one where the temporary output file is made: queued
// while the run is held, the signal comes at that very point, however loaded the machine is.
// Returns the wait status.
int InterrumpirLaEscritura(const Carpeta& carpeta, int senal, int pasos) {
    const int vigia = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    EXPECT_GE(vigia, 0);
    inotify_add_watch(vigia, carpeta.Ruta().c_str(), IN_CREATE);
    const pid_t hijo = fork();
    if (hijo == 0) {
        if (chdir(carpeta.Ruta().c_str()) != 0) _exit(126);
        const int nulo = open("/dev/null", O_WRONLY);
        dup2(nulo, 1);
        dup2(nulo, 2);
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(125);
        execl(kTerreno.c_str(), kTerreno.c_str(), "importar", "h.pgm", "-o", "m.ply", "--celdas",
              "158", static_cast<char*>(nullptr));
        _exit(127);
    }
    int estado = 0;
    waitpid(hijo, &estado, 0);
    if (WIFSTOPPED(estado))
        ptrace(PTRACE_SETOPTIONS, hijo, nullptr, Dato(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    bool creado = false, enviada = false;
    while (WIFSTOPPED(estado)) {
        int reenviar = 0;
        if (WSTOPSIG(estado) == (SIGTRAP | 0x80)) {
            creado = creado || HayTemporal(vigia);
            if (creado && pasos-- == 0) {
                kill(hijo, senal);
                ptrace(PTRACE_DETACH, hijo, nullptr, nullptr);
                enviada = true;
                waitpid(hijo, &estado, 0);
                break;
            }
        } else if (WSTOPSIG(estado) != SIGTRAP) {
            // A signal of the run's own (its reader child's SIGCHLD) goes on to it.
            reenviar = WSTOPSIG(estado);
        }
        ptrace(PTRACE_SYSCALL, hijo, nullptr, Dato(reenviar));
        waitpid(hijo, &estado, 0);
    }
    close(vigia);
    EXPECT_TRUE(enviada) << (WIFEXITED(estado) && WEXITSTATUS(estado) == 125
                                 ? "ptrace is refused here"
                                 : "the run ended before the signal, status " +
                                       std::to_string(estado));
    return estado;
}

TEST(Senales, LaEscrituraInterrumpidaNoDejaNada) {
    const int senales[] = {SIGINT, SIGTERM, SIGHUP};
    const std::vector<std::string> archivos = {"h.pgm", "m.ply"};
    Carpeta carpeta;
    carpeta.Escribir("h.pgm", MapaDeAlturas());
    carpeta.Escribir("m.ply", "la salida de antes\n");
    // The signals in turn at the end of each system call from the temporary file's making on
    // (every other stop), until one comes after the rename: the whole write has been gone through.
    int vez = 0;
    for (;; ++vez) {
        ASSERT_LT(vez, 100) << "the write never reached its rename";
        const int senal = senales[vez % 3];
        const int estado = InterrumpirLaEscritura(carpeta, senal, 2 * vez);
        ASSERT_EQ(carpeta.Archivos(), archivos) << "signal " << senal << " at call " << vez;
        if (carpeta.Leer("m.ply") != "la salida de antes\n") {
            EXPECT_TRUE(WIFEXITED(estado) || WTERMSIG(estado) == senal) << estado;
            break;
        }
        ASSERT_TRUE(WIFEXITED(estado))
            << "ended on signal " << WTERMSIG(estado) << " at call " << vez;
        EXPECT_EQ(WEXITSTATUS(estado), 128 + senal) << "at call " << vez;
    }
    // Each of the three came at least once during the write.
    EXPECT_GE(vez, 3);
}

// An Erdas Imagine raster a.img whose cells lie in a spill file its header names, x.ige, made a
// FIFO: a name that GDAL opens beside the raster though it does not begin with the raster's, and
// where the reading child waits.
void RasterQueEspera(const Carpeta& carpeta) {
    GDALAllRegister();
    char** opciones = CSLSetNameValue(nullptr, "USE_SPILL", "YES");
    const std::string x = carpeta.Ruta() + "/x.img";
    GDALDatasetH datos =
        GDALCreate(GDALGetDriverByName("HFA"), x.c_str(), 4, 4, 1, GDT_Float32, opciones);
    CSLDestroy(opciones);
    ASSERT_NE(datos, nullptr) << CPLGetLastErrorMsg();
    std::vector<float> alturas(16, 1.0f);
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(datos, 1), GF_Write, 0, 0, 4, 4, alturas.data(), 4, 4,
                           GDT_Float32, 0, 0),
              CE_None);
    GDALClose(datos);
    std::filesystem::rename(x, carpeta.Ruta() + "/a.img");
    const std::string derrame = carpeta.Ruta() + "/x.ige";
    ASSERT_TRUE(std::filesystem::remove(derrame));
    ASSERT_EQ(mkfifo(derrame.c_str(), 0600), 0);
}

// A wait status as words: "estado N" for an exit, "señal N" for a signal.
std::string Como(int estado) {
    return WIFEXITED(estado) ? "estado " + std::to_string(WEXITSTATUS(estado))
                             : "señal " + std::to_string(WTERMSIG(estado));
}

std::string LeerHastaElFinal(int descriptor) {
    std::string texto;
    char bloque[4096];
    for (ssize_t n; (n = read(descriptor, bloque, sizeof bloque)) > 0;) texto.append(bloque, n);
    return texto;
}

// The signal comes when the reading child has opened the FIFO, told by inotify; the test holds
// the FIFO open for writing, so that the child's open goes through and its reads wait. The test
// takes in the orphans of its children: a reading child left by ruvek-terreno comes to it. With
// the FIFO let go, a child left alive would see its end and finish in its own way; the run's
// output, which the child shares, ends only when no child is left.
TEST(Senales, LaLecturaInterrumpidaNoDejaHijo) {
    struct Caso {
        int senal;
        std::string terreno;  // how ruvek-terreno ended
        std::string huerfano; // how a child it left ended, empty for none
    };
    const Caso casos[] = {{SIGINT, "estado 130", ""},
                          {SIGTERM, "estado 143", ""},
                          {SIGHUP, "estado 129", ""},
                          {SIGKILL, "señal 9", "señal 9"}};
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(strsignal(caso.senal));
        Carpeta carpeta;
        RasterQueEspera(carpeta);
        const std::string fifo = carpeta.Ruta() + "/x.ige";
        const int escritura = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(escritura, 0);
        const int vigia = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(inotify_add_watch(vigia, fifo.c_str(), IN_OPEN), 0);
        int salida[2];
        ASSERT_EQ(pipe2(salida, O_CLOEXEC), 0);
        const pid_t terreno = fork();
        if (terreno == 0) {
            if (chdir(carpeta.Ruta().c_str()) != 0) _exit(126);
            dup2(salida[1], 1);
            dup2(salida[1], 2);
            execl(kTerreno.c_str(), kTerreno.c_str(), "importar", "a.img", "-o", "m.ply",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(salida[1]);
        struct pollfd espera[2] = {{vigia, POLLIN, 0}, {salida[0], POLLIN, 0}};
        ASSERT_GT(poll(espera, 2, -1), 0);
        if (!(espera[0].revents & POLLIN)) {
            kill(terreno, SIGKILL);
            waitpid(terreno, nullptr, 0);
            FAIL() << "the run did not reach the FIFO: " << LeerHastaElFinal(salida[0]);
        }
        kill(terreno, caso.senal);
        int estado = 0;
        ASSERT_EQ(waitpid(terreno, &estado, 0), terreno);
        close(escritura);
        const std::string texto = LeerHastaElFinal(salida[0]);
        int huerfano = 0;
        const pid_t otro = waitpid(-1, &huerfano, 0);
        EXPECT_EQ(otro < 0 ? "" : Como(huerfano), caso.huerfano);
        EXPECT_EQ(Como(estado), caso.terreno);
        EXPECT_EQ(texto, "");
        close(salida[0]);
        close(vigia);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

} // namespace
