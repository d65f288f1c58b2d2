// The system's files on POSIX hosts (Linux, macOS): descriptors, as they are; and the large
// pages of Linux.
#include <cerrno>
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

bool AlPrincipio(int archivo) {
    return lseek(archivo, 0, SEEK_SET) == 0;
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

int CrearParaEscribir(const char* nombre) {
    int descriptor;
    do {
        descriptor = open(nombre, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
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
