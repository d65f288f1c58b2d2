// The child process of the reading: limits, the cloud through a pipe, its end told.
#include "importar/aislamiento.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "comun/error.h"
#include "comun/escritura.h"

#ifndef _WIN32
// The sanitizers reserve far more address space than any limit here would allow; their leak
// checker, which the child's _exit would skip, runs in the child before it ends.
#if defined(__SANITIZE_ADDRESS__)
#define RUVEK_CON_SANITIZADOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUVEK_CON_SANITIZADOR 1
#endif
#endif
#ifdef RUVEK_CON_SANITIZADOR
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#endif

LimitesDeLectura LimitesPara(unsigned long long bytesDelArchivo) {
    const unsigned long long gb = 1ULL << 30;
    return {std::clamp(bytesDelArchivo * 64, 2 * gb, 16 * gb), 120, 64, 240};
}

#ifdef _WIN32

Nube LeerAparte(const std::string&, const LimitesDeLectura&, const std::function<Nube()>& leer) {
    return leer();
}

#else

namespace {

#ifdef RUVEK_CON_SANITIZADOR
constexpr bool kConLimiteDeMemoria = false;
bool HayFugas() {
    return __lsan_do_recoverable_leak_check() != 0;
}
void SinAvisoDeMuerte() {
    __sanitizer_set_death_callback(nullptr);
}
#else
constexpr bool kConLimiteDeMemoria = true;
bool HayFugas() {
    return false;
}
void SinAvisoDeMuerte() {}
#endif

// A crash in the child ends it on its signal, for the parent to tell: the handlers the parent
// had (a sanitizer's, a fuzzer's, which would report the crash as their own and exit) are not
// the child's.
void SenalesPorDefecto() {
    for (int senal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS})
        std::signal(senal, SIG_DFL);
    SinAvisoDeMuerte();
}

// The child's exit statuses other than 0.
constexpr int kSinMemoria = 3, kOtraExcepcion = 4, kTuboRoto = 5, kFuga = 6;
[[maybe_unused]] constexpr int kSinPadre = 7; // where the system tells a child its parent's end

// What the child sends: a tag byte, then the cloud or the message.
constexpr char kNube = 'N', kError = 'E';

void Poner(std::vector<char>& b, const void* datos, std::size_t n) {
    if (n == 0) return;
    const char* p = static_cast<const char*>(datos);
    b.insert(b.end(), p, p + n);
}

// A text: its length in 32 bits, then its bytes.
void PonerTexto(std::vector<char>& b, const std::string& texto) {
    const uint32_t n = uint32_t(texto.size());
    Poner(b, &n, sizeof n);
    Poner(b, texto.data(), n);
}

std::vector<char> Serializar(const Nube& nube) {
    if (nube.origen.size() != nube.puntos.size()) throw std::logic_error("origen");
    std::vector<char> b{kNube};
    const uint64_t puntos = nube.puntos.size(), caras = nube.caras.size();
    Poner(b, &puntos, sizeof puntos);
    Poner(b, nube.puntos.data(), puntos * sizeof(Punto));
    Poner(b, nube.origen.data(), puntos * sizeof(Punto));
    Poner(b, &caras, sizeof caras);
    const uint64_t esquinas = nube.caras.Esquinas().size();
    Poner(b, &esquinas, sizeof esquinas);
    Poner(b, nube.caras.Inicios().data(), (caras + 1) * sizeof(std::size_t));
    Poner(b, nube.caras.Esquinas().data(), esquinas * sizeof(uint32_t));
    const uint64_t piezas = nube.piezas.size(), deCara = nube.piezaDeCara.size();
    Poner(b, &piezas, sizeof piezas);
    for (const std::string& nombre : nube.piezas) PonerTexto(b, nombre);
    Poner(b, &deCara, sizeof deCara);
    Poner(b, nube.piezaDeCara.data(), deCara * sizeof(uint32_t));
    PonerTexto(b, nube.unidades);
    PonerTexto(b, EmpaquetarProblemas(nube.rechazo));
    const uint8_t conNormales = nube.conNormales;
    Poner(b, &conNormales, sizeof conNormales);
    Poner(b, &nube.sumaDeNormales, sizeof(Punto));
    const Marco& marco = nube.rejilla;
    Poner(b, &marco, sizeof marco);
    const uint64_t alturas = nube.rejilla.alturas.size();
    Poner(b, &alturas, sizeof alturas);
    Poner(b, nube.rejilla.alturas.data(), alturas * sizeof(double));
    PonerTexto(b, nube.descripcion);
    PonerTexto(b, EmpaquetarProblemas(nube.avisos));
    // The length of the rest after the tag, for the parent to hold every count against.
    const uint64_t resto = b.size() - 1;
    b.insert(b.begin() + 1, reinterpret_cast<const char*>(&resto),
             reinterpret_cast<const char*>(&resto) + sizeof resto);
    return b;
}

