// The output written through a temporary file and a rename, with the failures in our words.
#include "comun/escritura.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "comun/error.h"

namespace {

// The temporary file being written, for the signal handler to remove; empty outside a write.
char temporalActivo[4096];
// The thread that writes it. A signal sent to the process may come to any thread that does not
// hold it back, and libraries start threads of their own (OpenBLAS, which Ubuntu 26.04's GDAL
// brings in, starts one a core at load time): only the writing thread holds the signals back
// while the file is made and its name not yet known, so the others hand them on to it.
pthread_t hiloDeLaEscritura;

void AlRecibirSenal(int senal) {
    if (!pthread_equal(pthread_self(), hiloDeLaEscritura)) {
        pthread_kill(hiloDeLaEscritura, senal);
        return;
    }
    if (temporalActivo[0] != '\0') unlink(temporalActivo);
    _exit(128 + senal);
}

// The handlers for the span of one write, and the ones before put back after it.
class SenalesDuranteLaEscritura {
  public:
    SenalesDuranteLaEscritura() {
        temporalActivo[0] = '\0';
        hiloDeLaEscritura = pthread_self();
        struct sigaction accion = {};
        accion.sa_handler = AlRecibirSenal;
        sigemptyset(&accion.sa_mask);
        for (int i = 0; i < 3; ++i) sigaction(kSenales[i], &accion, &antes_[i]);
    }
    ~SenalesDuranteLaEscritura() {
        for (int i = 0; i < 3; ++i) sigaction(kSenales[i], &antes_[i], nullptr);
        temporalActivo[0] = '\0';
    }

  private:
    static constexpr int kSenales[3] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction antes_[3];
};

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
    struct stat datos;
    if (stat(ruta.c_str(), &datos) != 0 || S_ISREG(datos.st_mode)) return;
    const char* que = S_ISDIR(datos.st_mode)                             ? "una carpeta"
                      : S_ISFIFO(datos.st_mode)                          ? "una tubería (FIFO)"
                      : S_ISCHR(datos.st_mode) || S_ISBLK(datos.st_mode) ? "un dispositivo"
                                                                         : "un archivo especial";
    throw ErrorTerreno("la salida " + ruta + " es " + que + ", no un archivo normal: no se toca");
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
    sigset_t detenidas, antes;
    sigemptyset(&detenidas);
    for (int senal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&detenidas, senal);
    pthread_sigmask(SIG_BLOCK, &detenidas, &antes);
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

void RechazarSalidaIgualAEntrada(const std::string& salida, const std::string& entrada) {
    std::error_code error;
    if (std::filesystem::equivalent(entrada, salida, error) ||
        std::filesystem::weakly_canonical(entrada, error) ==
            std::filesystem::weakly_canonical(salida, error))
        throw ErrorTerreno("la salida " + salida + " es el propio archivo de entrada");
}
