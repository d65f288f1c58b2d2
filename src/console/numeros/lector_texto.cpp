// Text-mode reading of the mesh file over one large buffer, and the two number reads.
#include "console/numeros/lector_texto.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "console/numeros/conversion_real.h"
#include "console/plataforma.h"
#include "console/sistema/sistema.h"

#if RUVEK_SSE2
#include <emmintrin.h>
#endif

struct ArchivoTexto {
    int descriptor;
    // A text in memory instead of a file: its bytes, and how many the fills have taken.
    const unsigned char* memoria;
    std::size_t tamanoMemoria, tomadoMemoria;
    bool fin;          // the end of the text has been met
    bool crDescartado; // the last byte filled in was a CR that was dropped
    bool terminado;    // a 0x1A has been filled in: no byte of the file counts beyond it
    std::size_t posicion, longitud;
    // Bytes taken from the source since its start, and the fills of the buffer since the text's
    // start (the next one's number).
    std::uint64_t tomado;
    std::size_t siguiente;
    // The text's bytes, then always a 0 behind the last (a digit run or white space ends
    // there without a bound of its own; an empty buffer is that 0 alone), then room for a read of
    // eight bytes from any position up to that 0: the bytes behind the text read there are never
    // taken as text. Static memory apart from these fields, zero-filled: it costs the program file
    // nothing.
    unsigned char* buffer;
};

// The tool reads one file at a time; its state lives here, allocated once.
static unsigned char bufferEntrada[kTamBufferLectura + 1 + 8];
static ArchivoTexto entrada{-1, nullptr, 0, 0, false, false, false, 0, 0, 0, 0, bufferEntrada};

// What each fill of the buffer held, from the text's start on, as the scans of the open text
// found it: a scan for a marker goes over the fills the earlier scans found without the marker's
// first character, unread, where it would read them again only to find nothing (the mesh's
// vertices and normals, a search before the polygons).
struct Llenado {
    std::uint64_t fin;           // source bytes taken up to its end
    bool crDescartado;           // the last byte filled in was a CR that was dropped
    bool terminado;              // a 0x1A ended the text in it
    bool conPrimera;             // it holds kPrimeraDeMarca
    std::size_t largo;           // bytes of text it left
    std::size_t trasUltimoSalto; // bytes behind its last line feed; largo when it has none
};
// The first character of every marker of the mesh file: the one the fills are looked at for.
constexpr unsigned char kPrimeraDeMarca = '#';
// Fills known (16 MB of text ahead of a marker), and how many are.
constexpr std::size_t kMaxLlenados = 64;
static Llenado llenados[kMaxLlenados];
static std::size_t nLlenados;

static void Reiniciar(ArchivoTexto* a) {
    a->fin = a->crDescartado = a->terminado = false;
    a->posicion = a->longitud = 0;
    a->buffer[0] = 0;
    a->tomadoMemoria = 0;
    a->tomado = 0;
    a->siguiente = 0;
}

ArchivoTexto* AbrirLectura(const char* nombre) {
    const int archivo = AbrirParaLeer(nombre);
    if (archivo < 0) return nullptr;
    entrada.descriptor = archivo;
    entrada.memoria = nullptr;
    Reiniciar(&entrada);
    nLlenados = 0;
    return &entrada;
}

ArchivoTexto* AbrirLecturaEnMemoria(const char* datos, std::size_t tamano) {
    entrada.descriptor = -1;
    entrada.memoria = reinterpret_cast<const unsigned char*>(datos);
    entrada.tamanoMemoria = tamano;
    Reiniciar(&entrada);
    nLlenados = 0;
    return &entrada;
}

void CerrarLectura(ArchivoTexto* archivo) {
    if (archivo->memoria == nullptr) CerrarArchivo(archivo->descriptor);
    archivo->descriptor = -1;
    archivo->memoria = nullptr;
}

bool EsElArchivoLeido(const char* nombre) {
    return entrada.memoria == nullptr && EsElMismoArchivo(nombre, entrada.descriptor);
}

