// The option search over the command line.
#include <cstring>

#include "run/ejecucion.h"

static void AMinusculas(char* texto) {
    for (; *texto; ++texto)
        if (*texto >= 'A' && *texto <= 'Z') *texto = static_cast<char>(*texto - 'A' + 'a');
}

// The option texts are already lower case. Every argument is searched, however many there
// are: an option is never lost behind a long list of arguments.
int BuscarArgumento(const char* opcion, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        AMinusculas(argv[i]);
        if (std::strstr(argv[i], opcion) != nullptr) return i;
    }
    return 0;
}
