// The fuzz targets' private folder for their input and output files.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include <sys/stat.h>

// Made once per process under the system's temporary folder, with a new name no one else
// holds, and removed with everything in it when the process ends. The name's random part is
// lower-case hexadecimal: the tool lower-cases the paths it is given and finds its options
// anywhere in them, and neither a capital nor an i, o, v or x behind a '-' can appear in it.
// Never destroyed itself, so that the removal at exit can still read it.
inline const std::filesystem::path& CarpetaTemporal() {
    static const std::filesystem::path* carpeta = [] {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device azar;
        std::string nombre;
        for (int intento = 0;; ++intento) {
            if (intento == 100) std::abort();
            char sufijo[9];
            std::snprintf(sufijo, sizeof sufijo, "%08x", unsigned(azar()));
            nombre = (base / ("ruvek-fuzz-" + std::string(sufijo))).string();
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