// The child's time by the clock, from the fork.
class Plazo {
  public:
    explicit Plazo(unsigned segundos)
        : fin_(std::chrono::steady_clock::now() + std::chrono::seconds(segundos)) {}
    // Whole milliseconds left; 0 once it is up.
    int Resto() const {
        const long long resto = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    fin_ - std::chrono::steady_clock::now())
                                    .count();
        return int(std::clamp(resto, 0LL, static_cast<long long>(INT_MAX)));
    }

  private:
    std::chrono::steady_clock::time_point fin_;
};

// Thrown by the reads of the pipe once the child's time is up. No std::exception: the catch of
// a broken message must let it by.
struct FueraDePlazo {};

// Until the descriptor has something to read (data, its end or an error), within the plazo.
void EsperarDatos(int descriptor, const Plazo& plazo) {
    for (;;) {
        const int resto = plazo.Resto();
        if (resto == 0) throw FueraDePlazo{};
        struct pollfd espera = {descriptor, POLLIN, 0};
        const int listos = poll(&espera, 1, resto);
        if (listos > 0 || (listos < 0 && errno != EINTR)) return;
    }
}

// n bytes, or false at the end of the pipe or an error.
bool LeerExacto(int descriptor, void* destino, std::size_t n, const Plazo& plazo) {
    char* p = static_cast<char*>(destino);
    while (n > 0) {
        EsperarDatos(descriptor, plazo);
        const ssize_t leidos = read(descriptor, p, n);
        if (leidos < 0 && errno == EINTR) continue;
        if (leidos <= 0) return false;
        p += leidos;
        n -= std::size_t(leidos);
    }
    return true;
}

// The child's message read from the pipe straight into the cloud's arrays: no copy of tens of
// megabytes in between. Every count is held against the length the message declares.
class Lector {
  public:
    Lector(int descriptor, uint64_t largo, const Plazo& plazo)
        : descriptor_(descriptor), resto_(largo), plazo_(plazo) {}
    template <typename T> T Tomar() {
        T v;
        Copiar(&v, sizeof v);
        return v;
    }
    void Copiar(void* destino, std::size_t n) {
        if (n > resto_) throw std::runtime_error("corto");
        if (!LeerExacto(descriptor_, destino, n, plazo_)) throw std::runtime_error("corto");
        resto_ -= n;
    }
    std::size_t Resto() const { return std::size_t(resto_); }
    // A text as PonerTexto puts it.
    std::string Texto() {
        const uint32_t n = Tomar<uint32_t>();
        if (n > Resto()) throw std::runtime_error("corto");
        std::string texto(n, '\0');
        Copiar(texto.data(), n);
        return texto;
    }

  private:
    int descriptor_;
    uint64_t resto_;
    const Plazo& plazo_;
};

