// The world's folder: what may be replaced, the temporary folder, and the exchange that puts it
// in place at once where the system can (renameat2), else by two renames.
#include "teselar/carpeta.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "comun/error.h"
#include "comun/escritura.h"

namespace fs = std::filesystem;

namespace {

// Written by the signal handler and read by Recibida from the normal flow, hence atomic.
std::atomic<int> senalRecibida{0};
constexpr int kSenales[3] = {SIGINT, SIGTERM, SIGHUP};
// The actions found before ours, by position in kSenales. They belong to the whole process: a
// second SenalesDelMundo alive at the same time would save AlRecibir here as the earlier handler.
struct sigaction antes[3];

// Only stores the number, since little else may be done inside a signal handler. The signal no
// longer ends the process; the work has to ask Recibida.
void AlRecibir(int senal) {
    senalRecibida = senal;
}

// "f003c005" followed by one of the extensions.
bool EsDeTesela(const std::string& nombre, std::initializer_list<const char*> extensiones) {
    // Nine characters at least, so that every index read below exists and something follows the
    // eight of the name.
    if (nombre.size() < 9 || nombre[0] != 'f' || nombre[4] != 'c') return false;
    // The cast keeps the argument of isdigit from being negative for bytes above 127.
    for (int i : {1, 2, 3, 5, 6, 7})
        if (!std::isdigit(uint8_t(nombre[std::size_t(i)]))) return false;
    // The whole rest must match: f003c005.c passes with ".c", f003c005.c.bak does not.
    for (const char* e : extensiones)
        if (nombre.substr(8) == e) return true;
    return false;
}

// The stem of a world's JSON index in the folder, or empty where it has none, or several.
std::string NombreDelMundo(const fs::path& carpeta) {
    std::string nombre;
    int indices = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(carpeta))
        if (e.path().extension() == ".json") nombre = e.path().stem().string(), ++indices;
    // With several indices nombre holds whichever came last, so the count decides. An empty name
    // makes Ajenos take no index file as the world's.
    return indices == 1 ? nombre : "";
}

// What in the folder is not of a world written by teselar (its files, and its folders ruvek and
// fijo with theirs), by name.
std::vector<std::string> Ajenos(const fs::path& carpeta) {
    const std::string mundo = NombreDelMundo(carpeta);
    std::vector<std::string> ajenos;
    for (const fs::directory_entry& e : fs::directory_iterator(carpeta)) {
        const std::string n = e.path().filename().string();
        // is_regular_file follows links, so a link to a file would pass without the second test.
        const bool archivo = e.is_regular_file() && !e.is_symlink();
        bool nuestro =
            archivo && (EsDeTesela(n, {".ply", ".c", ".bin"}) ||
                        (!mundo.empty() && (n == mundo + ".json" || n == mundo + ".h" ||
                                            n == mundo + ".c" || n == mundo + "_tablas.c")));
        // The two folders count as ours even when empty, but what they hold is judged entry by
        // entry: a folder or a link inside them is foreign, and so is a .h in ruvek.
        if ((n == "ruvek" || n == "fijo") && e.is_directory() && !e.is_symlink()) {
            nuestro = true;
            for (const fs::directory_entry& d : fs::directory_iterator(e.path())) {
                const std::string m = d.path().filename().string();
                if (!(d.is_regular_file() && !d.is_symlink() &&
                      EsDeTesela(m, n == "ruvek" ? std::initializer_list<const char*>{".c"}
                                                 : std::initializer_list<const char*>{".c", ".h"})))
                    ajenos.push_back(n + "/" + m);
            }
        }
        if (!nuestro) ajenos.push_back(n);
    }
    return ajenos;
}

// Goes from the cheap tests to the reading of the folder. A destination that does not exist passes
// at once, as there is nothing to lose.
void RechazarDestino(const fs::path& destino, const fs::path& fuente) {
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is missing is also seen and
    // refused.
    const fs::file_status estado = fs::symlink_status(destino, error);
    if (!fs::exists(estado)) return;
    if (fs::is_symlink(estado))
        throw ErrorTerreno("la salida " + destino.string() +
                           " es un enlace simbólico: el mundo se escribe en una carpeta, y no se "
                           "toca");
    if (!fs::is_directory(estado))
        throw ErrorTerreno("la salida " + destino.string() +
                           " no es una carpeta: el mundo se escribe en una carpeta, y no se toca");
    // Both paths are made absolute, without links or dots, to be compared component by component.
    // The source lies inside when the folder's components run out first: /a/m contains /a/m/s.ply
    // but not /a/mundo/s.ply.
    const fs::path dentro = fs::weakly_canonical(fuente, error);
    const fs::path carpeta = fs::weakly_canonical(destino, error);
    if (!error &&
        std::mismatch(carpeta.begin(), carpeta.end(), dentro.begin(), dentro.end()).first ==
            carpeta.end())
        throw ErrorTerreno("la fuente " + fuente.string() + " está en la carpeta de salida " +
                           destino.string() + ", que se reemplaza entera");
    std::vector<std::string> ajenos = Ajenos(destino);
    if (!ajenos.empty())
        throw ErrorTerreno("la carpeta " + destino.string() +
                           " tiene archivos que no son de un mundo de teselas (" +
                           ListaBreve(ajenos) +
                           "): el mundo se escribe en una carpeta nueva, vacía o de otro mundo, "
                           "que se reemplaza entera");
}

