// fork and exec of the tool, with its standard input and output on pipes.
#include "ejecutar.h"

#include "temporal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Gives each test a private folder and runs programs inside it, returning their output, error text
// and exit status. Ejecutar passes the ruvek binary to EjecutarDelProyecto, which puts the
// emulator's words in front where there are some, and EjecutarPrograma does the fork, the pipes
// and the wait. Carpeta owns its folder from construction to destruction, so it must outlive every
// run that uses it. Hay and EnCarpeta serve the checks that go through a shell.
Carpeta::Carpeta() : ruta_(CarpetaTemporalNueva("ruvek-prueba")) {}

Carpeta::~Carpeta() {
    // A test may have taken permissions off the folder, which would stop its removal, so the
    // owner's are added back first. The error_code overloads report failures without throwing, as
    // a destructor must not throw.
    std::error_code error;
    std::filesystem::permissions(ruta_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(ruta_, error);
}

void Carpeta::Escribir(const std::string& nombre, const std::string& contenido) const {
    std::ofstream(ruta_ + "/" + nombre, std::ios::binary) << contenido;
}

std::optional<std::string> Carpeta::Leer(const std::string& nombre) const {
    const std::string ruta = ruta_ + "/" + nombre;
    // Tells a missing file (nullopt) from an empty one (""), which LeerDe alone cannot: it returns
    // "" for both.
    if (!std::ifstream(ruta, std::ios::binary)) return std::nullopt;
    return LeerDe(ruta);
}

std::string Carpeta::LeerDe(const std::string& ruta) {
    std::ifstream entrada(ruta, std::ios::binary);
    std::ostringstream contenido;
    contenido << entrada.rdbuf();
    return contenido.str();
}

std::vector<std::string> Carpeta::Archivos() const {
    std::vector<std::string> nombres;
    for (const auto& e : std::filesystem::directory_iterator(ruta_))
        nombres.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare with a fixed list.
    std::sort(nombres.begin(), nombres.end());
    return nombres;
}

// A program built for another CPU runs under the emulator that CMake names, its words separated
// by '|': the tool's own words come behind them.
static std::vector<std::string> Emulador() {
    std::vector<std::string> palabras;
    const std::string texto = RUVEK_EMULADOR;
    for (std::size_t inicio = 0; inicio < texto.size();) {
        std::size_t fin = texto.find('|', inicio);
        // The last word has no '|' behind it. Left at npos, fin + 1 would wrap to 0 and the loop
        // would start over: "a|bc" gives "a" at 0, "bc" at 2, and ends with inicio = 5.
        if (fin == std::string::npos) fin = texto.size();
        palabras.push_back(texto.substr(inicio, fin - inicio));
        inicio = fin + 1;
    }
    return palabras;
}

Resultado EjecutarDelProyecto(const Carpeta& carpeta, const std::string& programa,
                              const std::vector<std::string>& argumentos,
                              const std::string& entrada) {
    std::vector<std::string> emulador = Emulador();
    if (emulador.empty()) return EjecutarPrograma(carpeta, programa, argumentos, entrada);
    // The emulator's first word is left out because it becomes the program to run, and
    // EjecutarPrograma puts that in argv[0] itself.
    std::vector<std::string> todos(emulador.begin() + 1, emulador.end());
    todos.push_back(programa);
    todos.insert(todos.end(), argumentos.begin(), argumentos.end());
    return EjecutarPrograma(carpeta, emulador[0], todos, entrada);
}

std::string OrdenDeRuvek() {
    std::string orden;
    // Single quotes keep a word with spaces whole in the shell; a word must not contain a single
    // quote itself.
    for (const std::string& palabra : Emulador()) orden += "'" + palabra + "' ";
    return orden + "'" + RUVEK_BIN + "'";
}

Resultado Ejecutar(const Carpeta& carpeta, const std::vector<std::string>& argumentos,
                   const std::string& entrada) {
    return EjecutarDelProyecto(carpeta, RUVEK_BIN, argumentos, entrada);
}

Resultado EjecutarPrograma(const Carpeta& carpeta, const std::string& programa,
                           const std::vector<std::string>& argumentos, const std::string& entrada) {
    // Standard error goes to a file outside the folder, whose listing the tests compare.
    const std::string plantilla = ArchivoTemporalNuevo("ruvek-errores");
    int errores = open(plantilla.c_str(), O_RDWR | O_TRUNC);
    if (errores < 0) throw std::runtime_error("open " + plantilla);
    int haciaHijo[2], desdeHijo[2];
    if (pipe(haciaHijo) != 0 || pipe(desdeHijo) != 0) throw std::runtime_error("pipe");
    pid_t hijo = fork();
    if (hijo == 0) {
        dup2(haciaHijo[0], 0);
        dup2(desdeHijo[1], 1);
        dup2(errores, 2);
        // The child must drop its copy of the input's write end too, or it would never see end of
        // file on its own standard input.
        close(haciaHijo[0]);
        close(haciaHijo[1]);
        close(desdeHijo[0]);
        close(desdeHijo[1]);
        // execv does not search the PATH and runs after this chdir, so a relative program path
        // would be resolved inside the folder.
        if (chdir(carpeta.Ruta().c_str()) != 0) _exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(programa.c_str()));
        for (const std::string& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(programa.c_str(), argv.data());
        _exit(127);
    }
    // While the parent held the output's write end, the read loop below would never reach end of
    // file.
    close(haciaHijo[0]);
    close(desdeHijo[1]);
    // Small inputs only: they fit the pipe, so writing first cannot block against the reads.
    if (!entrada.empty() && write(haciaHijo[1], entrada.data(), entrada.size()) < 0)
        throw std::runtime_error("write");
    close(haciaHijo[1]);
    Resultado resultado;
    char bloque[65536];
    ssize_t n;
    while ((n = read(desdeHijo[0], bloque, sizeof bloque)) > 0) resultado.salida.append(bloque, n);
    close(desdeHijo[0]);
    int estado = 0;
    // Waiting comes after the output is drained: a child blocked on a full pipe would never exit.
    waitpid(hijo, &estado, 0);
    // A death by signal n is reported as 128 + n, as shells do: signal 11 gives 139.
    resultado.estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
    // The child wrote through the same open file description, so the shared offset stands behind
    // its last byte.
    lseek(errores, 0, SEEK_SET);
    while ((n = read(errores, bloque, sizeof bloque)) > 0) resultado.errores.append(bloque, n);
    close(errores);
    unlink(plantilla.c_str());
    return resultado;
}

bool Hay(const char* programa) {
    const bool hay =
        std::system((std::string("command -v ") + programa + " >/dev/null 2>&1").c_str()) == 0;
    // ADD_FAILURE does not leave the test: the caller still gets false and skips its check.
    if (!hay && std::getenv("RUVEK_SIN_OMITIR") != nullptr)
        ADD_FAILURE() << programa << " is not installed, and RUVEK_SIN_OMITIR asks for every check";
    return hay;
}

int EnCarpeta(const Carpeta& carpeta, const std::string& orden) {
    return std::system(("cd '" + carpeta.Ruta() + "' && " + orden).c_str());
}