Nube Deserializar(Lector& l) {
    Nube nube;
    const uint64_t puntos = l.Tomar<uint64_t>();
    if (puntos > l.Resto() / (2 * sizeof(Punto))) throw std::runtime_error("corto");
    nube.puntos.resize(puntos);
    nube.origen.resize(puntos);
    l.Copiar(nube.puntos.data(), puntos * sizeof(Punto));
    l.Copiar(nube.origen.data(), puntos * sizeof(Punto));
    const uint64_t caras = l.Tomar<uint64_t>();
    const uint64_t esquinas = l.Tomar<uint64_t>();
    if (caras >= l.Resto() / sizeof(std::size_t)) throw std::runtime_error("corto");
    std::vector<std::size_t>& inicios = nube.caras.Inicios();
    inicios.resize(caras + 1);
    l.Copiar(inicios.data(), (caras + 1) * sizeof(std::size_t));
    if (esquinas > l.Resto() / sizeof(uint32_t)) throw std::runtime_error("corto");
    nube.caras.Esquinas().resize(esquinas);
    l.Copiar(nube.caras.Esquinas().data(), esquinas * sizeof(uint32_t));
    // The starts must climb from 0 to the corners' end, or a face would read outside them.
    if (inicios[0] != 0 || inicios[caras] != esquinas) throw std::runtime_error("corto");
    for (uint64_t c = 0; c < caras; ++c)
        if (inicios[c] > inicios[c + 1]) throw std::runtime_error("corto");
    for (uint32_t v : nube.caras.Esquinas())
        if (v >= puntos) throw std::runtime_error("corto");
    const uint64_t piezas = l.Tomar<uint64_t>();
    if (piezas > l.Resto() / sizeof(uint32_t)) throw std::runtime_error("corto");
    nube.piezas.resize(piezas);
    for (std::string& nombre : nube.piezas) nombre = l.Texto();
    const uint64_t deCara = l.Tomar<uint64_t>();
    if (deCara != 0 && deCara != caras) throw std::runtime_error("corto");
    if (deCara > l.Resto() / sizeof(uint32_t)) throw std::runtime_error("corto");
    nube.piezaDeCara.resize(deCara);
    l.Copiar(nube.piezaDeCara.data(), deCara * sizeof(uint32_t));
    for (uint32_t p : nube.piezaDeCara)
        if (p >= piezas) throw std::runtime_error("corto");
    nube.unidades = l.Texto();
    nube.rechazo = DesempaquetarProblemas(l.Texto());
    nube.conNormales = l.Tomar<uint8_t>() != 0;
    nube.sumaDeNormales = l.Tomar<Punto>();
    static_cast<Marco&>(nube.rejilla) = l.Tomar<Marco>();
    const uint64_t alturas = l.Tomar<uint64_t>();
    // A lattice's heights are its points; no lattice has no cells either.
    const Marco& m = nube.rejilla;
    const bool vacia = alturas == 0 && m.celdasX == 0 && m.celdasZ == 0;
    if (!vacia && (m.celdasX < 1 || m.celdasZ < 1 ||
                   alturas != (uint64_t(m.celdasX) + 1) * (uint64_t(m.celdasZ) + 1)))
        throw std::runtime_error("rejilla");
    if (alturas > l.Resto() / sizeof(double)) throw std::runtime_error("corto");
    nube.rejilla.alturas.resize(alturas);
    l.Copiar(nube.rejilla.alturas.data(), alturas * sizeof(double));
    nube.descripcion = l.Texto();
    nube.avisos = DesempaquetarProblemas(l.Texto());
    return nube;
}

bool EscribirTodo(int descriptor, const std::vector<char>& b) {
    for (std::size_t hecho = 0; hecho < b.size();) {
        const ssize_t n = write(descriptor, b.data() + hecho, b.size() - hecho);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        hecho += std::size_t(n);
    }
    return true;
}

std::string LeerTodo(int descriptor, const Plazo& plazo) {
    std::string texto;
    char bloque[4096];
    for (;;) {
        EsperarDatos(descriptor, plazo);
        const ssize_t n = read(descriptor, bloque, sizeof bloque);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        texto.append(bloque, std::size_t(n));
    }
    return texto;
}

// The soft limit, and a hard one a little above it: the CPU limit first sends SIGXCPU, which
// tells what happened, and only at the hard one the kernel's SIGKILL.
void Limitar(int recurso, unsigned long long valor, unsigned long long margen = 0) {
    struct rlimit limite;
    limite.rlim_cur = rlim_t(valor);
    limite.rlim_max = rlim_t(valor + margen);
    setrlimit(recurso, &limite);
}

// The threads of this process. A child forked from a process of several has only one, but the
// leak checker still counts the others and cannot scan their stacks: it would report what they
// hold as lost, so it runs only in the child of a single thread.
int Hilos() {
    int hilos = 0;
    std::error_code error;
    for (auto i = std::filesystem::directory_iterator("/proc/self/task", error);
         !error && i != std::filesystem::directory_iterator(); i.increment(error))
        ++hilos;
    return hilos;
}

