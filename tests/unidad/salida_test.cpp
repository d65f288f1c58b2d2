// Formatted console output: formats too long for one compiled piece, and progress lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "comun/temporal.h"
#include "comun/texto_esperado.h"
#include "con_tablas.h"
#include "console/texto/salida.h"

namespace {

using Salida = ConTablas;

// 40 conversions and more than 512 bytes of text: the format is written in several pieces,
// and every conversion still takes its own argument.
TEST_F(Salida, FormatoLargoEnVariosTramos) {
    static const char kLargo[] =
        "■ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ "
        "■ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ "
        "■ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ "
        "■ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ %ld ─ "
        "0123456789012345678901234567890123456789012345678901234567890123456789"
        "0123456789012345678901234567890123456789012345678901234567890123456789"
        "0123456789012345678901234567890123456789012345678901234567890123456789"
        "0123456789012345678901234567890123456789012345678901234567890123456789"
        "0123456789012345678901234567890123456789012345678901234567890123456789"
        "■ %s %u %f %% fin\n";
    Imprimir(kLargo, 0L, 1L, 2L, 3L, 4L, 5L, 6L, 7L, 8L, 9L, 10L, 11L, 12L, 13L, 14L, 15L, 16L, 17L,
             18L, 19L, 20L, 21L, 22L, 23L, 24L, 25L, 26L, 27L, 28L, 29L, 30L, 31L, 32L, 33L, 34L,
             35L, 36L, 37L, 38L, 39L, "nombre", 7u, -0.0);
    std::string esperado;
    for (int i = 0; i < 40; ++i) esperado += (i % 10 == 0 ? "■ " : "") + std::to_string(i) + " ─ ";
    for (int i = 0; i < 5; ++i)
        esperado += "0123456789012345678901234567890123456789012345678901234567890123456789";
    esperado += "■ nombre 7 0.000000 % fin\n";
    EXPECT_EQ(Consola(), Cp437(esperado));
}

// A progress line that repeats is the same text each time, and a new value gives a new text.
TEST_F(Salida, ProgresoRepetido) {
    for (long v : {0L, 0L, 0L, 33L, 33L, 66L}) ImprimirProgreso("■ Coeficientes %ld%%...  \r", v);
    ImprimirProgreso("■ Ordenando %ld%%...     \r", 66L);
    EXPECT_EQ(Consola(), Cp437("■ Coeficientes 0%...  \r■ Coeficientes 0%...  \r"
                               "■ Coeficientes 0%...  \r■ Coeficientes 33%...  \r"
                               "■ Coeficientes 33%...  \r■ Coeficientes 66%...  \r"
                               "■ Ordenando 66%...     \r"));
}

// A run of equal progress lines written at once gives the bytes of one call per line, runs of
// 0, 1 and more, after other lines and between them, and runs that fill the console's buffer
// several times over.
TEST_F(Salida, ProgresoRepetidoEnTramos) {
    const struct {
        const char* formato;
        long valor, veces;
    } tramos[] = {
        {"■ Coeficientes %ld%%...  \r", 0, 3},      {"■ Coeficientes %ld%%...  \r", 0, 2},
        {"■ Coeficientes %ld%%...  \r", 33, 0},     {"■ Coeficientes %ld%%...  \r", 33, 1},
        {"■ Ordenando %ld%%...     \r", 33, 4},     {"■ Coeficientes %ld%%...  \r", 66, 2},
        {"■ Coeficientes %ld%%...  \r", 99, 12345}, {"■ Ordenando %ld%%...     \r", 7, 9999}};
    for (const auto& t : tramos)
        for (long i = 0; i < t.veces; ++i) ImprimirProgreso(t.formato, t.valor);
    const std::string porLinea = Consola();
    ASSERT_FALSE(porLinea.empty());
    for (const auto& t : tramos) ImprimirProgresoRepetido(t.formato, t.valor, t.veces);
    EXPECT_EQ(Consola(), porLinea);
    ProgresoPorTramos progreso{"■ Ordenando %ld%%...     \r"};
    for (long v : {0L, 0L, 0L, 33L, 66L, 66L}) progreso.Anotar(v);
    progreso.Terminar();
    for (long v : {0L, 0L, 0L, 33L, 66L, 66L}) ImprimirProgreso("■ Ordenando %ld%%...     \r", v);
    const std::string ambos = Consola();
    EXPECT_EQ(ambos.substr(0, ambos.size() / 2), ambos.substr(ambos.size() / 2));
}

// The share worked out where it changes is the division's for every item, the items taken one
// by one or in steps, and at the largest totals the tool has.
TEST(Porcentaje, ComoLaDivisionDeCadaElemento) {
    for (int32_t total : {1, 2, 3, 7, 99, 100, 101, 199, 316, 1000, 49928, 50000}) {
        for (int32_t paso : {1, 2, 3}) {
            Porcentaje porcentaje{total};
            for (int32_t hechos = 0; hechos < total; hechos += paso)
                ASSERT_EQ(porcentaje.De(hechos), (100 * hechos) / total) << total << " " << hechos;
        }
    }
}

// The output file's lines of floats written straight into its buffer hold the bytes the general
// formatted writing gives: every kind of value, lines compiled for the file and a long format
// that is not kept (more than one piece), and lines enough to fill the buffer many times over.
TEST_F(Salida, RealesComoLaEscrituraGeneral) {
    const float v[] = {0.0f,      -0.0f,    1.5f,      -0.0000004f, 123456.789f, -1e30f, 1e-7f,
                       3.0e9f,    INFINITY, -INFINITY, NAN,         0.1f,        -2.5f,  0.0000005f,
                       -4096.25f, 1e22f,    0.125f,    -7.0f,       2.0000005f,  -0.1f};
    const int nv = static_cast<int>(std::size(v));
    static const char kLargo[] = "■ %f ─ %f ─ %f ─ %f ─ %f ─ %f ─ %f ─ %f ─ %f ─ %f ─ "
                                 "%f ─ %f ─ %f ─ %f ─ %f ─ %f ─ %f ─ %f ─ %f ─ %f %%\n";
    auto archivo = [&](bool compiladas) {
        const std::string nombre = ArchivoTemporalNuevo("ruvek-salida");
        EXPECT_TRUE(AbrirSalida(nombre.c_str()));
        const FormaSalida largo = CompilarFormaSalida(kLargo),
                          fila = CompilarFormaSalida("        %f, %f, %f, %f,\n"),
                          cierre = CompilarFormaSalida("        %f, %f, %f, %f }; \n");
        EXPECT_EQ(largo.indice, -1);
        EXPECT_GE(fila.indice, 0);
        for (int linea = 0; linea < 6000; ++linea) {
            float f[20];
            double w[20];
            for (int k = 0; k < 20; ++k) w[k] = f[k] = v[(linea * 7 + k * 3) % nv];
            const bool esLargo = linea % 50 == 0;
            if (compiladas)
                ImprimirSalidaFloats(esLargo     ? largo
                                     : linea % 3 ? fila
                                                 : cierre,
                                     f, esLargo ? 20 : 4);
            else if (esLargo)
                ImprimirSalida(kLargo, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9],
                               w[10], w[11], w[12], w[13], w[14], w[15], w[16], w[17], w[18],
                               w[19]);
            else
                ImprimirSalida(linea % 3 ? "        %f, %f, %f, %f,\n"
                                         : "        %f, %f, %f, %f }; \n",
                               w[0], w[1], w[2], w[3]);
        }
        EXPECT_TRUE(CerrarSalida());
        std::ifstream entrada(nombre, std::ios::binary);
        std::string texto((std::istreambuf_iterator<char>(entrada)),
                          std::istreambuf_iterator<char>());
        unlink(nombre.c_str());
        return texto;
    };
    const std::string general = archivo(false);
    EXPECT_GT(general.size(), 300000u);
    EXPECT_EQ(archivo(true), general);
}

