// The output source file: code page 437, every line feed stored as CR LF.
#include <cstdarg>

#include "console/numeros/lector_texto.h"
#include "console/sistema/sistema.h"
#include "console/texto/emisor.h"
#include "console/texto/flujo.h"
#include "console/texto/formato_compilado.h"
#include "console/texto/salida.h"

static char bufferArchivo[kTamBufferEscritura];
static Flujo archivo{-1, false, false, true, false, 0, 0, bufferArchivo};

// The data lines' formats compiled for the open file: the walk writes three kinds.
constexpr int kFormasSalida = 4;
static Tramo formas[kFormasSalida];
static int nFormas;

bool AbrirSalida(const char* nombre) {
    // Emptying the mesh file that is being read would destroy the user's surface.
    if (EsElArchivoLeido(nombre)) return false;
    const int descriptor = CrearParaEscribir(nombre);
    if (descriptor < 0) return false;
    archivo.descriptor = descriptor;
    archivo.error = false;
    archivo.usado = 0;
    nFormas = 0;
    return true;
}

void ImprimirSalida(const char* formato, ...) {
    va_list argumentos;
    va_start(argumentos, formato);
    Formatear(archivo, formato, &argumentos);
    va_end(argumentos);
}

FormaSalida CompilarFormaSalida(const char* formato) {
    if (nFormas < kFormasSalida) {
        Tramo& t = formas[nFormas];
        CompilarTramo(formato, archivo.utf8, archivo.crlf, t);
        // Kept when it is one piece, as the tool's data lines are.
        if (formato[t.largoFuente] == '\0') return FormaSalida{nFormas++, formato};
    }
    return FormaSalida{-1, formato};
}

void ImprimirSalidaFloats(const FormaSalida& forma, const float* valores, int n) {
    if (forma.indice >= 0)
        FormatearFloats(archivo, formas[forma.indice], valores, n);
    else
        FormatearReales(archivo, forma.formato, valores, n);
}

bool CerrarSalida() {
    Vaciar(archivo);
    bool correcto = !archivo.error;
    if (!CerrarEscrito(archivo.descriptor)) correcto = false;
    archivo.descriptor = -1;
    return correcto;
}