void Rebobinar(ArchivoTexto* archivo) {
    // The buffer still holding the first fill (a text of one fill, or a scan that ended in it)
    // is read again where it stands: the reads take nothing out of it. (Meeting the text's end
    // empties it.)
    if (archivo->siguiente == 1 && archivo->longitud > 0) {
        archivo->posicion = 0;
        return;
    }
    if (archivo->memoria == nullptr) IrA(archivo->descriptor, 0);
    Reiniciar(archivo);
}

// The next bytes of the text, as a read of the file would give them: up to n.
static long LeerFuente(ArchivoTexto* a, std::size_t n) {
    if (a->memoria == nullptr) return LeerBytes(a->descriptor, a->buffer, n);
    const std::size_t resto = a->tamanoMemoria - a->tomadoMemoria;
    const std::size_t tomados = resto < n ? resto : n;
    std::memcpy(a->buffer, a->memoria + a->tomadoMemoria, tomados);
    a->tomadoMemoria += tomados;
    return static_cast<long>(tomados);
}

bool FinDeTexto(const ArchivoTexto* archivo) {
    return archivo->fin;
}

// The text-mode rules, applied in place to n bytes just read: a CR is dropped unless the byte
// before it was a dropped CR, and a 0x1A ends the text. Whether the last byte was a dropped CR
// carries over to the next fill. Returns how many bytes stay.
static std::size_t ReglasDeTexto(ArchivoTexto* a, std::size_t n) {
    unsigned char* b = a->buffer;
    const unsigned char* cr = static_cast<const unsigned char*>(std::memchr(b, '\r', n));
    const unsigned char* sub = static_cast<const unsigned char*>(std::memchr(b, 0x1A, n));
    if (sub != nullptr) {
        n = static_cast<std::size_t>(sub - b);
        a->terminado = true;
    }
    if (cr == nullptr || cr >= b + n) {
        if (n > 0) a->crDescartado = false;
        return n;
    }
    std::size_t escritos = static_cast<std::size_t>(cr - b);
    if (escritos > 0) a->crDescartado = false;
    for (std::size_t i = escritos; i < n; ++i) {
        unsigned char byte = b[i];
        if (byte == '\r' && !a->crDescartado) {
            a->crDescartado = true;
            continue;
        }
        a->crDescartado = false;
        b[escritos++] = byte;
    }
    return escritos;
}

// The fill just made, noted the first time the text has it.
static void AnotarLlenado(const ArchivoTexto* a) {
    if (a->siguiente != nLlenados || nLlenados == kMaxLlenados) return;
    Llenado& l = llenados[nLlenados++];
    l.fin = a->tomado;
    l.crDescartado = a->crDescartado;
    l.terminado = a->terminado;
    l.conPrimera = std::memchr(a->buffer, kPrimeraDeMarca, a->longitud) != nullptr;
    l.largo = a->longitud;
    std::size_t salto = a->longitud; // behind the last line feed, 0 when there is none
    while (salto > 0 && a->buffer[salto - 1] != '\n') --salto;
    l.trasUltimoSalto = a->longitud - salto;
}

// Fills the buffer with the next bytes of the text; false when the text has no more.
static bool Llenar(ArchivoTexto* a) {
    a->posicion = a->longitud = 0;
    a->buffer[0] = 0;
    while (a->longitud == 0 && !a->terminado) {
        const long n = LeerFuente(a, kTamBufferLectura);
        if (n <= 0) return false;
        a->tomado += static_cast<std::uint64_t>(n);
        a->longitud = ReglasDeTexto(a, static_cast<std::size_t>(n));
    }
    a->buffer[a->longitud] = 0;
    AnotarLlenado(a);
    ++a->siguiente;
    return a->longitud > 0;
}

// The look-ahead character: the next one of the text, left unread in the buffer; EOF at the
// text's end.
static inline int Mirar(ArchivoTexto* a) {
    if (a->posicion == a->longitud && (a->fin || !Llenar(a))) {
        a->fin = true;
        return EOF;
    }
    return a->buffer[a->posicion];
}

