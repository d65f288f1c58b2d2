// The pieces both integer tables are made of: the frame, the reciprocal, a limit's digits and
// the output's names.
#include "fijo/compartido.h"

#include <cmath>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "comun/error.h"

Marco MarcoDe(const std::vector<TrianguloCargado>& triangulos) {
    std::vector<double> xs, zs;
    // Only X and Z matter to the frame, and a corner shared by several triangles goes in once for
    // each of them.
    for (const TrianguloCargado& t : triangulos)
        for (const auto& esquina : t.esquinas) xs.push_back(esquina[0]), zs.push_back(esquina[2]);
    // Checked ahead of the try, so that this message goes out without the prefix about square
    // cells that the catch adds.
    if (xs.empty()) throw ErrorTerreno("la malla no tiene triángulos");
    try {
        return HallarMarco(xs, zs);
    } catch (const ErrorTerreno& e) {
        throw ErrorTerreno(
            std::string("los triángulos no forman una rejilla de celdas cuadradas: ") + e.what());
    }
}

// The divisor must not be zero. For maximo 300, divisor 3 and escala 0, recorte is 0, potencia 17
// and inverso 131072 / 3 = 43690; then 300 * 43690 >> 17 gives 99, one short of 100.
Reciproco ReciprocoDe(uint64_t maximo, uint64_t divisor, int escala) {
    int recorte = 0;
    while ((maximo >> recorte) >= 65536) ++recorte;
    int potencia = 31;
    // With both factors below 2^16, their product fits in 32 unsigned bits.
    while (potencia > 0 && (uint64_t(1) << (potencia + recorte + escala)) / divisor >= 65536)
        --potencia;
    return {recorte, int((uint64_t(1) << (potencia + recorte + escala)) / divisor), potencia};
}

std::pair<std::string, std::string> CifrasDistintas(double valor, double limite) {
    char a[40], b[40];
    // Seventeen digits tell any two different doubles apart, so only equal magnitudes leave the
    // loop with the same text. 1.0000000001 against 1 stops at eleven.
    for (int digitos = 9; digitos <= 17; ++digitos) {
        std::snprintf(a, sizeof a, "%.*g", digitos, valor == 0 ? 0.0 : std::fabs(valor));
        std::snprintf(b, sizeof b, "%.*g", digitos, limite);
        if (std::string(a) != b) break;
    }
    return {(valor < 0 ? "-" : "") + std::string(a), b};
}

std::optional<FueraDeLaRejilla> RejillaFueraDe32Bits(double origenX, double origenZ, double lado,
                                                     int celdasX, int celdasZ, double porUnidad) {
    // The widths count on their own: corners at -2e9 and 2e9 both fit in 32 bits, but the 4e9
    // between them does not.
    const double anchoX = lado * celdasX, anchoZ = lado * celdasZ;
    // What the consumer holds or works out in 32 bits: the corners and the distances across.
    const std::pair<double, const char*> medidas[] = {{origenX, "su origen X"},
                                                      {origenZ, "su origen Z"},
                                                      {origenX + anchoX, "su borde X lejano"},
                                                      {origenZ - anchoZ, "su borde Z lejano"},
                                                      {anchoX, "su ancho en X"},
                                                      {anchoZ, "su ancho en Z"}};
    const auto* peor = &medidas[0]; // the farthest, or one that is not a number
    for (const auto& medida : medidas)
        if (std::isnan(medida.first) || std::fabs(medida.first) > std::fabs(peor->first))
            peor = &medida;
    // Written as "fits" rather than "exceeds", so that a NaN, which fails every comparison, goes
    // on to the refusal.
    if (std::fabs(peor->first) <= 2147483647.0) return std::nullopt;
    // Whole units of 2^-fraccion up to 2^31 - 1: below 2^31 of them.
    const auto [valor, tope] = CifrasDistintas(peor->first / porUnidad, 2147483648.0 / porUnidad);
    return FueraDeLaRejilla{"la rejilla llega a " + valor + " unidades del juego en " +
                                peor->second,
                            PorDebajoDe(tope)};
}

std::string PorDebajoDe(const std::string& limite) {
    return "ha de quedar por debajo de " + limite + " en valor absoluto";
}

std::string NombreDeArchivo(const std::string& ruta) {
    const std::size_t barra = ruta.find_last_of('/');
    return barra == std::string::npos ? ruta : ruta.substr(barra + 1);
}

std::string GuardaDeCabecera(const std::string& prefijo, const std::string& cabecera) {
    std::string guarda = prefijo;
    // The unsigned char keeps bytes above 0x7f valid for isalnum; each becomes '_' whatever the
    // locale, so a two-byte UTF-8 letter gives two.
    for (unsigned char c : NombreDeArchivo(cabecera))
        guarda += std::isalnum(c) && c < 0x80 ? char(std::toupper(c)) : '_';
    return guarda;
}

std::string ValorDeMacro(long long v) {
    // The parentheses keep a negative value a single operand wherever the macro expands.
    return v < 0 ? "(" + std::to_string(v) + ")" : std::to_string(v);
}