// The address space this process already holds, in bytes; 0 where the system does not say.
// Libraries may reserve much of it at load time without ever touching it (OpenBLAS, which
// Ubuntu 26.04's GDAL brings in, maps about 2 GB for its threads' buffers).
unsigned long long EspacioYaOcupado() {
    const int estado = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (estado < 0) return 0;
    char texto[32] = {};
    const ssize_t leidos = read(estado, texto, sizeof texto - 1);
    close(estado);
    unsigned long long paginas = 0;
    for (ssize_t i = 0; i < leidos && texto[i] >= '0' && texto[i] <= '9'; ++i)
        paginas = paginas * 10 + unsigned(texto[i] - '0');
    const long pagina = sysconf(_SC_PAGESIZE);
    return pagina > 0 ? paginas * static_cast<unsigned long long>(pagina) : 0;
}

[[noreturn]] void Hijo(int salida, const LimitesDeLectura& limites,
                       const std::function<Nube()>& leer, bool comprobarFugas) {
    SenalesPorDefecto();
    // The limit is what the read may take on top of what the process held at the fork.
    if (kConLimiteDeMemoria) Limitar(RLIMIT_AS, EspacioYaOcupado() + limites.memoria);
    Limitar(RLIMIT_CPU, limites.segundos, 2);
    Limitar(RLIMIT_NOFILE, limites.archivos);
    Limitar(RLIMIT_CORE, 0);
    std::vector<char> mensaje;
    try {
        mensaje = Serializar(leer());
    } catch (const ErrorTerreno& e) {
        // Its problems apart, with their options, and its exit status.
        mensaje = {kError};
        const int estado = e.Estado();
        Poner(mensaje, &estado, sizeof estado);
        const std::string problemas = EmpaquetarProblemas(e.Problemas());
        Poner(mensaje, problemas.data(), problemas.size());
    } catch (const std::bad_alloc&) {
        _exit(kSinMemoria);
    } catch (...) {
        _exit(kOtraExcepcion);
    }
    if (comprobarFugas && HayFugas()) _exit(kFuga);
    _exit(EscribirTodo(salida, mensaje) ? 0 : kTuboRoto);
}

std::string Final(int estado, const LimitesDeLectura& limites) {
    if (WIFSIGNALED(estado)) {
        const int senal = WTERMSIG(estado);
        if (senal == SIGXCPU)
            return "la lectura no termina: pasó de " + std::to_string(limites.segundos) +
                   " s de CPU (la biblioteca de importación se ha colgado en él)";
        return "el lector de modelos falló con la señal " + std::to_string(senal) + " (" +
               strsignal(senal) + ")";
    }
    switch (WEXITSTATUS(estado)) {
    case kFuga:
        return std::string(kFugaEnElLector) +
               " (el informe del comprobador, en la salida de errores)";
    case kSinMemoria:
        return "el lector de modelos pidió más memoria de la que se le deja (" +
               std::to_string(limites.memoria >> 20) + " MB)";
    default:
        return "el lector de modelos terminó sin dar la malla (estado " +
               std::to_string(WEXITSTATUS(estado)) + ")";
    }
}

// The child's end awaited within the plazo; false, the child and its group killed and the
// child reaped, when it is up. The pipe's end comes with the child's own, unless the library
// closed a descriptor it never opened: only such a child is awaited a millisecond at a time.
bool Esperar(SenalesDuranteLaLectura& senales, int& estado, const Plazo& plazo) {
    for (;;) {
        if (senales.Recoger(estado)) return true;
        if (plazo.Resto() == 0) {
            senales.Terminar();
            return false;
        }
        const struct timespec paso = {0, 1000000};
        nanosleep(&paso, nullptr);
    }
}

std::string FueraDeReloj(const LimitesDeLectura& limites) {
    return "la lectura no termina: pasó de " + std::to_string(limites.segundosDeReloj) +
           " s de tiempo real (la biblioteca de importación se ha quedado esperando)";
}

} // namespace

