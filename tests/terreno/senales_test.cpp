// ruvek-terreno interrupted while it writes: SIGINT, SIGTERM or SIGHUP arriving once the
// temporary file exists end the run with 128 + the signal, the temporary file removed and an
// existing output as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "comun/ejecutar.h"

namespace {

const std::string kTerreno = RUVEK_TERRENO_BIN;

// A text heightmap of 159 x 159 samples: its mesh text takes long enough to write that the
// signal, sent as soon as the temporary file appears, comes during the write.
std::string MapaDeAlturas() {
    std::string pgm = "P2\n159 159\n255\n";
    for (int k = 0; k < 159; ++k)
        for (int i = 0; i < 159; ++i) pgm += std::to_string((i * 7 + k * 13) % 256) + " ";
    return pgm + "\n";
}

// Runs importar in the folder and sends senal when a temporary output file is made there.
// Returns the wait status.
int InterrumpirLaEscritura(const Carpeta& carpeta, int senal) {
    const int vigia = inotify_init1(IN_CLOEXEC);
    EXPECT_GE(vigia, 0);
    inotify_add_watch(vigia, carpeta.Ruta().c_str(), IN_CREATE);
    const pid_t hijo = fork();
    if (hijo == 0) {
        if (chdir(carpeta.Ruta().c_str()) != 0) _exit(126);
        const int nulo = open("/dev/null", O_WRONLY);
        dup2(nulo, 1);
        dup2(nulo, 2);
        execl(kTerreno.c_str(), kTerreno.c_str(), "importar", "h.pgm", "-o", "m.ply", "--celdas",
              "158", static_cast<char*>(nullptr));
        _exit(127);
    }
    alignas(inotify_event) char eventos[4096];
    for (bool enviada = false; !enviada;) {
        const ssize_t n = read(vigia, eventos, sizeof eventos);
        if (n <= 0) break;
        for (ssize_t p = 0; p < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(eventos + p);
            if (!enviada && e->len > 0 && std::string(e->name).rfind(".ruvek-", 0) == 0) {
                kill(hijo, senal);
                enviada = true;
            }
            p += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    close(vigia);
    int estado = 0;
    waitpid(hijo, &estado, 0);
    return estado;
}

TEST(Senales, LaEscrituraInterrumpidaNoDejaNada) {
    for (int senal : {SIGINT, SIGTERM, SIGHUP}) {
        Carpeta carpeta;
        carpeta.Escribir("h.pgm", MapaDeAlturas());
        carpeta.Escribir("m.ply", "la salida de antes\n");
        // The signal can still come after the rename on a fast machine: then the run has
        // written its output, and is tried again.
        int veces = 0;
        for (;; ++veces) {
            ASSERT_LT(veces, 20) << "the signal " << senal << " never came during the write";
            const int estado = InterrumpirLaEscritura(carpeta, senal);
            ASSERT_TRUE(WIFEXITED(estado)) << "ended on signal " << WTERMSIG(estado);
            const std::vector<std::string> archivos = {"h.pgm", "m.ply"};
            ASSERT_EQ(carpeta.Archivos(), archivos);
            if (carpeta.Leer("m.ply") != "la salida de antes\n") {
                carpeta.Escribir("m.ply", "la salida de antes\n");
                continue;
            }
            EXPECT_EQ(WEXITSTATUS(estado), 128 + senal);
            break;
        }
    }
}

} // namespace
