// Replays a fuzz corpus as an ordinary test: every file of the folders given runs through the
// fuzz target once, in the order of their names, each named on standard error before it runs
// so that a crash tells which input caused it. A crash or a sanitizer report fails the test.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t longitud);

int main(int argc, char** argv) {
    int casos = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<std::filesystem::path> archivos;
        for (const auto& e : std::filesystem::directory_iterator(argv[i]))
            if (e.is_regular_file()) archivos.push_back(e.path());
        std::sort(archivos.begin(), archivos.end());
        for (const auto& archivo : archivos) {
            std::fprintf(stderr, "%s\n", archivo.filename().c_str());
            std::fflush(stderr);
            std::ifstream entrada(archivo, std::ios::binary);
            std::vector<uint8_t> datos((std::istreambuf_iterator<char>(entrada)),
                                       std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(datos.data(), datos.size());
            ++casos;
        }
    }
    std::printf("%d inputs replayed\n", casos);
    return casos > 0 ? 0 : 1;
}
