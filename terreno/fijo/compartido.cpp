// The pieces both integer tables are made of: the frame, the reciprocal, a limit's digits and
// the output's names.
#include "fijo/compartido.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "comun/error.h"

Marco MarcoDe(const std::vector<TrianguloCargado>& triangulos) {
    std::vector<double> xs, zs;
    for (const TrianguloCargado& t : triangulos)
        for (const auto& esquina : t.esquinas) xs.push_back(esquina[0]), zs.push_back(esquina[2]);
    if (xs.empty()) throw ErrorTerreno("la malla no tiene triángulos");
    try {
        return HallarMarco(xs, zs);
    } catch (const ErrorTerreno& e) {
        throw ErrorTerreno(
            std::string("los triángulos no forman una rejilla de celdas cuadradas: ") + e.what());
    }
}

Reciproco ReciprocoDe(uint64_t maximo, uint64_t divisor, int escala) {
    int recorte = 0;
    while ((maximo >> recorte) >= 65536) ++recorte;
    int potencia = 31;
    while (potencia > 0 && (uint64_t(1) << (potencia + recorte + escala)) / divisor >= 65536)
        --potencia;
    return {recorte, int((uint64_t(1) << (potencia + recorte + escala)) / divisor), potencia};
}

std::pair<std::string, std::string> CifrasDistintas(double valor, double limite) {
    char a[40], b[40];
    for (int digitos = 9; digitos <= 17; ++digitos) {
        std::snprintf(a, sizeof a, "%.*g", digitos, valor == 0 ? 0.0 : valor);
        std::snprintf(b, sizeof b, "%.*g", digitos, limite);
        if (std::string(a) != b) break;
    }
    return {a, b};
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
    for (unsigned char c : NombreDeArchivo(cabecera))
        guarda += std::isalnum(c) && c < 0x80 ? char(std::toupper(c)) : '_';
    return guarda;
}

std::string ValorDeMacro(long long v) {
    return v < 0 ? "(" + std::to_string(v) + ")" : std::to_string(v);
}