static inline int Tomar(ArchivoTexto* a) {
    int c = Mirar(a);
    if (c != EOF) ++a->posicion;
    return c;
}

// A piece, kept in destino unless it is null: bytes straight from the buffer, refilled as it
// empties.
static int Trozo(ArchivoTexto* a, char* destino, int k) {
    int n = 0;
    while (n < k && Mirar(a) != EOF) {
        const unsigned char* p = a->buffer + a->posicion;
        std::size_t tope = std::min<std::size_t>(a->longitud - a->posicion, std::size_t(k - n));
        const auto* salto = static_cast<const unsigned char*>(std::memchr(p, '\n', tope));
        std::size_t i = salto != nullptr ? static_cast<std::size_t>(salto - p) + 1 : tope;
        if (destino != nullptr) std::memcpy(destino + n, p, i);
        a->posicion += i;
        n += static_cast<int>(i);
        if (salto != nullptr) break;
    }
    return n;
}

int LeerTrozo(ArchivoTexto* archivo, char* destino, int k) {
    return Trozo(archivo, destino, k);
}

// The characters of a piece of n that a fill's end leaves for the next one (0: a piece starts at
// the next one's start), behind a fill that took resto of them first.
static std::size_t RestoTrasLlenado(const Llenado& l, std::size_t resto, std::size_t n) {
    if (l.trasUltimoSalto < l.largo)
        return (n - l.trasUltimoSalto % n) % n; // a piece starts behind a line feed
    if (resto >= l.largo) return resto - l.largo;
    return (n - (l.largo - resto) % n) % n;
}

// Goes over the fills from the next one on that hold no character the marker starts with, as a
// search for it would read them, and on to the next fill with resto characters of the piece that
// crosses into it taken: true when there was such a fill.
static bool SaltarSinMarca(ArchivoTexto* a, unsigned char primera, std::size_t resto, int n) {
    if (primera != kPrimeraDeMarca) return false;
    std::size_t k = a->siguiente;
    while (k < nLlenados && !llenados[k].conPrimera && !llenados[k].terminado &&
           llenados[k].largo > 0) {
        resto = RestoTrasLlenado(llenados[k], resto, static_cast<std::size_t>(n));
        ++k;
    }
    if (k == a->siguiente) return false;
    const Llenado& ultimo = llenados[k - 1];
    if (a->memoria == nullptr) {
        if (!IrA(a->descriptor, ultimo.fin)) return false;
    } else {
        a->tomadoMemoria = static_cast<std::size_t>(ultimo.fin);
    }
    a->tomado = ultimo.fin;
    a->crDescartado = ultimo.crDescartado;
    a->siguiente = k;
    a->posicion = a->longitud = 0;
    a->buffer[0] = 0;
    if (resto > 0) Trozo(a, nullptr, static_cast<int>(resto));
    return true;
}

