// The strict builds of the consumers, one set of flags for every test that checks them.
#include "comun/c_estricto.h"

#include <gtest/gtest.h>

// Compiles the given sources of a Carpeta with gcc, and again with clang where Hay finds it, so
// that a warning from either fails the calling test.
const std::string kC89Estricto = "-std=c89 -pedantic -Wall -Wextra -Werror";
const std::string kConversiones = "-Wconversion -Wsign-conversion -Wbad-function-cast";

void ComprobarEstricto(const Carpeta& carpeta, const std::vector<std::string>& fuentes) {
    std::string lista;
    for (const std::string& f : fuentes) lista += " '" + f + "'";
    // -c stops before linking, so the sources need no main.
    EXPECT_EQ(EnCarpeta(carpeta, "gcc " + kC89Estricto + " " + kConversiones + " -c" + lista), 0)
        << lista;
    if (Hay("clang")) {
        // With -Werror, a clang too old to know -Wno-unsafe-buffer-usage would fail on that flag
        // itself; -Wno-unknown-warning-option prevents it.
        EXPECT_EQ(EnCarpeta(carpeta, "clang " + kC89Estricto +
                                         " -Weverything -Wno-unknown-warning-option "
                                         "-Wno-unsafe-buffer-usage -c" +
                                         lista),
                  0)
            << lista;
    }
}
