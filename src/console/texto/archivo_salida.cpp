// The output source file: code page 437, every line feed stored as CR LF.
#include <cstdarg>

#include "console/numeros/lector_texto.h"
#include "console/sistema/sistema.h"
#include "console/texto/emisor.h"
#include "console/texto/flujo.h"
#include "console/texto/salida.h"

static char bufferArchivo[kTamBufferEscritura];
static Flujo archivo{-1, false, false, true, false, 0, 0, bufferArchivo};

bool AbrirSalida(const char* nombre) {
    // Emptying the mesh file that is being read would destroy the user's surface.
    if (EsElArchivoLeido(nombre)) return false;
    const int descriptor = CrearParaEscribir(nombre);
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

void ImprimirSalidaReales(const char* formato, const double* valores, int n) {
    FormatearReales(archivo, formato, valores, n);
}

bool CerrarSalida() {
    Vaciar(archivo);
    bool correcto = !archivo.error;
    if (!CerrarArchivo(archivo.descriptor)) correcto = false;
    archivo.descriptor = -1;
    return correcto;
}