bool BuscarTrozo(ArchivoTexto* a, const char* marca, int n) {
    char trozo[64];
    const auto primero = static_cast<unsigned char>(marca[0]);
    for (;;) {
        if (a->fin) return false;
        // In place. Pieces start at a line's first character and every n after it, so a piece
        // can match only where the marker's first character stands at such a place: the search
        // goes from one of those characters to the next (a mesh has a handful), and looks back
        // only for the line feed that starts each one's line.
        const unsigned char* inicio = a->buffer + a->posicion; // a piece starts here
        const unsigned char* fin = a->buffer + a->longitud;
        const unsigned char* linea = inicio; // where the pieces start, as far as visto
        const unsigned char* visto = inicio;
        auto lineaDe = [&](const unsigned char* c) {
            for (const unsigned char* q = c; q > visto; --q) {
                if (q[-1] == '\n') {
                    linea = q;
                    break;
                }
            }
            visto = c;
            return linea;
        };
        for (const unsigned char* c = inicio;
             (c = static_cast<const unsigned char*>(std::memchr(c, primero, fin - c))) != nullptr &&
             fin - c >= n;
             ++c) {
            if ((c - lineaDe(c)) % n == 0 && std::memcmp(c, marca, n) == 0) {
                a->posicion = static_cast<std::size_t>(c + n - a->buffer);
                return true;
            }
        }
        // The piece across the buffer's end: the last one that starts in it. Unless it starts with
        // the marker's first character, the fills that earlier scans found without it can match
        // nowhere, and are gone over.
        const unsigned char* ultima = lineaDe(fin);
        a->posicion = static_cast<std::size_t>(ultima + (fin - ultima) / n * n - a->buffer);
        const std::size_t dentro = a->longitud - a->posicion;
        if ((dentro == 0 || a->buffer[a->posicion] != primero) &&
            SaltarSinMarca(a, primero, dentro == 0 ? 0 : std::size_t(n) - dentro, n))
            continue;
        if (Trozo(a, trozo, n) == n && std::memcmp(trozo, marca, n) == 0) return true;
    }
}

void SaltarTrozo(ArchivoTexto* archivo, int k) {
    // After a polygon's sixth number the rest of its line is mostly its line feed alone.
    if (k > 0 && archivo->posicion < archivo->longitud &&
        archivo->buffer[archivo->posicion] == '\n') {
        ++archivo->posicion;
        return;
    }
    Trozo(archivo, nullptr, k);
}

static inline bool EsBlanco(int c) {
    // One test of a bit for the six: tab to CR (9 to 13) and the space (32).
    constexpr uint64_t kBlancos = (uint64_t{0x1F} << '\t') | (uint64_t{1} << ' ');
    return static_cast<unsigned>(c) <= ' ' && ((kBlancos >> c) & 1) != 0;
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

// The white space before a number, skipped in the buffer from p on: the 0 behind the text
// stops it. True when a number may start in the buffer: the fast reads below may try it there.
static inline bool BlancosEnElBuffer(const unsigned char*& p, const unsigned char* fin) {
    while (EsBlanco(*p)) ++p;
    return p < fin;
}

// Eight bytes of the buffer from p on, the first in the lowest byte; the holgura behind the
// buffer makes the read safe at any position.
static inline uint64_t OchoBytes(const unsigned char* p) {
    uint64_t bloque = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&bloque, p, 8);
    } else {
        for (int i = 0; i < 8; ++i) bloque |= uint64_t{p[i]} << (8 * i);
    }
    return bloque;
}

// How many of the eight bytes, from the lowest, are digits, given the bytes minus '0'. A byte
// that is no digit has its high bit set in (b + 0x76) | b; a carry or a borrow crosses only out
// of a byte that is no digit, and only upward, so the lowest flag is the first byte that is
// not a digit.
static inline int DigitosDelBloque(uint64_t cifras) {
    const uint64_t noDigito = ((cifras + 0x7676767676767676u) | cifras) & 0x8080808080808080u;
    return noDigito == 0 ? 8 : std::countr_zero(noDigito) / 8;
}

// The value of the n lowest digits (n from 1 to 8) of the eight, the lowest the most
// significant: moved to the top behind zeros, then summed in pairs, fours and eights.
static inline uint32_t ValorDelBloque(uint64_t cifras, int n) {
    uint64_t v = cifras << (8 * (8 - n));
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
    return static_cast<uint32_t>((v * 10000 + (v >> 32)) & 0xFFFFFFFFu);
}

static const uint32_t kPotenciasBloque[] = {1,      10,      100,      1000,     10000,
                                            100000, 1000000, 10000000, 100000000};

