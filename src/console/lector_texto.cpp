// Text-mode reading of the mesh file over one large buffer, and the two number reads.
#include "console/lector_texto.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/conversion_real.h"
#include "console/plataforma.h"

struct ArchivoTexto {
    int descriptor;
    bool fin;          // the end of the text has been met
    bool crDescartado; // the byte before was a CR that was dropped
    bool hayMirado;    // the look-ahead character is held in mirado
    bool limpio;       // the buffer holds no CR and no 0x1A
    int mirado;
    std::size_t posicion, longitud;
    unsigned char buffer[kTamBufferLectura];
};

// The tool reads one file at a time; its state lives here, allocated once.
static ArchivoTexto entrada;

ArchivoTexto* AbrirLectura(const char* nombre) {
    int descriptor;
    // Without blocking: a FIFO with no writer must not stop the run here.
    do {
        descriptor = open(nombre, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return nullptr;
    // Only a regular file can be read again from its start for every block, and it ends: a
    // folder, a pipe or a device like /dev/zero cannot serve as a mesh file.
    struct stat estado;
    if (fstat(descriptor, &estado) != 0 || !S_ISREG(estado.st_mode)) {
        close(descriptor);
        return nullptr;
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    entrada.descriptor = descriptor;
    entrada.fin = entrada.crDescartado = entrada.hayMirado = entrada.limpio = false;
    entrada.posicion = entrada.longitud = 0;
    return &entrada;
}

void CerrarLectura(ArchivoTexto* archivo) {
    close(archivo->descriptor);
    archivo->descriptor = -1;
}

int DescriptorDe(const ArchivoTexto* archivo) {
    return archivo->descriptor;
}

void Rebobinar(ArchivoTexto* archivo) {
    lseek(archivo->descriptor, 0, SEEK_SET);
    archivo->fin = archivo->crDescartado = archivo->hayMirado = archivo->limpio = false;
    archivo->posicion = archivo->longitud = 0;
}

bool FinDeTexto(const ArchivoTexto* archivo) {
    return archivo->fin;
}

static bool Llenar(ArchivoTexto* a) {
    ssize_t n;
    do {
        n = read(a->descriptor, a->buffer, sizeof a->buffer);
    } while (n < 0 && errno == EINTR);
    a->posicion = 0;
    a->longitud = n > 0 ? static_cast<std::size_t>(n) : 0;
    a->limpio =
        !std::memchr(a->buffer, '\r', a->longitud) && !std::memchr(a->buffer, 0x1A, a->longitud);
    return n > 0;
}

// The next character of the text, with the text-mode rules applied; EOF at its end.
static inline int Extraer(ArchivoTexto* a) {
    if (a->fin) return EOF;
    for (;;) {
        if (a->posicion == a->longitud && !Llenar(a)) break;
        int byte = a->buffer[a->posicion++];
        if (byte == 0x1A) break;
        if (byte == '\r' && !a->crDescartado) {
            a->crDescartado = true;
            continue;
        }
        a->crDescartado = false;
        return byte;
    }
    a->fin = true;
    return EOF;
}

static inline int Tomar(ArchivoTexto* a) {
    if (a->hayMirado) {
        a->hayMirado = false;
        return a->mirado;
    }
    return Extraer(a);
}

static inline int Mirar(ArchivoTexto* a) {
    if (!a->hayMirado) {
        a->mirado = Extraer(a);
        a->hayMirado = true;
    }
    return a->mirado;
}

// A piece, kept in destino unless it is null. Plain bytes are taken straight from the buffer;
// a CR, a 0x1A, the look-ahead character and the end of the buffer go through Tomar, which
// applies the text-mode rules to them.
static int Trozo(ArchivoTexto* a, char* destino, int k) {
    int n = 0;
    while (n < k) {
        if (!a->hayMirado && !a->crDescartado && a->posicion < a->longitud) {
            const unsigned char* p = a->buffer + a->posicion;
            std::size_t tope = std::min<std::size_t>(a->longitud - a->posicion, std::size_t(k - n));
            std::size_t i = 0;
            while (i < tope && p[i] != '\r' && p[i] != 0x1A && p[i] != '\n') ++i;
            bool salto = i < tope && p[i] == '\n';
            if (salto) ++i;
            if (destino != nullptr) std::memcpy(destino + n, p, i);
            a->posicion += i;
            n += static_cast<int>(i);
            if (salto) return n;
            if (n == k) break;
            // Here the buffer is empty or a CR or 0x1A comes next: Tomar deals with either.
        }
        int c = Tomar(a);
        if (c == EOF) break;
        if (destino != nullptr) destino[n] = static_cast<char>(c);
        ++n;
        if (c == '\n') break;
    }
    return n;
}

int LeerTrozo(ArchivoTexto* archivo, char* destino, int k) {
    return Trozo(archivo, destino, k);
}

// Bytes that end a piece or that the text-mode rules change: LF, CR and 0x1A.
static inline bool EsEspecial(unsigned char c) {
    return c == '\n' || c == '\r' || c == 0x1A;
}

bool BuscarTrozo(ArchivoTexto* a, const char* marca, int n) {
    char trozo[64];
    for (;;) {
        if (a->fin) return false;
        if (!a->hayMirado && !a->crDescartado && a->limpio) {
            // A buffer without CR and 0x1A is read line by line in place: the pieces of a line
            // start at its first character and every n after it.
            const unsigned char* p = a->buffer + a->posicion;
            const unsigned char* fin = a->buffer + a->longitud;
            while (p < fin) {
                const auto* salto =
                    static_cast<const unsigned char*>(std::memchr(p, '\n', fin - p));
                const unsigned char* finLinea = salto ? salto : fin;
                for (; finLinea - p >= n; p += n) {
                    if (p[0] == static_cast<unsigned char>(marca[0]) &&
                        std::memcmp(p, marca, n) == 0) {
                        a->posicion = static_cast<std::size_t>(p + n - a->buffer);
                        return true;
                    }
                }
                if (salto == nullptr) break; // the line goes on in the next block
                p = salto + 1;               // its last piece ends with the line feed
            }
            a->posicion = static_cast<std::size_t>(p - a->buffer);
        } else if (!a->hayMirado && !a->crDescartado) {
            // Pieces that lie whole in the buffer and hold no CR or 0x1A are read in place.
            const unsigned char* p = a->buffer + a->posicion;
            const unsigned char* fin = a->buffer + a->longitud;
            while (fin - p >= n) {
                int i = 0;
                while (i < n && !EsEspecial(p[i])) ++i;
                if (i == n) {
                    if (p[0] == static_cast<unsigned char>(marca[0]) &&
                        std::memcmp(p, marca, n) == 0) {
                        a->posicion = static_cast<std::size_t>(p + n - a->buffer);
                        return true;
                    }
                    p += n;
                } else if (p[i] == '\n') {
                    p += i + 1;
                } else {
                    break;
                }
            }
            a->posicion = static_cast<std::size_t>(p - a->buffer);
        }
        // A piece across the buffer's end, or with a byte the text-mode rules change.
        if (Trozo(a, trozo, n) == n && std::memcmp(trozo, marca, n) == 0) return true;
    }
}

void SaltarTrozo(ArchivoTexto* archivo, int k) {
    Trozo(archivo, nullptr, k);
}

static inline bool EsBlanco(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static inline bool EsDigito(int c) {
    return c >= '0' && c <= '9';
}

// Skips white space, then takes a sign if one stands there; true for a minus.
static bool BlancosYSigno(ArchivoTexto* a) {
    while (EsBlanco(Mirar(a))) Tomar(a);
    int c = Mirar(a);
    if (c != '+' && c != '-') return false;
    Tomar(a);
    return c == '-';
}

bool LeerSinSigno(ArchivoTexto* archivo, uint32_t* destino) {
    bool negativo = BlancosYSigno(archivo);
    if (!EsDigito(Mirar(archivo))) return false;
    uint32_t valor = 0;
    while (EsDigito(Mirar(archivo)))
        valor = valor * 10u + static_cast<uint32_t>(Tomar(archivo) - '0');
    *destino = negativo ? 0u - valor : valor;
    return true;
}

bool LeerReal(ArchivoTexto* archivo, float* destino) {
    // Gathered in place: a real can be as long as the file, and nothing is allocated for it.
    static Decimal decimal;
    bool negativo = BlancosYSigno(archivo);
    int c = Mirar(archivo);
    if (!EsDigito(c) && c != '.') return false;
    IniciarDecimal(decimal, negativo);
    bool hayDigito = false;
    for (; EsDigito(c); c = Mirar(archivo)) {
        DigitoEntero(decimal, Tomar(archivo) - '0');
        hayDigito = true;
    }
    if (c == '.') {
        Tomar(archivo);
        for (c = Mirar(archivo); EsDigito(c); c = Mirar(archivo)) {
            DigitoFraccion(decimal, Tomar(archivo) - '0');
            hayDigito = true;
        }
    }
    if (!hayDigito) return false;
    if (c == 'e' || c == 'E') {
        // An exponent letter with no digits behind it counts as exponent 0: with one character
        // of look-ahead the letter and its sign are gone before the missing digits show.
        Tomar(archivo);
        c = Mirar(archivo);
        if (c == '+' || c == '-') {
            decimal.exponenteNegativo = (c == '-');
            Tomar(archivo);
        }
        while (EsDigito(Mirar(archivo))) DigitoExponente(decimal, Tomar(archivo) - '0');
    }
    *destino = RedondearFloat(decimal);
    return true;
}
