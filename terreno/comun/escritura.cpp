// The output written through a temporary file and a rename, with the failures in our words.
#include "comun/escritura.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "comun/error.h"
#include "comun/tipo_de_archivo.h"

namespace {

constexpr int kSenales[3] = {SIGINT, SIGTERM, SIGHUP};

// The temporary file being written, for the signal handler to remove; empty outside a write.
char temporalActivo[4096];
// The reading child, for the signal handler to end; 0 outside a read.
std::atomic<pid_t> hijoActivo{0};
static_assert(std::atomic<pid_t>::is_always_lock_free, "read by a signal handler");
// The thread that writes the file or waits for the child. A signal sent to the process may come
// to any thread that does not hold it back, and libraries start threads of their own (OpenBLAS,
// which Ubuntu 26.04's GDAL brings in, starts one a core at load time): only this thread holds
// the signals back while the file is made or the child forked and not yet known, so the others
// hand them on to it.
pthread_t hiloAtento;

// Only calls a signal handler may make. The group first: what the child started may hold the
// child's pipe or files.
void TerminarHijo(pid_t hijo) {
    if (hijo <= 0) return; // kill(0) would be this process's own group
    kill(-hijo, SIGKILL);
    kill(hijo, SIGKILL);
    while (waitpid(hijo, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void AlRecibirSenal(int senal) {
    if (!pthread_equal(pthread_self(), hiloAtento)) {
        pthread_kill(hiloAtento, senal);
        return;
    }
    if (temporalActivo[0] != '\0') unlink(temporalActivo);
    TerminarHijo(hijoActivo.load());
    _exit(128 + senal);
}

// The handler in place of those before, which antes gets.
void PonerManejador(struct sigaction (&antes)[3]) {
    hiloAtento = pthread_self();
    struct sigaction accion = {};
    accion.sa_handler = AlRecibirSenal;
    sigemptyset(&accion.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(kSenales[i], &accion, &antes[i]);
}

void QuitarManejador(const struct sigaction (&antes)[3]) {
    for (int i = 0; i < 3; ++i) sigaction(kSenales[i], &antes[i], nullptr);
}

// The three held back in this thread; the mask before in antes.
void Detener(sigset_t& antes) {
    sigset_t detenidas;
    sigemptyset(&detenidas);
    for (int senal : kSenales) sigaddset(&detenidas, senal);
    pthread_sigmask(SIG_BLOCK, &detenidas, &antes);
}

// The handlers for the span of one write, and the ones before put back after it.
class SenalesDuranteLaEscritura {
  public:
    SenalesDuranteLaEscritura() {
        temporalActivo[0] = '\0';
        PonerManejador(antes_);
    }
    ~SenalesDuranteLaEscritura() {
        QuitarManejador(antes_);
        temporalActivo[0] = '\0';
    }

  private:
    struct sigaction antes_[3];
};

// The read's handlers and mask of before: one read at a time.
struct sigaction antesDeLaLectura[3];
sigset_t mascaraDeLaLectura;

// Why a file operation failed, in the program's own words.
std::string Motivo(int error) {
    switch (error) {
    case ENOSPC:
        return "el disco está lleno";
    case EDQUOT:
        return "se ha agotado la cuota de disco";
    case EIO:
        return "error de entrada/salida del disco";
    case EACCES:
    case EPERM:
        return "no hay permiso";
    case ENOENT:
        return "la carpeta no existe";
    case ENOTDIR:
        return "una parte de la ruta no es una carpeta";
    case EROFS:
        return "el sistema de archivos es de solo lectura";
    case ENAMETOOLONG:
        return "el nombre es demasiado largo";
    case EISDIR:
        return "es una carpeta";
    default:
        return std::strerror(error);
    }
}

[[noreturn]] void NoSePuede(const std::string& ruta, int error) {
    throw ErrorTerreno("no se puede escribir " + ruta + ": " + Motivo(error));
}

// An existing output that is not a regular file: a rename over it would replace a device node
// or a FIFO with a file, and a folder cannot take it.
void RechazarNoRegular(const std::string& ruta) {
    const std::string que = NoEsArchivoNormal(ruta);
    if (!que.empty())
        throw ErrorTerreno("la salida " + ruta + " es " + que +
                           ", no un archivo normal: no se toca");
}

bool EscribirTodo(int descriptor, const std::string& texto) {
    for (std::size_t hecho = 0; hecho < texto.size();) {
        ssize_t n = write(descriptor, texto.data() + hecho, texto.size() - hecho);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        hecho += std::size_t(n);
    }
    return true;
}

} // namespace

void EscribirAtomico(const std::string& ruta, const std::string& texto) {
    RechazarNoRegular(ruta);
    std::filesystem::path destino(ruta);
    std::filesystem::path carpeta = destino.parent_path().empty() ? "." : destino.parent_path();
    // A short name of its own: it fits wherever the output's name fits.
    std::string temporal = (carpeta / ".ruvek-XXXXXX").string();
    SenalesDuranteLaEscritura senales;
    // Held back from the file's making until the handler knows its name.
    sigset_t antes;
    Detener(antes);
    int descriptor = mkstemp(temporal.data());
    const int errorAlCrear = errno;
    if (descriptor >= 0)
        std::snprintf(temporalActivo, sizeof temporalActivo, "%s", temporal.c_str());
    pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    if (descriptor < 0) NoSePuede(ruta, errorAlCrear);
    // mkstemp makes the file private; the output gets the mode any new file of the user gets.
    mode_t mascara = umask(0);
    umask(mascara);
    bool bien = fchmod(descriptor, 0666 & ~mascara) == 0 && EscribirTodo(descriptor, texto);
    int motivo = errno;
    if (bien && fsync(descriptor) != 0) bien = false, motivo = errno;
    if (close(descriptor) != 0 && bien) bien = false, motivo = errno;
    if (bien && std::rename(temporal.c_str(), ruta.c_str()) != 0) bien = false, motivo = errno;
    if (!bien) {
        std::remove(temporal.c_str());
        NoSePuede(ruta, motivo);
    }
}

bool MismoArchivo(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) ||
           std::filesystem::weakly_canonical(a, error) ==
               std::filesystem::weakly_canonical(b, error);
}

void RechazarSalidaIgualAEntrada(const std::string& salida, const std::string& entrada) {
    if (MismoArchivo(salida, entrada))
        throw ErrorTerreno("la salida " + salida + " es el propio archivo de entrada");
}

SenalesDuranteLaLectura::SenalesDuranteLaLectura() {
    hijoActivo = 0;
    PonerManejador(antesDeLaLectura);
    Detener(mascaraDeLaLectura);
}

SenalesDuranteLaLectura::~SenalesDuranteLaLectura() {
    if (hijoActivo.load() > 0) Terminar();
    QuitarManejador(antesDeLaLectura);
    pthread_sigmask(SIG_SETMASK, &mascaraDeLaLectura, nullptr);
}

void SenalesDuranteLaLectura::EnElHijo() const {
    QuitarManejador(antesDeLaLectura);
    pthread_sigmask(SIG_SETMASK, &mascaraDeLaLectura, nullptr);
}

void SenalesDuranteLaLectura::Vigilar(pid_t hijo) {
    hijoActivo = hijo;
    pthread_sigmask(SIG_SETMASK, &mascaraDeLaLectura, nullptr);
}

// Both with the signals held back: the handler must never kill the child's number once waitpid
// has freed it for another process.
bool SenalesDuranteLaLectura::Recoger(int& estado) {
    sigset_t antes;
    Detener(antes);
    const pid_t hijo = hijoActivo.load();
    pid_t acabado = -1;
    while (hijo > 0 && (acabado = waitpid(hijo, &estado, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (acabado != 0) hijoActivo = 0;
    pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    return acabado != 0;
}

void SenalesDuranteLaLectura::Terminar() {
    sigset_t antes;
    Detener(antes);
    TerminarHijo(hijoActivo.load());
    hijoActivo = 0;
    pthread_sigmask(SIG_SETMASK, &antes, nullptr);
}

std::string MotivoDeArchivo(int error) {
    return Motivo(error);
}
