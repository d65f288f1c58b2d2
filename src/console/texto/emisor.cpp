// The format texts written piece by piece: literal bytes as compiled, then each conversion.
#include "console/texto/emisor.h"

#include <cstring>

#include "console/numeros/formato_numero.h"
#include "console/texto/formato_compilado.h"

static void Convertir(Flujo& f, char conversion, va_list* argumentos) {
    if (conversion == 's') {
        const char* texto = va_arg(*argumentos, const char*);
        AnadirConSaltos(f, texto, std::strlen(texto));
        return;
    }
    // A number's text holds no line feed: it is written straight into the buffer.
    char* destino = Reservar(f, std::size_t{kMaxTextoReal});
    if (conversion == 'u')
        f.usado += TextoSinSigno(va_arg(*argumentos, unsigned), destino);
    else if (conversion == 'd')
        f.usado += TextoEntero(va_arg(*argumentos, long), destino);
    else
        f.usado += TextoReal(va_arg(*argumentos, double), destino);
}

void Formatear(Flujo& f, const char* formato, va_list* argumentos) {
    bool salto = false;
    // A format too long for one compiled piece takes several, one after another.
    for (const char* p = formato; *p != '\0';) {
        const Tramo& t = FormatoCompilado(p, f.utf8, f.crlf);
        for (int i = 0; i < t.nPiezas; ++i) {
            const Pieza& pieza = t.piezas[i];
            AnadirBytes(f, t.bytes + pieza.inicio, pieza.largo);
            if (pieza.conversion != 0) Convertir(f, pieza.conversion, argumentos);
        }
        salto |= t.salto;
        p += t.largoFuente;
    }
    if (salto && f.lineaALinea) Vaciar(f);
}

// One compiled piece with its numbers, from valores[usados] on, straight into the writer's
// buffer: room for it all is made at once, its literal bytes and the longest number for each
// conversion (at most kMaxPiezasFormato of them, far less than the buffer). A short piece is
// copied kCopiaTramo bytes at once: what lies behind it is written over or beyond the text.
static void EscribirTramo(Flujo& f, const Tramo& t, const float* valores, int n, int& usados) {
    static_assert(kCopiaTramo <= std::size_t{kMaxTextoReal});
    char* destino = Reservar(f, t.nBytes + std::size_t{kMaxTextoReal} * t.nPiezas);
    std::size_t escritos = 0;
    int usadosAqui = usados; // in a register across the numbers' writes
    for (int i = 0; i < t.nPiezas; ++i) {
        const Pieza& pieza = t.piezas[i];
        if (pieza.largo <= kCopiaTramo)
            std::memcpy(destino + escritos, t.bytes + pieza.inicio, kCopiaTramo);
        else
            std::memcpy(destino + escritos, t.bytes + pieza.inicio, pieza.largo);
        escritos += pieza.largo;
        if (pieza.conversion == 'f' && usadosAqui < n)
            escritos += TextoFloat(valores[usadosAqui++], destino + escritos);
    }
    usados = usadosAqui;
    f.usado += escritos;
}

void FormatearReales(Flujo& f, const char* formato, const float* valores, int n) {
    bool salto = false;
    int usados = 0;
    for (const char* p = formato; *p != '\0';) {
        const Tramo& t = FormatoCompilado(p, f.utf8, f.crlf);
        EscribirTramo(f, t, valores, n, usados);
        salto |= t.salto;
        p += t.largoFuente;
    }
    if (salto && f.lineaALinea) Vaciar(f);
}

void FormatearFloats(Flujo& f, const Tramo& t, const float* valores, int n) {
    int usados = 0;
    EscribirTramo(f, t, valores, n, usados);
    if (t.salto && f.lineaALinea) Vaciar(f);
}