// With the bar left on, parent_path of "mundo/" would be "mundo", and the temporary folder would
// be made inside the destination. A lone "/" stays.
std::string SinBarraFinal(std::string ruta) {
    while (ruta.size() > 1 && ruta.back() == '/') ruta.pop_back();
    return ruta;
}

} // namespace

void CarpetaDelMundo::Comprobar(const std::string& destino, const std::string& fuente) {
    RechazarDestino(SinBarraFinal(destino), fuente);
}

CarpetaDelMundo::CarpetaDelMundo(const std::string& destino, const std::string& fuente) {
    destino_ = SinBarraFinal(destino);
    RechazarDestino(destino_, fuente);
    // The temporary folder goes beside the destination because a rename cannot cross file systems.
    // A bare name has an empty parent, which stands for the current folder.
    const fs::path padre =
        fs::path(destino_).parent_path().empty() ? fs::path(".") : fs::path(destino_).parent_path();
    // mkdtemp writes the chosen name over the X's, so the template has to be a string of our own.
    std::string plantilla = (padre / ".ruvek-XXXXXX").string();
    if (mkdtemp(plantilla.data()) == nullptr)
        throw ErrorTerreno("no se puede escribir " + destino_ + ": " + MotivoDeArchivo(errno));
    ruta_ = plantilla;
    // mkdtemp keeps the folder private; the world gets the mode any new folder of the user gets.
    const mode_t mascara = umask(0);
    // The mask can only be read by setting it, so it is put back at once. With a mask of 022 the
    // folder gets 0755.
    umask(mascara);
    chmod(ruta_.c_str(), 0777 & ~mascara);
}

// ruta_ decides what goes: the unfinished world if Colocar never succeeded, the old one after a
// replacement, nothing when it is empty. The error code keeps remove_all from throwing out of a
// destructor.
CarpetaDelMundo::~CarpetaDelMundo() {
    std::error_code error;
    if (!ruta_.empty()) fs::remove_all(ruta_, error);
}

void CarpetaDelMundo::Escribir(const std::string& nombre, const std::string& bytes) const {
    const std::string ruta = ruta_ + "/" + nombre;
    std::FILE* archivo = std::fopen(ruta.c_str(), "wb");
    bool bien =
        archivo != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), archivo) == bytes.size();
    // Kept before fclose, which may change errno.
    int motivo = errno;
    // fclose writes out what is still buffered, so a full disk may show only here. Its reason
    // counts only if nothing failed earlier.
    if (archivo != nullptr && std::fclose(archivo) != 0 && bien) bien = false, motivo = errno;
    if (!bien)
        throw ErrorTerreno("no se puede escribir " + destino_ + "/" + nombre + ": " +
                           MotivoDeArchivo(motivo));
}

void CarpetaDelMundo::Crear(const std::string& nombre) const {
    // The process's mask trims 0777, which gives the folder the same mode the constructor gives
    // the temporary one.
    if (mkdir((ruta_ + "/" + nombre).c_str(), 0777) != 0)
        throw ErrorTerreno("no se puede escribir " + destino_ + "/" + nombre + ": " +
                           MotivoDeArchivo(errno));
}

void CarpetaDelMundo::Colocar() {
    std::error_code error;
    const bool habia = fs::exists(fs::symlink_status(destino_, error));
    // The exchange swaps the two names in one step, so the destination is never missing. ruta_
    // then names the old world, and the destructor removes it.
    if (habia &&
        renameat2(AT_FDCWD, ruta_.c_str(), AT_FDCWD, destino_.c_str(), RENAME_EXCHANGE) != 0) {
        // A file system without the exchange: the old world aside, the new one in its place.
        const std::string viejo = ruta_ + "-viejo";
        // rename cannot replace a folder that has files in it, so the old world has to leave the
        // name first.
        if (std::rename(destino_.c_str(), viejo.c_str()) != 0)
            throw ErrorTerreno("no se puede escribir " + destino_ + ": " + MotivoDeArchivo(errno));
        if (std::rename(ruta_.c_str(), destino_.c_str()) != 0) {
            // Saved before the rename that puts the old world back, which may change errno. ruta_
            // still names the new world, so the destructor clears it away.
            const int motivo = errno;
            std::rename(viejo.c_str(), destino_.c_str());
            throw ErrorTerreno("no se puede escribir " + destino_ + ": " + MotivoDeArchivo(motivo));
        }
        fs::remove_all(ruta_, error); // empty now: its files went with it
        // Hands the old world to the destructor, as the exchange does.
        ruta_ = viejo;
    } else if (!habia && std::rename(ruta_.c_str(), destino_.c_str()) != 0) {
        throw ErrorTerreno("no se puede escribir " + destino_ + ": " + MotivoDeArchivo(errno));
    }
    // What the temporary name holds now is the world before, or nothing.
    if (!habia) ruta_.clear();
}

SenalesDelMundo::SenalesDelMundo() {
    // Cleared before the handlers are in place; afterwards it could wipe out a signal that had
    // just arrived.
    senalRecibida = 0;
    struct sigaction accion = {};
    accion.sa_handler = AlRecibir;
    sigemptyset(&accion.sa_mask);
    // One call both installs our handler and saves the earlier action at the same position, which
    // the destructor relies on.
    for (int i = 0; i < 3; ++i) sigaction(kSenales[i], &accion, &antes[i]);
}

SenalesDelMundo::~SenalesDelMundo() {
    for (int i = 0; i < 3; ++i) sigaction(kSenales[i], &antes[i], nullptr);
}

// The number stays, even after the object is gone, until the next SenalesDelMundo clears it.
int SenalesDelMundo::Recibida() {
    return senalRecibida.load();
}
