// The fuzz targets' private folder for their input and output files.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

inline constexpr char kPrefijoCarpeta[] = "ruvek-fuzz-";

// A job that dies on a find (or is killed) never reaches its removal at exit, so each new one
// first removes the folders of processes that are gone: their names begin with the pid.
inline void QuitarCarpetasHuerfanas(const std::filesystem::path& base) {
    std::error_code error;
    for (const auto& entrada : std::filesystem::directory_iterator(base, error)) {
        const std::string nombre = entrada.path().filename().string();
        const std::size_t prefijo = sizeof kPrefijoCarpeta - 1;
        if (nombre.size() != prefijo + 16 || nombre.compare(0, prefijo, kPrefijoCarpeta) != 0)
            continue;
        const std::string hex = nombre.substr(prefijo, 8);
        if (hex.find_first_not_of("0123456789abcdef") != std::string::npos) continue;
        const pid_t pid = pid_t(std::strtoul(hex.c_str(), nullptr, 16));
        if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entrada.path(), error);
    }
}

// Made once per process under the system's temporary folder, with a new name no one else
// holds, and removed with everything in it when the process ends. The name is the pid and a
// random part, in lower-case hexadecimal: the tool lower-cases the paths it is given and finds
// its options anywhere in them, and neither a capital nor an i, o, v or x behind a '-' can
// appear in it. Never destroyed itself, so that the removal at exit can still read it.
inline const std::filesystem::path& CarpetaTemporal() {
    static const std::filesystem::path* carpeta = [] {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        QuitarCarpetasHuerfanas(base);
        std::random_device azar;
        std::string nombre;
        for (int intento = 0;; ++intento) {
            if (intento == 100) std::abort();
            char sufijo[17];
            std::snprintf(sufijo, sizeof sufijo, "%08x%08x", unsigned(getpid()), unsigned(azar()));
            nombre = (base / (kPrefijoCarpeta + std::string(sufijo))).string();
            if (mkdir(nombre.c_str(), 0700) == 0) break;
            if (errno != EEXIST) std::abort();
        }
        auto* ruta = new std::filesystem::path(nombre);
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(CarpetaTemporal(), error);
        });
        return ruta;
    }();
    return *carpeta;
}

// The input of a target of one format (RUVEK_FORMATO) written into the folder, named by its
// extension; its path. An SRTM tile is told by its name and its length: the input is the start
// of a three arc-second tile's heights, the rest of them zero.
inline std::string EscribirEntrada(const void* datos, std::size_t longitud,
                                   const std::string& formato) {
    const bool hoja = formato == "hgt";
    const std::string ruta =
        (CarpetaTemporal() / (hoja ? std::string("N45E006.hgt") : "entrada." + formato)).string();
    std::ofstream archivo(ruta, std::ios::binary | std::ios::trunc);
    archivo.write(static_cast<const char*>(datos), std::streamsize(longitud));
    if (hoja) archivo << std::string(1201 * 1201 * 2 - longitud, '\0');
    return ruta;
}
