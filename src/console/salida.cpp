// Buffered writers behind the console and the output file, and the format conversions.
#include "console/salida.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/cp437.h"
#include "console/formato_numero.h"
#include "console/lector_texto.h"
#include "console/plataforma.h"

namespace {

struct Flujo {
    int descriptor;
    bool lineaALinea; // send the text out at every line feed
    bool utf8;        // texts go out as written, not translated to code page 437
    bool crlf;        // every line feed is stored as CR LF
    bool error;
    std::size_t usado;
    char buffer[kTamBufferEscritura];
};

Flujo consola{1, false, false, false, false, 0, {}};
Flujo archivo{-1, false, false, true, false, 0, {}};

void EscribirTodo(Flujo& f, const char* datos, std::size_t longitud) {
    while (longitud > 0 && !f.error) {
        ssize_t n = write(f.descriptor, datos, longitud);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            f.error = true;
            break;
        }
        datos += n;
        longitud -= static_cast<std::size_t>(n);
    }
}

void Vaciar(Flujo& f) {
    if (f.usado > 0) EscribirTodo(f, f.buffer, f.usado);
    f.usado = 0;
}

void PonerByte(Flujo& f, char c) {
    if (f.usado + 2 > sizeof f.buffer) Vaciar(f);
    if (c == '\n' && f.crlf) f.buffer[f.usado++] = '\r';
    f.buffer[f.usado++] = c;
}

// A user's bytes, or a number's text: out as they are.
void PonerBytes(Flujo& f, const char* datos, std::size_t longitud) {
    for (std::size_t i = 0; i < longitud; ++i) PonerByte(f, datos[i]);
}

// A piece of the system's own text, translated for where it goes.
void PonerTexto(Flujo& f, const char* texto, std::size_t longitud) {
    if (f.utf8) return PonerBytes(f, texto, longitud);
    char traducido[256];
    while (longitud > 0) {
        std::size_t trozo = longitud < sizeof traducido ? longitud : sizeof traducido;
        // Never cut a UTF-8 sequence in two.
        while (trozo < longitud && (static_cast<unsigned char>(texto[trozo]) & 0xC0) == 0x80)
            --trozo;
        PonerBytes(f, traducido, TraducirCp437(texto, trozo, traducido));
        texto += trozo;
        longitud -= trozo;
    }
}

void Formatear(Flujo& f, const char* formato, va_list argumentos) {
    char numero[kMaxTextoReal];
    const char* p = formato;
    bool lineaCompleta = false;
    while (*p) {
        if (*p != '%') {
            const char* inicio = p;
            while (*p && *p != '%') lineaCompleta |= (*p++ == '\n');
            PonerTexto(f, inicio, static_cast<std::size_t>(p - inicio));
            continue;
        }
        ++p;
        if (*p == 's') {
            const char* texto = va_arg(argumentos, const char*);
            PonerBytes(f, texto, std::strlen(texto));
        } else if (*p == 'u') {
            PonerBytes(f, numero, TextoSinSigno(va_arg(argumentos, unsigned), numero));
        } else if (*p == 'l' && p[1] == 'd') {
            ++p;
            PonerBytes(f, numero, TextoEntero(va_arg(argumentos, long), numero));
        } else if (*p == 'f') {
            PonerBytes(f, numero, TextoReal(va_arg(argumentos, double), numero));
        } else if (*p == '%') {
            PonerByte(f, '%');
        } else {
            continue; // not a conversion of the system's texts: nothing is written for it
        }
        ++p;
    }
    if (lineaCompleta && f.lineaALinea) Vaciar(f);
}

} // namespace

void ConfigurarConsola(int descriptor, bool lineaALinea, bool utf8) {
    Vaciar(consola);
    consola.descriptor = descriptor;
    consola.lineaALinea = lineaALinea;
    consola.utf8 = utf8;
    consola.error = false;
}

void Imprimir(const char* formato, ...) {
    va_list argumentos;
    va_start(argumentos, formato);
    Formatear(consola, formato, argumentos);
    va_end(argumentos);
}

void EscribirControl(const char* secuencia) {
    PonerBytes(consola, secuencia, std::strlen(secuencia));
    Vaciar(consola);
}

void VaciarConsola() {
    Vaciar(consola);
}

bool AbrirSalida(const char* nombre) {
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
    Formatear(archivo, formato, argumentos);
    va_end(argumentos);
}

bool CerrarSalida() {
    Vaciar(archivo);
    bool correcto = !archivo.error;
    if (close(archivo.descriptor) != 0 && errno != EINTR) correcto = false;
    archivo.descriptor = -1;
    return correcto;
}

bool EsArchivoDeEntrada(const char* nombre, const ArchivoTexto* entrada) {
    struct stat destino, origen;
    if (entrada == nullptr || stat(nombre, &destino) != 0) return false;
    if (fstat(DescriptorDe(entrada), &origen) != 0) return false;
    return destino.st_dev == origen.st_dev && destino.st_ino == origen.st_ino;
}
