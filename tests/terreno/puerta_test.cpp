// The core's door: a load is a value of its own, the walk in it is the one ruvek writes, and loads
// from several threads give what they give one after another.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "comun/ejecutar.h"
#include "malla_rejilla.h"
#include "ruvek/puerta.h"

namespace {

// Meshes whose loads differ in every part: counts, planes, walk, failed lookups.
std::vector<std::string> Mallas() {
    std::vector<std::string> mallas;
    Rejilla r;
    for (int n = 1; n <= 6; ++n) {
        r.celdasX = n + 2;
        r.celdasZ = n + 1;
        r.lado = 1.5 * n;
        r.altura = Terreno(n % 2 ? "relieve" : "pendiente");
        r.barajar = unsigned(n);
        if (n == 4) r.huecos = {{1, 1}};
        if (n == 5) r.otraDiagonal = {{0, 2}};
        mallas.push_back(MallaRejilla(r));
    }
    return mallas;
}

// Every field of two loads, bit for bit where they are floats.
void Iguales(const MallaCargada& a, const MallaCargada& b) {
    ASSERT_EQ(a.Cargada(), b.Cargada());
    EXPECT_EQ(a.exceso, b.exceso);
    EXPECT_EQ(a.cuentaVertices, b.cuentaVertices);
    EXPECT_EQ(a.cuentaPoligonos, b.cuentaPoligonos);
    EXPECT_EQ(a.filas, b.filas);
    EXPECT_EQ(a.columnas, b.columnas);
    ASSERT_EQ(a.tablaDeVertices.size(), b.tablaDeVertices.size());
    EXPECT_EQ(0, std::memcmp(a.tablaDeVertices.data(), b.tablaDeVertices.data(),
                             a.tablaDeVertices.size() * sizeof(VerticeCargado)));
    ASSERT_EQ(a.triangulos.size(), b.triangulos.size());
    EXPECT_EQ(0, std::memcmp(a.triangulos.data(), b.triangulos.data(),
                             a.triangulos.size() * sizeof(TrianguloCargado)));
    ASSERT_EQ(a.recorrido.size(), b.recorrido.size());
    for (std::size_t c = 0; c < a.recorrido.size(); ++c) {
        const CeldaDelRecorrido &x = a.recorrido[c], &y = b.recorrido[c];
        ASSERT_EQ(x.fila, y.fila);
        ASSERT_EQ(x.columna, y.columna);
        for (int m = 0; m < 2; ++m) {
            ASSERT_EQ(x.busquedas[m].triangulo, y.busquedas[m].triangulo);
            ASSERT_EQ(x.busquedas[m].hallado, y.busquedas[m].hallado);
            ASSERT_EQ(a.Pedido(x, m).x, b.Pedido(y, m).x);
            ASSERT_EQ(a.Pedido(x, m).z, b.Pedido(y, m).z);
        }
    }
}

// The rows of aABCD in the file ruvek writes, each as its four printed coefficients, and
// whether the last of them closes the array.
struct FilasDelArchivo {
    std::vector<std::string> filas;
    bool cerrado = false;
};
FilasDelArchivo LeerFilas(const std::string& fuente) {
    FilasDelArchivo leidas;
    std::istringstream lineas(fuente);
    bool enElArray = false;
    for (std::string linea; std::getline(lineas, linea);) {
        if (!enElArray) {
            enElArray = linea.rfind("float aABCD[", 0) == 0;
            continue;
        }
        const std::size_t fin = linea.find_last_not_of(" ,};\r");
        leidas.filas.push_back(linea.substr(8, fin + 1 - 8));
        leidas.cerrado = linea.find("};") != std::string::npos;
    }
    return leidas;
}

} // namespace

TEST(Puerta, UnaCargaNoCambiaConLasQueLaSiguen) {
    const std::vector<std::string> mallas = Mallas();
    const MallaCargada primera = CargarMallaEnMemoria(mallas[0], nullptr);
    const MallaCargada otra = CargarMallaEnMemoria(mallas[3], nullptr);
    ASSERT_TRUE(primera.recorrible);
    ASSERT_NE(primera.triangulos.size(), otra.triangulos.size());
    Iguales(primera, CargarMallaEnMemoria(mallas[0], nullptr));
}

// The oracle is ruvek itself: each row of its file is the plane of the triangle the door's walk
// gives for it, in the same order, and it closes where the door says.
TEST(Puerta, SuRecorridoEsElArrayQueEscribeRuvek) {
    for (const std::string& malla : Mallas()) {
        Carpeta carpeta;
        carpeta.Escribir("m.ply", malla);
        const Resultado ruvek = Ejecutar(carpeta, {"-im.ply", "-oa.c"});
        ASSERT_EQ(ruvek.estado, 0);
        const FilasDelArchivo archivo = LeerFilas(*carpeta.Leer("a.c"));
        const std::vector<std::string>& filas = archivo.filas;
        const MallaCargada carga = CargarMalla(carpeta.Ruta() + "/m.ply", nullptr);
        ASSERT_FALSE(carga.recorrido.empty());
        ASSERT_EQ(filas.size(), 2 * carga.recorrido.size());
        std::size_t n = 0;
        for (const CeldaDelRecorrido& c : carga.recorrido)
            for (const BusquedaDelRecorrido& b : c.busquedas) {
                const TrianguloCargado& t = carga.triangulos[std::size_t(b.triangulo)];
                const std::string esperada =
                    TextoDeCoeficiente(t.A) + ", " + TextoDeCoeficiente(t.B) + ", " +
                    TextoDeCoeficiente(t.C) + ", " + TextoDeCoeficiente(t.D);
                EXPECT_EQ(filas[n], esperada) << "fila " << n;
                ++n;
            }
        EXPECT_EQ(carga.CierraElArray(carga.recorrido.back()), archivo.cerrado);
    }
}

TEST(Puerta, CargasALaVezDanLoQueDanUnaTrasOtra) {
    const std::vector<std::string> mallas = Mallas();
    std::vector<MallaCargada> solas;
    for (const std::string& m : mallas) solas.push_back(CargarMallaEnMemoria(m, nullptr));
    std::vector<std::vector<MallaCargada>> deCadaHilo(4);
    std::vector<std::thread> hilos;
    for (std::size_t h = 0; h < deCadaHilo.size(); ++h)
        hilos.emplace_back([&, h] {
            for (int vuelta = 0; vuelta < 5; ++vuelta)
                for (std::size_t m = 0; m < mallas.size(); ++m)
                    deCadaHilo[h].push_back(
                        CargarMallaEnMemoria(mallas[(m + h) % mallas.size()], nullptr));
        });
    for (std::thread& h : hilos) h.join();
    for (std::size_t h = 0; h < deCadaHilo.size(); ++h)
        for (std::size_t i = 0; i < deCadaHilo[h].size(); ++i)
            Iguales(deCadaHilo[h][i], solas[(i % mallas.size() + h) % mallas.size()]);
}
