// Buffered writers behind the console and the output file, and the format conversions.
#include "console/salida.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "console/formato_compilado.h"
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

// The last progress text, ready to be written again.
struct Progreso {
    const char* formato = nullptr;
    long valor = 0;
    std::size_t largo = 0;
    char bytes[160];
} ultimoProgreso;
Flujo archivo{-1, false, false, true, false, 0, {}};

void EscribirTodo(Flujo& f, const char* datos, std::size_t longitud) {
    if (f.descriptor < 0) return; // a console configured to discard its text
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

// A copy of at most 16 bytes with fixed-size moves that the compiler puts inline: the
// pieces of the tool's texts are that short, and a call to memcpy would cost more than them.
inline void CopiarCorto(char* destino, const char* origen, std::size_t n) {
    if (n >= 8) {
        std::memcpy(destino, origen, 8);
        std::memcpy(destino + n - 8, origen + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(destino, origen, 4);
        std::memcpy(destino + n - 4, origen + n - 4, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) destino[i] = origen[i];
    }
}

// Copies bytes in, emptying the buffer as it fills.
inline void Copiar(Flujo& f, const char* datos, std::size_t longitud) {
    if (longitud <= sizeof f.buffer - f.usado) {
        if (longitud <= 16)
            CopiarCorto(f.buffer + f.usado, datos, longitud);
        else
            std::memcpy(f.buffer + f.usado, datos, longitud);
        f.usado += longitud;
        return;
    }
    while (longitud > 0) {
        if (f.usado == sizeof f.buffer) Vaciar(f);
        std::size_t trozo = std::min(longitud, sizeof f.buffer - f.usado);
        std::memcpy(f.buffer + f.usado, datos, trozo);
        f.usado += trozo;
        datos += trozo;
        longitud -= trozo;
    }
}

// A user's bytes, or a number's text: out as they are, but for CR LF line ends in the file.
void PonerBytes(Flujo& f, const char* datos, std::size_t longitud) {
    while (f.crlf && longitud > 0) {
        const char* salto = static_cast<const char*>(std::memchr(datos, '\n', longitud));
        if (salto == nullptr) break;
        Copiar(f, datos, static_cast<std::size_t>(salto - datos));
        Copiar(f, "\r\n", 2);
        longitud -= static_cast<std::size_t>(salto + 1 - datos);
        datos = salto + 1;
    }
    Copiar(f, datos, longitud);
}

void Convertir(Flujo& f, char conversion, va_list* argumentos) {
    if (conversion == 's') {
        const char* texto = va_arg(*argumentos, const char*);
        PonerBytes(f, texto, std::strlen(texto));
        return;
    }
    // A number's text holds no line feed: it is written straight into the buffer.
    if (sizeof f.buffer - f.usado < std::size_t{kMaxTextoReal}) Vaciar(f);
    char* destino = f.buffer + f.usado;
    if (conversion == 'u')
        f.usado += TextoSinSigno(va_arg(*argumentos, unsigned), destino);
    else if (conversion == 'd')
        f.usado += TextoEntero(va_arg(*argumentos, long), destino);
    else
        f.usado += TextoReal(va_arg(*argumentos, double), destino);
}

bool Emitir(Flujo& f, const Tramo& t, va_list* argumentos) {
    for (int i = 0; i < t.nPiezas; ++i) {
        const Pieza& pieza = t.piezas[i];
        Copiar(f, t.bytes + pieza.inicio, pieza.largo);
        if (pieza.conversion != 0) Convertir(f, pieza.conversion, argumentos);
    }
    return t.salto;
}

void Formatear(Flujo& f, const char* formato, va_list* argumentos) {
    bool salto;
    if (const Tramo* compilado = FormatoCompilado(formato, f.utf8, f.crlf)) {
        salto = Emitir(f, *compilado, argumentos);
    } else {
        // Too long for one entry of the cache: compiled and written a piece at a time.
        static Tramo tramo;
        salto = false;
        for (const char* p = formato; *p;) {
            p = CompilarTramo(p, f.utf8, f.crlf, tramo);
            salto |= Emitir(f, tramo, argumentos);
        }
    }
    if (salto && f.lineaALinea) Vaciar(f);
}

} // namespace

void ConfigurarConsola(int descriptor, bool lineaALinea, bool utf8) {
    Vaciar(consola);
    ultimoProgreso.formato = nullptr;
    consola.descriptor = descriptor;
    consola.lineaALinea = lineaALinea;
    consola.utf8 = utf8;
    consola.error = false;
}

void ImprimirProgreso(const char* formato, long valor) {
    Progreso& p = ultimoProgreso;
    if (p.formato != formato || p.valor != valor) {
        const Tramo* t = FormatoCompilado(formato, consola.utf8, consola.crlf);
        // 24: room for the longest integer text.
        if (t == nullptr || t->salto || t->nBytes + std::size_t{24} > sizeof p.bytes) {
            p.formato = nullptr;
            Imprimir(formato, valor);
            return;
        }
        std::size_t n = 0;
        for (int i = 0; i < t->nPiezas; ++i) {
            std::memcpy(p.bytes + n, t->bytes + t->piezas[i].inicio, t->piezas[i].largo);
            n += t->piezas[i].largo;
            if (t->piezas[i].conversion != 0) n += TextoEntero(valor, p.bytes + n);
        }
        p.formato = formato;
        p.valor = valor;
        p.largo = n;
    }
    Copiar(consola, p.bytes, p.largo);
}

void Imprimir(const char* formato, ...) {
    va_list argumentos;
    va_start(argumentos, formato);
    Formatear(consola, formato, &argumentos);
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
