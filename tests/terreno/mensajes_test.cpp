// What keeps a message one short line in the program's words: a library's own text as a short
// quoted tail, a list of objects cut to a handful.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comun/ejecutar.h"
#include "comun/error.h"

namespace {

// Pins the exact wording of messages, character by character. Two tests call CitaDeBiblioteca and
// ListaBreve directly over tables of inputs and expected texts; the last runs the program's
// importar on files the model library refuses and compares its whole error output, where such a
// quote is embedded.
const std::string kTerreno = RUVEK_TERRENO_BIN;

// Repeats a string and not a char, because "ñ" is two bytes in UTF-8.
std::string Repetido(const std::string& texto, int veces) {
    std::string r;
    for (int i = 0; i < veces; ++i) r += texto;
    return r;
}

TEST(Mensajes, CitaDeBiblioteca) {
    struct Caso {
        std::string texto, cita;
    };
    // White space is trimmed at the ends and collapsed inside, other control characters become
    // '?', and nothing left gives no quote at all. The limit is 80 characters, not bytes: 80 stay
    // whole, 81 become 79 and the ellipsis. In the last case the 79th character is a space, which
    // is dropped before the ellipsis, leaving 78.
    const Caso casos[] = {
        {"", ""},
        {" \n\t\r ", ""},
        {"GLTF: No scene", " («GLTF: No scene»)"},
        {"  línea uno\r\nlínea\t\tdos \n", " («línea uno línea dos»)"},
        {"a\x01z\x7f", " («a?z?»)"},
        {std::string(80, 'x'), " («" + std::string(80, 'x') + "»)"},
        {std::string(81, 'x'), " («" + std::string(79, 'x') + "…»)"},
        {Repetido("ñ", 200), " («" + Repetido("ñ", 79) + "…»)"},
        // GDAL's, from a BT file cut short.
        {"y.bt, band 1: IReadBlock failed at X offset 17, Y offset 0: .bt Read failed:Success",
         " («y.bt, band 1: IReadBlock failed at X offset 17, Y offset 0: .bt Read failed:Suc…»)"},
        {std::string(78, 'x') + " yz", " («" + std::string(78, 'x') + "…»)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(CitaDeBiblioteca(c.texto), c.cita);
    }
}

TEST(Mensajes, ListaBreve) {
    std::vector<std::string> quinientos;
    for (int i = 1; i <= 500; ++i) quinientos.push_back("objeto " + std::to_string(i));
    struct Caso {
        std::vector<std::string> elementos;
        std::size_t cuantos;
        std::string lista;
    };
    // The tail counts what was left out, 500 - 5 = 495, and appears only past the limit: five of
    // five are listed without it.
    const Caso casos[] = {
        {{}, 5, ""},
        {{"Cube (8 vértices)"}, 5, "Cube (8 vértices)"},
        {{"a", "b", "c", "d", "e"}, 5, "a, b, c, d, e"},
        {{"a", "b", "c", "d", "e", "f"}, 5, "a, b, c, d, e y 1 más"},
        {quinientos, 5, "objeto 1, objeto 2, objeto 3, objeto 4, objeto 5 y 495 más"},
        {{"a", "b", "c"}, 2, "a, b y 1 más"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lista);
        EXPECT_EQ(ListaBreve(c.elementos, c.cuantos), c.lista);
    }
    // Without a second argument the limit is 5, so seven elements leave 2 out.
    EXPECT_EQ(ListaBreve({"a", "b", "c", "d", "e", "f", "g"}), "a, b, c, d, e y 2 más");
}

// The model library's refusals, as the user reads them.
TEST(Mensajes, LosDeLaBibliotecaDeModelosEnUnaLinea) {
    // The name is 74 characters long, so the library's sentence passes the limit inside it: 54
    // characters up to and including the opening quote mark, then 25 of the n's, make the 79 kept.
    // The program's own words still give the name whole.
    const std::string largo = std::string(70, 'n') + ".qqq";
    struct Caso {
        std::string archivo, contenido, errores;
    };
    const Caso casos[] = {
        {"t.qqq", "hola\n",
         "ruvek-terreno: no se puede leer t.qqq: la biblioteca de modelos no lo entiende («No "
         "suitable reader found for the file format of file \"t.qqq\".»)\n"},
        {"r.obj", "v 1 2\nf 1 2 3 x\n",
         "ruvek-terreno: no se puede leer r.obj: la biblioteca de modelos no lo entiende («OBJ: "
         "Invalid face index.»)\n"},
        {largo, "hola\n",
         "ruvek-terreno: no se puede leer " + largo +
             ": la biblioteca de modelos no lo entiende («No suitable reader found for the file "
             "format of file \"" +
             std::string(25, 'n') + "…»)\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo);
        Carpeta carpeta;
        carpeta.Escribir(c.archivo, c.contenido);
        const Resultado r =
            EjecutarDelProyecto(carpeta, kTerreno, {"importar", c.archivo, "-o", "m.ply"});
        // Equality over the whole output also catches a stray extra line.
        EXPECT_EQ(r.errores, c.errores);
        EXPECT_EQ(r.estado, 1);
    }
}

} // namespace
