// The "%f", "%u" and "%ld" texts against the C library's printf, and the code page 437 bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "console/numeros/formato_numero.h"
#include "console/numeros/lado_de_texto.h"
#include "console/texto/cp437.h"

namespace {

std::string Real(double v) {
    char texto[kMaxTextoReal];
    return std::string(texto, TextoReal(v, texto));
}

std::string DeFloat(float f) {
    char texto[kMaxTextoReal];
    return std::string(texto, TextoFloat(f, texto));
}

// printf's digits, with the tool's rules for the sign of zero digits and for infinities.
std::string ComoPrintf(double v) {
    if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
    char texto[400];
    std::snprintf(texto, sizeof texto, "%f", v);
    std::string s = texto;
    if (s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
    return s;
}

TEST(TextoReal, ReglasDelSignoYEspeciales) {
    struct Caso {
        double valor;
        const char* texto;
    } casos[] = {
        {0.0, "0.000000"},
        {-0.0, "0.000000"},
        {-0.0000004, "0.000000"},
        {-0.0000006, "-0.000001"},
        {1.5, "1.500000"},
        {-7.5, "-7.500000"},
        {0.0078125, "0.007812"}, // exact half, even digit stays
        {0.0234375, "0.023438"}, // exact half, odd digit rounds up
        {-0.0078125, "-0.007812"},
        {2.5e-7, "0.000000"},
        {std::numeric_limits<double>::infinity(), "Inf"},
        {-std::numeric_limits<double>::infinity(), "-Inf"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {double{std::numeric_limits<float>::max()},
         "340282346638528859811704183484516925440.000000"},
    };
    for (const Caso& c : casos) EXPECT_EQ(Real(c.valor), c.texto) << c.valor;
}

TEST(TextoReal, IgualQuePrintfEnMuchosValores) {
    std::mt19937_64 azar(12345);
    for (int i = 0; i < 200000; ++i) {
        uint32_t bits = static_cast<uint32_t>(azar());
        float f;
        std::memcpy(&f, &bits, 4);
        if (std::isnan(f)) continue;
        double d = f;
        ASSERT_EQ(Real(d), ComoPrintf(d)) << std::hexfloat << d;
        ASSERT_EQ(DeFloat(f), ComoPrintf(d)) << std::hexfloat << d;
    }
    // Halves at the seventh decimal and their neighbours, both signs.
    for (int k = -100000; k <= 100000; ++k) {
        double mitad = (k + 0.5) / 1e6;
        for (double v : {mitad, std::nextafter(mitad, 1e9), std::nextafter(mitad, -1e9),
                         std::ldexp(double(k), -7), std::ldexp(double(k), -20)})
            ASSERT_EQ(Real(v), ComoPrintf(v)) << std::hexfloat << v;
    }
    // Integer parts at every count of digits, around each power of ten, as floats hold them.
    for (double potencia = 1; potencia <= 1e10; potencia *= 10)
        for (double v : {potencia - 1, potencia - 0.25, potencia, potencia + 0.5, potencia + 1}) {
            const double f = static_cast<float>(v);
            ASSERT_EQ(Real(f), ComoPrintf(f)) << std::hexfloat << f;
            ASSERT_EQ(Real(-f), ComoPrintf(-f)) << std::hexfloat << -f;
        }
}

// The float's own arithmetic against printf's digits of its double: every float below 2^32
// was once checked so (2,667,577,344 of them); the random floats above, and here the edges.
TEST(TextoFloat, IgualQuePrintfDeSuDouble) {
    const float kMax = std::numeric_limits<float>::max();
    const float kInf = std::numeric_limits<float>::infinity();
    std::vector<float> bordes = {0.0f,
                                 -0.0f,
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::min(),
                                 4294967040.0f,
                                 4294967296.0f,
                                 8388608.0f,
                                 16777216.0f,
                                 kMax,
                                 kInf,
                                 -kInf};
    // Halves of the sixth decimal that floats hold exactly, and their neighbours.
    for (int k = -300; k <= 300; ++k) bordes.push_back(std::ldexp(float(k), -7));
    // Integer parts of every count of digits up to ten.
    for (float potencia = 1; potencia < 1e10f; potencia *= 10)
        for (float v : {potencia - 1, potencia, potencia + 0.25f, potencia * 9.5f})
            bordes.push_back(v);
    for (float v : bordes)
        for (float f : {v, -v, std::nextafter(v, 0.0f), std::nextafter(v, kInf)})
            ASSERT_EQ(DeFloat(f), ComoPrintf(f)) << std::hexfloat << f;
    EXPECT_EQ(DeFloat(std::numeric_limits<float>::quiet_NaN()), "NaN");
    // Every six decimals, from the floats between 1 and 2 (spaced closer than 10^-6).
    for (int d = 0; d < 1000000; ++d) {
        const float f = static_cast<float>(1.0 + (d + 0.3) / 1e6);
        ASSERT_EQ(DeFloat(f), ComoPrintf(f)) << std::hexfloat << f;
    }
}

TEST(TextoEnteros, SinSignoYConSigno) {
    char texto[32];
    EXPECT_EQ(std::string(texto, TextoSinSigno(4294967295u, texto)), "4294967295");
    EXPECT_EQ(std::string(texto, TextoSinSigno(0, texto)), "0");
    EXPECT_EQ(std::string(texto, TextoEntero(-2147483648L, texto)), "-2147483648");
    EXPECT_EQ(std::string(texto, TextoEntero(87, texto)), "87");
}

TEST(Cp437, CaracteresDeLosTextos) {
    const char* texto = "■─áíóéºA\n";
    char destino[32];
    std::size_t n = TraducirCp437(texto, std::strlen(texto), destino);
    EXPECT_EQ(std::string(destino, n), "\xFE\xC4\xA0\xA1\xA2\x82\xA7"
                                       "A\n");
    const char* ajeno = "€"; // not in code page 437
    n = TraducirCp437(ajeno, std::strlen(ajeno), destino);
    EXPECT_EQ(std::string(destino, n), "?");
}

TEST(LadoDeTexto, ComoAtoiConTopes) {
    struct Caso {
        const char* texto;
        int32_t lado;
    } casos[] = {
        {"40", 40},
        {"41", 41},
        {"", 0},
        {"abc", 0},
        {"-6", -6},
        {"99999999999", 2147483647},
        {"-99999999999", INT32_MIN},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", 2147483647},
        {" \t+12z", 12},
        {"+-3", 0},
        {"12 34", 12},
        {"-", 0},
        {"00000000000000000000042", 42},
    };
    for (const Caso& c : casos) EXPECT_EQ(LadoDeTexto(c.texto), c.lado) << c.texto;
}

} // namespace