// Formats built at run time, one buffer holding another text each time: each call writes its
// own text, for plain lines, progress lines and a format cut where one piece is full.
TEST_F(Salida, FormatosQueCambianEnElMismoSitio) {
    char formato[700];
    std::snprintf(formato, sizeof formato, "■ uno %%ld \n");
    Imprimir(formato, 1L);
    std::snprintf(formato, sizeof formato, "■ dos %%u \n");
    Imprimir(formato, 2u);
    std::snprintf(formato, sizeof formato, "■ Paso %%ld \r");
    ImprimirProgreso(formato, 5L);
    std::snprintf(formato, sizeof formato, "■ Otro %%ld \r");
    ImprimirProgreso(formato, 5L);
    // 508 bytes, then a % that was "%lx" (no conversion) and is now "%ld".
    std::string relleno(508, 'a');
    std::snprintf(formato, sizeof formato, "%s%%lx|\n", relleno.c_str());
    // A format made at run time is the point here (Ubuntu's compilers warn of it by default).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    Imprimir(formato);
#pragma GCC diagnostic pop
    std::snprintf(formato, sizeof formato, "%s%%ld|\n", relleno.c_str());
    Imprimir(formato, 9L);
    EXPECT_EQ(Consola(), Cp437("■ uno 1 \n■ dos 2 \n■ Paso 5 \r■ Otro 5 \r" + relleno + "lx|\n" +
                               relleno + "9|\n"));
}

} // namespace
