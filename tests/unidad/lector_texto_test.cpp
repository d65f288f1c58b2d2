// The text-mode reader: its character rules, its pieces and its two number reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "comun/temporal.h"
#include "console/numeros/lector_texto.h"

namespace {

// Texts that cross the reader's buffer boundary exercise its refill.
constexpr std::size_t kTamBufferLecturaPrueba = kTamBufferLectura;

// The text in a temporary file, open for reading.
class Lector {
  public:
    explicit Lector(const std::string& texto) {
        nombre_ = ArchivoTemporalNuevo("ruvek-lector");
        int descriptor = open(nombre_.c_str(), O_WRONLY | O_TRUNC);
        EXPECT_EQ(write(descriptor, texto.data(), texto.size()), ssize_t(texto.size()));
        close(descriptor);
        archivo_ = AbrirLectura(nombre_.c_str());
    }
    ~Lector() {
        CerrarLectura(archivo_);
        unlink(nombre_.c_str());
    }
    ArchivoTexto* operator->() const { return archivo_; }
    operator ArchivoTexto*() const { return archivo_; }

  private:
    std::string nombre_;
    ArchivoTexto* archivo_;
};

// A number of reads of one kind, written as a trace: the values, and "!" for a failed read,
// which must leave its target as it was.
template <class T, class Escribir>
std::string Traza(const std::string& texto, int lecturas, bool (*Leer)(ArchivoTexto*, T*),
                  Escribir escribir) {
    Lector lector(texto);
    std::ostringstream traza;
    for (int i = 0; i < lecturas; ++i) {
        T valor = T(7777);
        if (Leer(lector, &valor)) {
            escribir(traza, valor);
            traza << ' ';
        } else {
            EXPECT_EQ(valor, T(7777));
            traza << "! ";
        }
    }
    return traza.str();
}

std::string TrazaReales(const std::string& texto, int lecturas) {
    return Traza<float>(texto, lecturas, LeerReal, [](std::ostream& traza, float valor) {
        char numero[64];
        std::snprintf(numero, sizeof numero, "%g", double{valor});
        traza << numero << (std::signbit(valor) && valor == 0 ? "(-0)" : "");
    });
}

std::string TrazaEnteros(const std::string& texto, int lecturas) {
    return Traza<uint32_t>(texto, lecturas, LeerSinSigno,
                           [](std::ostream& traza, uint32_t valor) { traza << valor; });
}

// A text, how many reads to make of it, and the trace they must give.
struct CasoTraza {
    const char* texto;
    int lecturas;
    const char* traza;
};

TEST(LeerReal, FormasDeUnReal) {
    const CasoTraza casos[] = {
        {"1 1. .5 1.5 +2 -3", 6, "1 1 0.5 1.5 2 -3 "},
        {"1e40 -1e40 1e-50 -1e-50", 4, "inf -inf 0 -0(-0) "},
        {"-0.0 0", 2, "-0(-0) 0 "},
        {"inf 1", 2, "! ! "}, // the read stops at the letter, every time
        {"nan", 1, "! "},
        {"0x10", 2, "0 ! "}, // the x stops the next read
        {"1,5 2", 2, "1 ! "},
        {"1-2", 2, "1 -2 "},
        {"- 5 6", 3, "! 5 6 "},   // a lone sign costs one read
        {"1.2.3", 2, "1.2 0.3 "}, // a second point starts the next real
        {"1.5e3.2", 2, "1500 0.2 "},
        {". 4", 2, "! 4 "}, // a point with no digit is consumed and fails
        {"-. 4", 2, "! 4 "},
        {"1e 2", 2, "1 2 "}, // an exponent letter without digits counts as e0
        {"1e+ 2", 2, "1 2 "},
        {"2E-1x", 2, "0.2 ! "},
        {"\t\n\v\f 8", 1, "8 "},
        {"", 1, "! "},
    };
    for (const CasoTraza& c : casos)
        EXPECT_EQ(TrazaReales(c.texto, c.lecturas), c.traza) << c.texto;
}

TEST(LeerReal, NumerosLargosSeLeenEnteros) {
    std::string ceros(100, '0');
    EXPECT_EQ(TrazaReales("0." + ceros + "1e101 5", 2), "1 5 ");
    EXPECT_EQ(TrazaReales("1" + ceros + "e-100 5", 2), "1 5 ");
    EXPECT_EQ(TrazaReales("-" + std::string(5000, '9') + " 5", 2), "-inf 5 ");
    // Beyond the digits kept exactly, a non-zero digit still rounds up past a half.
    // 16777217 lies halfway between two floats: exactly there it goes to the even one.
    std::string mitad = "16777217." + std::string(2000, '0');
    Lector lector(mitad + " " + mitad + "1");
    float valor;
    ASSERT_TRUE(LeerReal(lector, &valor));
    EXPECT_EQ(valor, 16777216.0f);
    ASSERT_TRUE(LeerReal(lector, &valor));
    EXPECT_EQ(valor, 16777218.0f);
}

TEST(LeerSinSigno, FormasDeUnEntero) {
    const CasoTraza casos[] = {
        {"+7 -1 0", 3, "7 4294967295 0 "},
        {"4294967296 4294967297", 2, "0 1 "},
        {"2.9", 2, "2 ! "},
        {"- 5", 2, "! 5 "},
        {"12345678901234567890 1", 2, "3944680146 1 "},
        {"-99999999999999999999999999999999999999999999999999999999999999999999", 1, "1 "},
        {"a1", 2, "! ! "},
    };
    for (const CasoTraza& c : casos)
        EXPECT_EQ(TrazaEnteros(c.texto, c.lecturas), c.traza) << c.texto;
}

TEST(ModoTexto, RetornosDeCarroYFinDeTexto) {
    EXPECT_EQ(TrazaEnteros("1\r2", 2), "12 ! "); // a lone CR vanishes
    EXPECT_EQ(TrazaEnteros("1\r\n2", 2), "1 2 ");
    EXPECT_EQ(TrazaEnteros("1\r\r2", 2), "1 2 "); // the second CR stays, as a blank
    EXPECT_EQ(TrazaEnteros("1\r\r\r2", 2), "1 2 ");
    EXPECT_EQ(TrazaEnteros("1\r\r\r\r2", 2), "1 2 ");
    EXPECT_EQ(TrazaEnteros("1 2\x1a"
                           "3",
                           3),
              "1 2 ! "); // 0x1A ends the text
}

// The text-mode rules applied to a whole text at once: what the reader must give, wherever
// its buffer ends.
std::string ComoTexto(const std::string& bytes) {
    std::string texto;
    bool descartado = false;
    for (char c : bytes) {
        if (c == '\x1a') break;
        if (c == '\r' && !descartado) {
            descartado = true;
            continue;
        }
        descartado = false;
        texto += c;
    }
    return texto;
}

// The reals of a text read one after another with the C library, up to the first that fails:
// the expected trace, and how many reads make it.
std::string TrazaConStrtof(const std::string& texto, int& lecturas) {
    std::ostringstream traza;
    lecturas = 1;
    const char* p = texto.c_str();
    for (char* fin;; p = fin, ++lecturas) {
        float valor = std::strtof(p, &fin);
        if (fin == p) break;
        char numero[64];
        std::snprintf(numero, sizeof numero, "%g", double{valor});
        traza << numero << ' ';
    }
    return traza.str() + "! ";
}

// Runs of 1 to 20 digits, whole or with a decimal point anywhere in them, each ended by a byte
// on either side of the digits' codes (and by bytes with the high bit set): the value is the
// digits' modulo 2^32 for an integer and strtof's for a real, and the read stops at that byte.
TEST(LeerNumero, CifrasDeCualquierLargoAnteCualquierByte) {
    const char finales[] = {' ', '/', ':', ',', 'x', '\x7f', '\x80', '\xb0', '\xff', '\x01'};
    const std::string digitos = "98765432109876543210";
    for (std::size_t largo = 1; largo <= digitos.size(); ++largo)
        for (char final : finales)
            for (std::size_t punto = 0; punto <= largo; ++punto) {
                const std::string entero = digitos.substr(digitos.size() - largo);
                const std::string real = entero.substr(0, punto) + "." + entero.substr(punto);
                SCOPED_TRACE(real + " " + std::to_string(int(static_cast<unsigned char>(final))));
                uint32_t esperado = 0;
                for (char c : entero) esperado = esperado * 10u + uint32_t(c - '0');
                {
                    Lector lector("-" + entero + final + "7 ");
                    uint32_t valor = 0;
                    ASSERT_TRUE(LeerSinSigno(lector, &valor));
                    EXPECT_EQ(valor, 0u - esperado);
                    EXPECT_EQ(LeerSinSigno(lector, &valor), final == ' ');
                }
                Lector lector(real + final + "7 ");
                float valor = 0;
                ASSERT_TRUE(LeerReal(lector, &valor));
                EXPECT_EQ(valor, std::strtof(real.c_str(), nullptr));
                EXPECT_EQ(LeerReal(lector, &valor), final == ' ');
            }
}

// Reads in a row give what the same number of single reads give, failures, targets left alone
// and numbers dropped included, on texts of plain, odd and failing numbers around the buffer's
// end. Every other
// text is mostly a polygon's plain integers, which a line's reads may take at once.
TEST(LeerNumero, SeguidosComoUnoAUno) {
    const std::string piezas[] = {"12 ",  "-3.25\n", "7e2 ", "x ",
                                  "- 4 ", "1,5 ",    "+0 ",  "4294967297 ",
                                  ".5 ",  "2.9 ",    "\r\n", "99999999999999999999 "};
    const std::string llanas[] = {"3 ", "2028 ", "12345678 ", "0 ", "45  ", "7\n", "123456789 "};
    std::mt19937 azar(24);
    for (int ronda = 0; ronda < 120; ++ronda) {
        std::string texto(ronda % 3 == 0 ? kTamBufferLecturaPrueba - 20 + azar() % 40 : 0, ' ');
        const unsigned sesgo = ronda % 2 == 0 ? 2 : 10;
        for (int i = 0; i < 30; ++i)
            texto += azar() % sesgo != 0 ? llanas[azar() % std::size(llanas)]
                                         : piezas[azar() % std::size(piezas)];
        const int n = 1 + int(azar() % 6);
        for (bool reales : {false, true}) {
            // The bits of every value read, 7 where a read left its target; then the piece
            // where the reads stopped. The reader holds one file at a time.
            auto lecturas = [&](bool seguidos) {
                Lector lector(texto);
                std::vector<uint32_t> bits;
                for (int vuelta = 0; vuelta < 40 / n; ++vuelta) {
                    float f[6];
                    uint32_t u[6];
                    float* pf[6];
                    uint32_t* pu[6];
                    for (int k = 0; k < n; ++k) {
                        f[k] = 7.0f;
                        u[k] = 7u;
                        // Every third read drops its number: a null target in a row, a
                        // target of its own one by one.
                        const bool soltar = k % 3 == 2;
                        pf[k] = soltar ? nullptr : &f[k];
                        pu[k] = soltar ? nullptr : &u[k];
                        if (seguidos) continue;
                        float fSoltado;
                        uint32_t uSoltado;
                        if (reales)
                            LeerReal(lector, soltar ? &fSoltado : &f[k]);
                        else
                            LeerSinSigno(lector, soltar ? &uSoltado : &u[k]);
                    }
                    if (seguidos && reales) LeerReales(lector, pf, n);
                    if (seguidos && !reales) LeerSinSignos(lector, pu, n);
                    for (int k = 0; k < n; ++k) {
                        uint32_t b;
                        std::memcpy(&b, &f[k], 4);
                        bits.push_back(reales ? b : u[k]);
                    }
                }
                char trozo[8];
                const int largo = LeerTrozo(lector, trozo, 7);
                return std::make_pair(bits, std::string(trozo, largo > 0 ? largo : 0));
            };
            EXPECT_EQ(lecturas(false), lecturas(true)) << ronda << (reales ? " reales" : "");
        }
    }
}

// Every CR and 0x1A arrangement at every place around the buffer's end, between two numbers
// and inside one: numbers and pieces come out as from the text with the rules applied first.
TEST(ModoTexto, EnCadaFronteraDelBuffer) {
    const char* especiales[] = {"\r\n", "\r\r", "\r", "\r\r\r\n", "\n\r", "\x1a", "\r\x1a"};
    const char* numeros[] = {"12", "-3.25", "7e2", "0.000125"};
    for (const char* especial : especiales)
        for (const char* numero : numeros)
            for (int desvio = -6; desvio <= 4; ++desvio) {
                const std::string texto = std::string(kTamBufferLecturaPrueba - 8 + desvio, ' ') +
                                          "1.5 " + numero + especial + numero + " 9\n";
                const std::string limpio = ComoTexto(texto);
                int lecturas;
                const std::string esperada = TrazaConStrtof(limpio, lecturas);
                SCOPED_TRACE(testing::PrintToString(std::string(especial)) + " " + numero + " " +
                             std::to_string(desvio));
                EXPECT_EQ(TrazaReales(texto, lecturas), esperada);

                Lector lector(texto);
                std::string leido;
                char trozo[8];
                for (int n; (n = LeerTrozo(lector, trozo, 7)) > 0;) {
                    const std::string pieza(trozo, n);
                    EXPECT_TRUE(n == 7 || pieza.back() == '\n' || leido.size() + n == limpio.size())
                        << testing::PrintToString(pieza);
                    const std::size_t salto = pieza.find('\n');
                    EXPECT_TRUE(salto == std::string::npos || salto == pieza.size() - 1)
                        << testing::PrintToString(pieza);
                    leido += pieza;
                }
                EXPECT_EQ(leido, limpio);
                EXPECT_TRUE(FinDeTexto(lector));
            }
}

TEST(Trozos, HastaKCaracteresOHastaElSaltoDeLinea) {
    Lector lector("abcdef\r\ngh\n\x1a"
                  "zz");
    char trozo[16];
    EXPECT_EQ(std::string(trozo, LeerTrozo(lector, trozo, 4)), "abcd");
    EXPECT_EQ(std::string(trozo, LeerTrozo(lector, trozo, 4)), "ef\n");
    EXPECT_FALSE(FinDeTexto(lector));
    EXPECT_EQ(std::string(trozo, LeerTrozo(lector, trozo, 4)), "gh\n");
    EXPECT_EQ(LeerTrozo(lector, trozo, 4), 0);
    EXPECT_TRUE(FinDeTexto(lector));
    Rebobinar(lector);
    EXPECT_FALSE(FinDeTexto(lector));
    EXPECT_EQ(std::string(trozo, LeerTrozo(lector, trozo, 2)), "ab");
}

TEST(Trozos, ElCaracterMiradoEmpiezaElTrozo) {
    Lector lector("12x rest\nnext");
    uint32_t valor = 0;
    ASSERT_TRUE(LeerSinSigno(lector, &valor));
    char trozo[16];
    EXPECT_EQ(std::string(trozo, LeerTrozo(lector, trozo, 15)), "x rest\n");
}

// Random decimals of every length and scale, the short ones that take the quick double path
// among them, against the C library's correctly rounded strtof.
TEST(LeerReal, IgualQueStrtofEnDecimalesAlAzar) {
    std::mt19937_64 azar(4242);
    std::string texto;
    std::vector<std::string> decimales;
    for (int i = 0; i < 200000; ++i) {
        int cifras = 1 + int(azar() % 18);
        std::string d = (azar() % 3 == 0) ? "-" : "";
        int punto = int(azar() % (cifras + 1));
        for (int c = 0; c < cifras; ++c) {
            if (c == punto) d += '.';
            d += char('0' + azar() % 10);
        }
        if (azar() % 2) d += "e" + std::to_string(int(azar() % 100) - 55);
        decimales.push_back(d);
        texto += d + "\n";
    }
    // Exact halves between floats, and 15-digit decimals just beside one whose nearest double is
    // that half: there the quick path must not round twice.
    for (const char* mitad : {"16777217", "33554434", "0.5000000298023223876953125",
                              "1.00000005960464477539062500", "3.4028235677973366e38",
                              "957469928835053e-19", "640581019979436e-19", "725293270079419e-18",
                              "832137220641016e-20", "426613896706840e-19", "843608233510699e3"}) {
        decimales.push_back(mitad);
        texto += std::string(mitad) + "\n";
    }
    Lector lector(texto);
    for (const std::string& d : decimales) {
        float valor;
        ASSERT_TRUE(LeerReal(lector, &valor)) << d;
        float esperado = std::strtof(d.c_str(), nullptr);
        ASSERT_EQ(std::memcmp(&valor, &esperado, 4), 0)
            << d << ": " << valor << " against " << esperado;
    }
}

// The marker search reads in place where it can; it must find what reading piece by piece
// finds, and leave the text at the same place.
TEST(Trozos, BuscarTrozoComoPiezaAPieza) {
    std::mt19937 azar(77);
    const std::string marca = "# Normals";
    // The first 11 make clean texts; the CR and the 0x1A behind them make the others.
    const char alfabeto[] = {'#', ' ', 'N', 'o', 'r', 'm', 'a', 'l', 's', '\n', 'x', '\r', '\x1a'};
    for (int ronda = 0; ronda < 3000; ++ronda) {
        std::string texto;
        int largo = int(azar() % 400);
        while (int(texto.size()) < largo) {
            if (azar() % 12 == 0)
                texto += marca;
            else
                texto += alfabeto[azar() % (11 + ronda % 3)];
        }
        if (ronda % 5 == 0) texto = std::string(kTamBufferLecturaPrueba - 3, 'y') + "\n" + texto;
        // The reader holds one file at a time: the two searches run one after the other.
        auto Buscar = [&](bool enSitio) {
            Lector lector(texto);
            bool hallado = false;
            if (enSitio) {
                hallado = BuscarTrozo(lector, marca.c_str(), 9);
            } else {
                char trozo[16];
                while (!hallado && !FinDeTexto(lector))
                    hallado = LeerTrozo(lector, trozo, 9) == 9 &&
                              std::memcmp(trozo, marca.data(), 9) == 0;
            }
            char resto[64];
            int n = LeerTrozo(lector, resto, 40);
            return std::to_string(hallado) + "|" + std::string(resto, n) + "|" +
                   std::to_string(FinDeTexto(lector));
        };
        ASSERT_EQ(Buscar(true), Buscar(false)) << ronda;
    }
}

// Public decimal-to-float vectors: the second field is the correctly rounded float in hex,
// the fifth the decimal text. All are read in one file, one after another.
// A search after earlier scans of the same text, which go over the fills they found without a '#'
// unread, finds what a search piece by piece from the start finds, and stops where it stops: texts
// of several fills, lines of every length (longer than a fill too), markers just before, across
// and behind the fills' ends and at any column of a long line, CRs that the text mode drops.
TEST(Trozos, BuscarTrozoTrasOtrasLecturas) {
    std::mt19937 azar(31);
    const std::string marcas[] = {"# Normals", "# Polygons", "#", std::string(40, '#') + "x"};
    for (int ronda = 0; ronda < 144; ++ronda) {
        const std::string& marca = marcas[ronda % std::size(marcas)];
        const int n = int(marca.size());
        std::string texto;
        const std::size_t largo = kTamBufferLecturaPrueba * (2 + azar() % 3) + azar() % 5000;
        while (texto.size() < largo) {
            const unsigned tipo = azar() % 1000;
            if (tipo < 20) {
                // Up to a fill's end, as the raw bytes fall, or a few bytes short of it.
                const std::size_t frontera =
                    (texto.size() / kTamBufferLecturaPrueba + 1) * kTamBufferLecturaPrueba;
                const std::size_t hueco = frontera - texto.size();
                texto += std::string(hueco - std::min<std::size_t>(hueco, azar() % 12), 'v');
                texto += std::string(azar() % 3, '\r') + "\n";
            } else if (tipo < 22) {
                texto += std::string(azar() % (kTamBufferLecturaPrueba + 1000), 'z');
            } else {
                texto += std::string(azar() % 80, "ab -.0123456789"[azar() % 15]);
                texto += azar() % 20 == 0 ? "\r\n" : "\n";
            }
        }
        // A few markers, most fills none: anywhere, at a fill's end or across it, and in a line
        // that a marker of the same length begins; none before the long line below.
        for (int m = ronda % 3 == 0 ? 0 : int(azar() % 4); m > 0; --m) {
            std::size_t donde = azar() % texto.size();
            if (azar() % 2 == 0)
                donde = std::min(texto.size(),
                                 (donde / kTamBufferLecturaPrueba + 1) * kTamBufferLecturaPrueba -
                                     azar() % (2 * marca.size()));
            texto.insert(donde, azar() % 3 == 0 ? marca + marca.substr(1) : marca);
        }
        // Every few rounds a line longer than a fill, holding a marker in the fill behind its end
        // at a column that is a multiple of its length or one off, with two CRs across that end
        // (the first dropped, the second kept as text) or none: the search finds it only where
        // the pieces, every n from the line's start, meet it.
        if (ronda % 3 == 0) {
            const std::size_t inicio = texto.size() + 1;
            const std::size_t frontera =
                (inicio / kTamBufferLecturaPrueba + 2) * kTamBufferLecturaPrueba;
            texto += "\n" + std::string(frontera - inicio - 1, 'z');
            const bool retornos = azar() % 2 == 0;
            texto += retornos ? "\r\r" : "zz";
            std::size_t columna = frontera + 1 - inicio + azar() % 5000;
            columna =
                columna / std::size_t(n) * std::size_t(n) + (azar() % 3 == 0 ? 0
                                                             : azar() % 2    ? 1
                                                                             : std::size_t(n) - 1);
            const std::size_t escritos = texto.size() - inicio - (retornos ? 1 : 0);
            texto += std::string(columna - escritos, 'z') + marca + "\n";
        }
        auto Resultado = [&](ArchivoTexto* lector, bool hallado) {
            char resto[64];
            const int leidos = LeerTrozo(lector, resto, 40);
            return std::to_string(hallado) + "|" + std::string(resto, leidos > 0 ? leidos : 0) +
                   "|" + std::to_string(FinDeTexto(lector));
        };
        Lector lector(texto);
        // The scans before: up to a marker that is not there, or some way into the text, half
        // of it or a few lines of its first fill.
        if (ronda % 4 == 0) {
            EXPECT_FALSE(BuscarTrozo(lector, "#ninguna", 8));
        } else {
            char trozo[64];
            for (std::size_t leido = 0; leido < (ronda % 4 == 1 ? 200 : largo / 2);) {
                const int k = LeerTrozo(lector, trozo, 63);
                if (k <= 0) break;
                leido += std::size_t(k);
            }
        }
        Rebobinar(lector);
        const bool hallado = BuscarTrozo(lector, marca.c_str(), n);
        const std::string enSitio = Resultado(lector, hallado);
        Rebobinar(lector);
        bool aPiezas = false;
        char trozo[64];
        while (!aPiezas && !FinDeTexto(lector))
            aPiezas = LeerTrozo(lector, trozo, n) == n && std::memcmp(trozo, marca.data(), n) == 0;
        ASSERT_EQ(enSitio, Resultado(lector, aPiezas)) << ronda;
    }
}

TEST(LeerReal, VectoresDeConversion) {
    const char* ficheros[] = {"freetype-2-7.txt", "google-wuffs.txt", "lemire-fast-float.txt",
                              "more-test-cases.txt", "tencent-rapidjson.txt"};
    std::string texto;
    std::vector<std::pair<uint32_t, std::string>> esperados;
    for (const char* fichero : ficheros) {
        std::ifstream entrada(std::string(RUVEK_VECTORES_FLOAT) + "/" + fichero);
        ASSERT_TRUE(entrada) << fichero;
        std::string a, hex32, c, d, decimal;
        while (entrada >> a >> hex32 >> c >> d >> decimal) {
            esperados.emplace_back(static_cast<uint32_t>(std::stoul(hex32, nullptr, 16)), decimal);
            texto += decimal + "\n";
        }
    }
    ASSERT_GT(esperados.size(), 20000u);
    Lector lector(texto);
    for (const auto& [bits, decimal] : esperados) {
        float valor;
        ASSERT_TRUE(LeerReal(lector, &valor)) << decimal;
        uint32_t leidos;
        std::memcpy(&leidos, &valor, 4);
        ASSERT_EQ(leidos, bits) << decimal;
    }
}

} // namespace
