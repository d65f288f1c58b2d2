// Finding ruvek, and running a program in a folder through posix_spawn: no fork of this
// process, whose threads run other tiles meanwhile.
#include "teselar/programas.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "comun/error.h"

// POSIX leaves this declaration to the program; Correr passes it on so that the child gets this
// process's environment.
extern char** environ;

namespace {

// What is kept of a run's output: the verdict's line is the last of ruvek's 4 MB of progress.
constexpr std::size_t kFinal = 4096, kErrores = 16384;

// Folders usually carry the execute permission too, so access alone would accept them.
bool Ejecutable(const std::filesystem::path& ruta) {
    std::error_code error;
    return std::filesystem::is_regular_file(ruta, error) && access(ruta.c_str(), X_OK) == 0;
}

std::optional<std::filesystem::path> EnElPath(const std::string& nombre) {
    const char* path = std::getenv("PATH");
    std::string resto = path ? path : "";
    // The <= allows a last turn for an empty tail, and an empty or unset PATH ends after one turn.
    // Empty entries are skipped, and the first folder that holds the program wins.
    for (std::size_t inicio = 0; inicio <= resto.size();) {
        std::size_t fin = resto.find(':', inicio);
        if (fin == std::string::npos) fin = resto.size();
        const std::filesystem::path carpeta = resto.substr(inicio, fin - inicio);
        if (!carpeta.empty() && Ejecutable(carpeta / nombre)) return carpeta / nombre;
        inicio = fin + 1;
    }
    return std::nullopt;
}

// Both pipes read as the program writes them, so that neither fills and stops it.
void Leer(int salida, int errores, Corrida& c) {
    // poll ignores an entry whose descriptor is negative, so setting -1 retires a finished pipe
    // while the other goes on.
    struct pollfd tubos[2] = {{salida, POLLIN, 0}, {errores, POLLIN, 0}};
    char bloque[65536];
    while (tubos[0].fd >= 0 || tubos[1].fd >= 0) {
        if (poll(tubos, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int t = 0; t < 2; ++t) {
            // Any event leads to a read, not just POLLIN: a closed far end may show only as
            // POLLHUP, and read then returns the 0 that ends the pipe.
            if (tubos[t].fd < 0 || tubos[t].revents == 0) continue;
            const ssize_t n = read(tubos[t].fd, bloque, sizeof bloque);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(tubos[t].fd);
                tubos[t].fd = -1;
                continue;
            }
            if (t == 0) {
                c.final.append(bloque, std::size_t(n));
                // Trimming waits until 8192 bytes are passed and then keeps 4096, so the text is
                // not shifted at every read; up to 8192 may remain at the end.
                if (c.final.size() > 2 * kFinal) c.final.erase(0, c.final.size() - kFinal);
            } else if (c.errores.size() < kErrores) {
                // Past 16384 bytes the errors are still read but dropped, since an unread pipe
                // would fill and block the program.
                c.errores.append(bloque, std::min(std::size_t(n), kErrores - c.errores.size()));
            }
        }
    }
}

} // namespace

std::string EstePrograma() {
    std::error_code error;
    const std::filesystem::path aqui = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "ruvek-terreno" : aqui.string();
}

std::string HallarRuvek(const std::optional<std::string>& dado) {
    if (dado) {
        if (!Ejecutable(*dado))
            throw ErrorTerreno(Problema{"--ruvek " + *dado + ": no es un programa que se ejecute",
                                        {{"--ruvek", std::nullopt, {}, true}}});
        // The path is made absolute because Correr changes the child's folder before starting the
        // program, and a relative one would be looked up from there.
        return std::filesystem::absolute(*dado).string();
    }
    const std::filesystem::path aqui = std::filesystem::path(EstePrograma()).parent_path();
    for (const std::filesystem::path& ruta : {aqui / "ruvek", aqui.parent_path() / "ruvek"})
        if (Ejecutable(ruta)) return ruta.string();
    if (const auto enElPath = EnElPath("ruvek")) return enElPath->string();
    throw ErrorTerreno(Problema{"no se halla el programa ruvek: ni junto a " + EstePrograma() +
                                    " ni en el PATH (--ruvek RUTA lo nombra)",
                                {{"--ruvek", std::nullopt, {}, true}}});
}

Corrida Correr(const std::string& programa, const std::vector<std::string>& argumentos,
               const std::string& carpeta) {
    int salida[2], errores[2];
    // O_CLOEXEC keeps children started by other threads from inheriting these ends; a write end
    // held open elsewhere would keep Leer waiting after this program had finished.
    if (pipe2(salida, O_CLOEXEC) != 0) throw ErrorTerreno("no se puede correr " + programa);
    if (pipe2(errores, O_CLOEXEC) != 0) {
        close(salida[0]), close(salida[1]);
        throw ErrorTerreno("no se puede correr " + programa);
    }
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 0, "/dev/null", O_RDONLY, 0);
    // The copies made by dup2 do not carry the close-on-exec flag, so descriptors 1 and 2 survive
    // into the program while the originals close.
    posix_spawn_file_actions_adddup2(&acciones, salida[1], 1);
    posix_spawn_file_actions_adddup2(&acciones, errores[1], 2);
    posix_spawn_file_actions_addchdir_np(&acciones, carpeta.c_str());
    std::vector<char*> argv{const_cast<char*>(programa.c_str())};
    for (const std::string& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t hijo = 0;
    // posix_spawn returns the error number itself, so the message uses fallo and not errno.
    const int fallo =
        posix_spawn(&hijo, programa.c_str(), &acciones, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    // The parent's write ends must be closed before Leer, or the pipes would never reach their
    // end.
    close(salida[1]), close(errores[1]);
    Corrida c;
    if (fallo != 0) {
        close(salida[0]), close(errores[0]);
        throw ErrorTerreno("no se puede correr " + programa + ": " + std::strerror(fallo));
    }
    // Reading comes before waiting: a child blocked on a full pipe would never exit.
    Leer(salida[0], errores[0], c);
    int estado = 0;
    while (waitpid(hijo, &estado, 0) < 0 && errno == EINTR) {
    }
    // A program ended by signal 9 gives 137, so a killed run is never taken for status 0.
    c.estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
    return c;
}
