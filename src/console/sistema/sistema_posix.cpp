// The system's files on POSIX hosts (Linux, macOS): descriptors, as they are; and the large
// pages of Linux.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/plataforma.h"
#include "console/sistema/sistema.h"

void PaginasGrandes(void* p, std::size_t n) {
#if RUVEK_PAGINA_GRANDE > 0 && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kPagina = RUVEK_PAGINA_GRANDE;
    const uintptr_t inicio = (reinterpret_cast<uintptr_t>(p) + kPagina - 1) & ~(kPagina - 1);
    const uintptr_t fin = (reinterpret_cast<uintptr_t>(p) + n) & ~(kPagina - 1);
    if (fin > inicio) madvise(reinterpret_cast<void*>(inicio), fin - inicio, MADV_HUGEPAGE);
#else
    (void)p;
    (void)n;
#endif
}

int AbrirParaLeer(const char* nombre) {
    int descriptor;
    // Without blocking: a FIFO with no writer must not stop the run here.
    do {
        descriptor = open(nombre, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return -1;
    struct stat estado;
    if (fstat(descriptor, &estado) != 0 || !S_ISREG(estado.st_mode)) {
        close(descriptor);
        return -1;
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

bool IrA(int archivo, std::uint64_t posicion) {
    const auto destino = static_cast<off_t>(posicion);
    return destino >= 0 && lseek(archivo, destino, SEEK_SET) == destino;
}

long LeerBytes(int archivo, void* destino, std::size_t n) {
    ssize_t leidos;
    do {
        leidos = read(archivo, destino, n);
    } while (leidos < 0 && errno == EINTR);
    return static_cast<long>(leidos);
}

bool EsElMismoArchivo(const char* nombre, int archivo) {
    struct stat destino, origen;
    if (archivo < 0 || stat(nombre, &destino) != 0 || fstat(archivo, &origen) != 0) return false;
    return destino.st_dev == origen.st_dev && destino.st_ino == origen.st_ino;
}

// An existing regular file is written over from its start instead of emptied at the open, and
// cut where the writes stopped at the close: its pages are used again where emptying it would
// free them all and every write allocate them anew (a run on the largest grid into a file in
// memory costs about 6 % less). The file open so, or -1.
static int reescrito = -1;

// Until the cut, a run stopped midway would leave the new text's start followed by the old
// text's end, which could still compile. This line over the old text's last bytes makes such a
// file fail to compile instead; the new text writes over it or the cut takes it away. It ends
// in a byte no C text holds outside a string or a comment, so that whatever end of it a new
// text a few bytes shorter leaves after its own last line, that byte alone included, does not
// compile either.
static const char kMarcaIncompleto[] = "\r\n#error RUVEK: archivo incompleto\r\n@";

// The mark, where it can be written. Past a file-size limit the write fails (its SIGXFSZ held
// off meanwhile, which would end the run), and the file is then emptied as a truncating open
// does, to take the new text within the limit.
static bool MarcarIncompleto(int descriptor, off_t tamano) {
    const off_t largo = sizeof kMarcaIncompleto - 1;
    const off_t donde = tamano > largo ? tamano - largo : 0;
    struct sigaction ignorar = {}, antes = {};
    ignorar.sa_handler = SIG_IGN;
    sigemptyset(&ignorar.sa_mask);
    const bool sinSenal = sigaction(SIGXFSZ, &ignorar, &antes) == 0;
    ssize_t escritos;
    do {
        escritos = pwrite(descriptor, kMarcaIncompleto, largo, donde);
    } while (escritos < 0 && errno == EINTR);
    if (sinSenal) sigaction(SIGXFSZ, &antes, nullptr);
    return escritos == largo;
}

int CrearParaEscribir(const char* nombre) {
    int descriptor;
    do {
        descriptor = open(nombre, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return -1;
    struct stat estado;
    // Anything else (a device, a pipe) is written as it comes, as it always is.
    if (fstat(descriptor, &estado) != 0 || !S_ISREG(estado.st_mode)) return descriptor;
    if (estado.st_size > 0 && MarcarIncompleto(descriptor, estado.st_size)) {
        reescrito = descriptor;
        return descriptor;
    }
    if (estado.st_size > 0 && ftruncate(descriptor, 0) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

long EscribirBytes(int archivo, const void* datos, std::size_t n) {
    ssize_t escritos;
    do {
        escritos = write(archivo, datos, n);
    } while (escritos < 0 && errno == EINTR);
    return static_cast<long>(escritos);
}

bool CerrarArchivo(int archivo) {
    return close(archivo) == 0 || errno == EINTR;
}

bool CerrarEscrito(int archivo) {
    bool cortado = true;
    if (archivo == reescrito) {
        reescrito = -1;
        const off_t fin = lseek(archivo, 0, SEEK_CUR);
        cortado = fin >= 0 && ftruncate(archivo, fin) == 0;
    }
    return CerrarArchivo(archivo) && cortado;
}
