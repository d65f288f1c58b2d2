// ruvek-terreno interrupted while it writes: SIGINT, SIGTERM or SIGHUP arriving once the
// temporary file exists end the run with 128 + the signal, the temporary file removed and an
// existing output as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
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

} // namespace
