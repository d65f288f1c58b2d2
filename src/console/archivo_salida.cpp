// The output source file: code page 437, every line feed stored as CR LF.
#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <unistd.h>

#include "console/emisor.h"
#include "console/flujo.h"
#include "console/lector_texto.h"
#include "console/salida.h"

static Flujo archivo{-1, false, false, true, false, 0, 0, {}};

bool AbrirSalida(const char* nombre) {
    // Emptying the mesh file that is being read would destroy the user's surface.
    if (EsElArchivoLeido(nombre)) return false;
    int descriptor;
    do {
        descriptor = open(nombre, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return false;
    archivo.descriptor = descriptor;
    archivo.error = false;
    archivo.usado = 0;
    return true;
}

void ImprimirSalida(const char* formato, ...) {
    va_list argumentos;
    va_start(argumentos, formato);
    Formatear(archivo, formato, &argumentos);
    va_end(argumentos);
}

bool CerrarSalida() {
    Vaciar(archivo);
    bool correcto = !archivo.error;
    if (close(archivo.descriptor) != 0 && errno != EINTR) correcto = false;
    archivo.descriptor = -1;
    return correcto;
}
