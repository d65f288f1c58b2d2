// Expected texts, written out the long way from the tool's message formats.
#include "esperado.h"

// Builds expected texts apart from the tool, so that a test can compare a run byte for byte. The
// analysis lines are made by putting percentages into a format, whose first %ld is replaced and
// whose other characters, the % sign after it included, are kept. The format must contain %ld.
std::string Progreso(const std::string& formato, const std::vector<int>& valores) {
    std::string resultado;
    std::size_t donde = formato.find("%ld");
    for (int v : valores)
        resultado += formato.substr(0, donde) + std::to_string(v) + formato.substr(donde + 3);
    return resultado;
}

// Integer division truncates: 3 gives 0, 33, 66. The list stops short of 100, and is empty for 0.
std::vector<int> Porcentajes(int n) {
    std::vector<int> valores;
    for (int i = 0; i < n; ++i) valores.push_back(100 * i / n);
    return valores;
}

// The three passes follow one another, each running through all its percentages before the next
// starts.
std::string ProgresoAnalisis(int n) {
    return Progreso("■ Coeficientes %ld%...  \r", Porcentajes(n)) +
           Progreso("■ Ordenando %ld%...     \r", Porcentajes(n)) +
           Progreso("■ Reorganizando %ld%... \r", Porcentajes(n));
}

// An odd side loses its half: 5 gives 5x2.
std::string CabeceraC(int lado, const std::string& longitud, const std::string& altura,
                      unsigned normales) {
    std::string l = std::to_string(lado), mitad = std::to_string(lado / 2);
    return "/* \n\n"
           "        Archivo generado con RUVEK SURFACE 3D V1.0 \n\n"
           "           Version GNU C 32 bits, PlayStation \n\n"
           "   ■ Superficie 3D de " +
           l + "x" + l + " ( " + l + "x" + mitad +
           " reales ) poligonos triangulares \n"
           "   ■ Longitud lateral estimada de cada polígono : " +
           longitud +
           " unidades \n"
           "   ■ Promedio de altura de los vertices = " +
           altura +
           " \n"
           "   ■ Superfice 3D en sistema de coordenadas +X-Z ( PlayStation/3DStudio ) \n\n"
           "*/ \n\n"
           "/* Guarda coeficientes A, B, C, D por cada plano 3D triangular */ \n"
           "float aABCD[" +
           std::to_string(normales) + "][4] = { \n";
}