// A real's decimals from p on, eight at a time with no branch per digit, up to the first other
// byte (the 0 at fin is one), appended to valor (modulo 2^64: the caller looks at how many there
// were, at most 19 fit exactly). *cuantas gets how many digits there were. bloque holds the eight
// bytes at p, read by the caller.
static inline const unsigned char* Cifras(const unsigned char* p, uint64_t& valor, long* cuantas,
                                          uint64_t bloque) {
    const unsigned char* inicio = p;
    for (;;) {
        const uint64_t cifras = bloque - 0x3030303030303030u;
        const int n = DigitosDelBloque(cifras);
        if (n == 0) break;
        valor = valor * kPotenciasBloque[n] + ValorDelBloque(cifras, n);
        p += n;
        if (n < 8) break;
        bloque = OchoBytes(p);
    }
    *cuantas = p - inicio;
    return p;
}

// The eight bytes where a number's digits start, moving p over its sign: the bytes at p and
// behind it are both read at once and one of them chosen, so the digits' read need not wait for
// the sign's (the heights' and normals' signs follow no pattern).
static inline uint64_t PrimerBloque(const unsigned char*& p) {
    const uint64_t aqui = OchoBytes(p), detras = OchoBytes(p + 1);
    // '+' and '-' are the only bytes 0 or 2 above '+'.
    const bool signo = ((static_cast<unsigned>(*p) - '+') & ~2u) == 0;
    p += signo;
    return signo ? detras : aqui;
}

// The plain forms of the numbers, read in place when the number and the byte behind it lie in
// the buffer: the bytes there are already the text, so the result is the character-by-character
// read's, and inicio moves behind the number. Anything else (a number across the buffer's end,
// a form with no digit, too many digits) is left for the character-by-character read, from the
// number's start.
static inline bool SinSignoEnElBuffer(const unsigned char*& inicio, const unsigned char* fin,
                                      uint32_t* destino) {
    const unsigned char* p = inicio;
    const uint64_t cifras = PrimerBloque(p) - 0x3030303030303030u;
    const uint32_t negativo = *inicio == '-';
    // An index has fewer than eight digits: one block, with no loop (whose state the compiler
    // kept on the stack); eight or more go the character-by-character way.
    const int n = DigitosDelBloque(cifras);
    if (n == 0 || n == 8) return false;
    const uint32_t valor = ValorDelBloque(cifras, n);
    p += n;
    if (p == fin) return false;
    inicio = p;
    // Negated modulo 2^32 with no branch on the sign.
    *destino = (valor ^ (0u - negativo)) + negativo;
    return true;
}

// The digits on both sides of a real's point as one run, from q, its first digit, on: the point
// taken out of the sixteen bytes there, then the value of one block or two. cifras digits stand
// before the point. False when the run may go on beyond the sixteen bytes (fifteen digits or
// more); else mantisa holds them all, decimales how many follow the point, and p stands behind
// the last. The sixteen bytes must lie in the buffer.
static inline bool DecimalesJuntos(const unsigned char* q, int cifras, uint64_t& mantisa,
                                   long& decimales, const unsigned char*& p) {
    const uint64_t bajos = OchoBytes(q), altos = OchoBytes(q + 8);
    const uint64_t antes = (uint64_t{1} << (8 * cifras)) - 1; // the integer digits' bytes
    // Minus '0' only once the point is out: its borrow would reach the digits behind it.
    const uint64_t primeras =
        ((bajos & antes) | ((bajos >> 8) & ~antes) | (altos << 56)) - 0x3030303030303030u;
    int total = DigitosDelBloque(primeras);
    if (total < 8) {
        mantisa = total == 0 ? 0 : ValorDelBloque(primeras, total);
    } else {
        // The byte shifted in at the top is 0, no digit.
        const uint64_t segundas = (altos >> 8) - 0x3030303030303030u;
        const int mas = DigitosDelBloque(segundas);
        if (mas == 7) return false;
        mantisa = uint64_t{ValorDelBloque(primeras, 8)} * kPotenciasBloque[mas] +
                  (mas == 0 ? 0 : ValorDelBloque(segundas, mas));
        total += mas;
    }
    decimales = total - cifras;
    p = q + total + 1;
    return true;
}