Nube LeerAparte(const std::string& ruta, const LimitesDeLectura& limites,
                const std::function<Nube()>& leer) {
    int tubo[2];
    if (pipe(tubo) != 0) return leer();
#ifdef F_SETPIPE_SZ
    // A pipe of a megabyte instead of 64 KB: the child's message crosses in a sixteenth of the
    // switches between the two processes. Where the system refuses, the default stays.
    fcntl(tubo[1], F_SETPIPE_SZ, 1 << 20);
#endif
    std::fflush(nullptr);
    const bool unHilo = Hilos() == 1;
    const Plazo plazo(limites.segundosDeReloj);
    [[maybe_unused]] const pid_t padre = getpid();
    std::optional<SenalesDuranteLaLectura> senales;
    senales.emplace();
    const pid_t hijo = fork();
    if (hijo < 0) {
        senales.reset();
        close(tubo[0]);
        close(tubo[1]);
        return leer();
    }
    if (hijo == 0) {
        // A group of its own, for whatever it starts to end with it.
        setpgid(0, 0);
#ifdef __linux__
        // Killed when the parent ends, however (SIGKILL too). The kernel tells the end of the
        // thread that forked, which waits here until the child's end. A parent gone before the
        // request shows in the parent this child now has.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != padre) _exit(kSinPadre);
#endif
        senales->EnElHijo();
        close(tubo[0]);
        Hijo(tubo[1], limites, leer, unHilo);
    }
    // Here too, so that the group exists whichever of the two runs first.
    setpgid(hijo, hijo);
    senales->Vigilar(hijo);
    close(tubo[1]);
    // The message is read as it comes, then the child's end is awaited: only a child that
    // ended well gives its cloud, whatever the pipe held.
    char etiqueta = 0;
    std::optional<Nube> nube;
    std::string error;
    bool rota = false, aTiempo = true;
    try {
        if (LeerExacto(tubo[0], &etiqueta, 1, plazo)) {
            try {
                if (etiqueta == kNube) {
                    uint64_t largo = 0;
                    // No message is larger than the child's address space.
                    if (!LeerExacto(tubo[0], &largo, sizeof largo, plazo) ||
                        largo > limites.memoria)
                        throw std::runtime_error("corto");
                    Lector lector(tubo[0], largo, plazo);
                    nube = Deserializar(lector);
                    if (lector.Resto() != 0) throw std::runtime_error("largo");
                } else {
                    error = LeerTodo(tubo[0], plazo);
                }
            } catch (const std::exception&) {
                rota = true;
            }
        }
    } catch (const FueraDePlazo&) {
        aTiempo = false;
    }
    close(tubo[0]);
    int estado = 0;
    if (aTiempo)
        aTiempo = Esperar(*senales, estado, plazo);
    else
        senales->Terminar();
    senales.reset();
    if (!aTiempo) throw ErrorTerreno("no se puede leer " + ruta + ": " + FueraDeReloj(limites));
    // A child that failed is told by how it ended, even after part of a cloud; one that lost
    // its pipe because the message was refused here (SIGPIPE, or EPIPE where the signal is
    // ignored) sent a broken message.
    const bool acabo = WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    const bool sinTubo = rota && ((WIFSIGNALED(estado) && WTERMSIG(estado) == SIGPIPE) ||
                                  (WIFEXITED(estado) && WEXITSTATUS(estado) == kTuboRoto));
    if (!acabo && !sinTubo)
        throw ErrorTerreno("no se puede leer " + ruta + ": " + Final(estado, limites));
    if (etiqueta == kError && !rota) {
        // A message cut short is a broken one, as a cloud cut short.
        int estadoDelError = 1;
        std::vector<Problema> problemas;
        try {
            if (error.size() < sizeof estadoDelError) throw std::runtime_error("corto");
            std::memcpy(&estadoDelError, error.data(), sizeof estadoDelError);
            problemas = DesempaquetarProblemas(error.substr(sizeof estadoDelError));
        } catch (const std::runtime_error&) {
            rota = true;
        }
        if (!rota) throw ErrorTerreno(problemas, estadoDelError);
    }
    if (rota || !nube)
        throw ErrorTerreno("no se puede leer " + ruta +
                           ": el lector de modelos devolvió una malla incompleta");
    return std::move(*nube);
}

#endif
