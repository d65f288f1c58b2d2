// The fuzz targets' private folder for their input and output files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

// Made once per process (mkdtemp: a new name no one else holds) and removed with everything in
// it when the process ends. Never destroyed itself, so that the removal at exit can still read
// it.
inline const std::filesystem::path& CarpetaTemporal() {
    static const std::filesystem::path* carpeta = [] {
        std::string plantilla = std::filesystem::temp_directory_path() / "ruvek-fuzz-XXXXXX";
        if (mkdtemp(plantilla.data()) == nullptr) std::abort();
        auto* ruta = new std::filesystem::path(plantilla);
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(CarpetaTemporal(), error);
        });
        return ruta;
    }();
    return *carpeta;
}