static inline bool RealEnElBuffer(const unsigned char*& inicio, const unsigned char* fin,
                                  float* destino) {
    const unsigned char* p = inicio;
    const uint64_t enteras = PrimerBloque(p) - 0x3030303030303030u;
    const bool negativo = *inicio == '-';
    // The integer part of a mesh's real has fewer than eight digits: one block, with no loop;
    // eight or more go the character-by-character way.
    const int cifras = DigitosDelBloque(enteras);
    if (cifras == 8) return false;
    const unsigned char* const primera = p;
    p += cifras;
    uint64_t mantisa;
    long decimales = 0;
    if (p < fin && *p == '.' && fin - primera >= 16 &&
        DecimalesJuntos(primera, cifras, mantisa, decimales, p)) {
        // Both sides of the point in one run. (Written as one test with the loop's way in the
        // else: testing the point once for both ways compiled to 2 % slower runs.)
    } else {
        mantisa = cifras == 0 ? 0 : ValorDelBloque(enteras, cifras);
        if (p < fin && *p == '.') p = Cifras(p + 1, mantisa, &decimales, OchoBytes(p + 1));
    }
    if (cifras + decimales == 0 || cifras + decimales > 19 || p == fin) return false;
    int exponente = 0;
    if (*p == 'e' || *p == 'E') {
        const unsigned char* q = p + 1;
        bool exponenteNegativo = q < fin && *q == '-';
        if (q < fin && (*q == '-' || *q == '+')) ++q;
        const unsigned char* inicio = q;
        while (q < fin && EsDigito(*q) && q - inicio < 4) exponente = exponente * 10 + (*q++ - '0');
        if (q == fin || q == inicio || EsDigito(*q)) return false;
        if (exponenteNegativo) exponente = -exponente;
        p = q;
    }
    if (!RedondearCorto(negativo, mantisa, exponente - decimales, destino)) return false;
    inicio = p;
    return true;
}

#if RUVEK_SSE2
// Which of the 32 bytes from p on are digits, and which are spaces: one bit a byte, the byte at p
// the lowest.
static inline void DigitosYEspacios(const unsigned char* p, uint32_t& digitos, uint32_t& espacios) {
    const __m128i bajos = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i altos = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    // A byte minus '0' is a digit's value when it is below 10 unsigned; taking away 0x80 more
    // turns that into a signed test, the one SSE2 has.
    const __m128i base = _mm_set1_epi8(static_cast<char>('0' + 0x80));
    const __m128i tope = _mm_set1_epi8(static_cast<char>(-128 + 10));
    const __m128i espacio = _mm_set1_epi8(' ');
    auto mascara = [](__m128i a, __m128i b) {
        return static_cast<uint32_t>(_mm_movemask_epi8(a)) |
               static_cast<uint32_t>(_mm_movemask_epi8(b)) << 16;
    };
    digitos = mascara(_mm_cmplt_epi8(_mm_sub_epi8(bajos, base), tope),
                      _mm_cmplt_epi8(_mm_sub_epi8(altos, base), tope));
    espacios = mascara(_mm_cmpeq_epi8(bajos, espacio), _mm_cmpeq_epi8(altos, espacio));
}

// A polygon's line read at once: n numbers (at most 32 / 2) of plain digits from p on, each of at
// most eight, with nothing but spaces before and between them, all within 32 bytes of p and the
// byte behind the last one too, inside the buffer. They are what the reads one by one would give:
// white space, no sign, a digit run up to the first other byte. False, with p where it was,
// for anything else, which the reads one by one then take.
static inline bool SinSignosDeUnaVez(const unsigned char*& p, const unsigned char* fin,
                                     uint32_t* const* destinos, int n) {
    if (n < 1 || n > 16 || fin - p < 32) return false;
    uint32_t digitos, espacios;
    DigitosYEspacios(p, digitos, espacios);
    uint32_t inicios = digitos & ~(digitos << 1), finales = digitos & ~(digitos >> 1);
    // The last number's end: its n-th digit run must end before the 32nd byte, so that the byte
    // behind it is seen; then every byte up to it must be a digit or a space.
    uint32_t quedan = finales;
    for (int k = 1; k < n && quedan != 0; ++k) quedan &= quedan - 1;
    if (quedan == 0) return false;
    const int ultimo = std::countr_zero(quedan);
    if (ultimo == 31) return false;
    const uint32_t hasta = (uint32_t{2} << ultimo) - 1;
    if ((~(digitos | espacios) & hasta) != 0) return false;
    for (int k = 0; k < n; ++k) {
        const int inicio = std::countr_zero(inicios), final = std::countr_zero(finales);
        inicios &= inicios - 1;
        finales &= finales - 1;
        const int cifras = final - inicio + 1;
        if (cifras > 8) return false;
        if (destinos[k] != nullptr)
            *destinos[k] = ValorDelBloque(OchoBytes(p + inicio) - 0x3030303030303030u, cifras);
    }
    p += ultimo + 1;
    return true;
}
#endif

// The character-by-character reads, out of line: the plain forms in the buffer then pay for
// none of their registers.
[[gnu::noinline]] static bool SinSignoPorCaracteres(ArchivoTexto* archivo, uint32_t* destino) {
    bool negativo = BlancosYSigno(archivo);
    if (!EsDigito(Mirar(archivo))) return false;
    uint32_t valor = 0;
    while (EsDigito(Mirar(archivo)))
        valor = valor * 10u + static_cast<uint32_t>(Tomar(archivo) - '0');
    *destino = negativo ? 0u - valor : valor;
    return true;
}

[[gnu::noinline]] static bool RealPorCaracteres(ArchivoTexto* archivo, float* destino) {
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

// Reads of numbers of one kind in a row, the buffer's position kept at hand between them: each
// tried in place, then character by character from where the white space ended.
template <class Numero, bool (*EnElBuffer)(const unsigned char*&, const unsigned char*, Numero*),
          bool (*PorCaracteres)(ArchivoTexto*, Numero*)>
static bool LeerSeguidos(ArchivoTexto* a, Numero* const* destinos, int n) {
    const unsigned char* p = a->buffer + a->posicion;
    const unsigned char* fin = a->buffer + a->longitud;
    bool leido = false;
    for (int k = 0; k < n; ++k) {
        Numero descartado;
        Numero* const destino = destinos[k] != nullptr ? destinos[k] : &descartado;
        leido = BlancosEnElBuffer(p, fin) && EnElBuffer(p, fin, destino);
        if (leido) continue;
        a->posicion = static_cast<std::size_t>(p - a->buffer);
        leido = PorCaracteres(a, destino);
        p = a->buffer + a->posicion;
        fin = a->buffer + a->longitud;
    }
    a->posicion = static_cast<std::size_t>(p - a->buffer);
    return leido;
}

bool LeerSinSigno(ArchivoTexto* archivo, uint32_t* destino) {
    return LeerSeguidos<uint32_t, SinSignoEnElBuffer, SinSignoPorCaracteres>(archivo, &destino, 1);
}

bool LeerReal(ArchivoTexto* archivo, float* destino) {
    return LeerSeguidos<float, RealEnElBuffer, RealPorCaracteres>(archivo, &destino, 1);
}

void LeerSinSignos(ArchivoTexto* archivo, uint32_t* const* destinos, int n) {
#if RUVEK_SSE2
    const unsigned char* p = archivo->buffer + archivo->posicion;
    if (SinSignosDeUnaVez(p, archivo->buffer + archivo->longitud, destinos, n)) {
        archivo->posicion = static_cast<std::size_t>(p - archivo->buffer);
        return;
    }
#endif
    LeerSeguidos<uint32_t, SinSignoEnElBuffer, SinSignoPorCaracteres>(archivo, destinos, n);
}

void LeerReales(ArchivoTexto* archivo, float* const* destinos, int n) {
    LeerSeguidos<float, RealEnElBuffer, RealPorCaracteres>(archivo, destinos, n);
}
