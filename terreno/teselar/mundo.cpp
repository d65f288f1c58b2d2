// The world's check: the tiles found by their names, each revised, the cut and the borders held
// against each other; its picture: the tiles' checks made one lattice and drawn by vista.
#include "teselar/mundo.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <thread>

#include "comun/error.h"
#include "comun/escritura.h"
#include "comun/json.h"
#include "teselar/corte.h"
#include "vista/vista.h"

namespace fs = std::filesystem;

namespace {

// Row and column of a tile's mesh by its name, "f003c005.ply".
bool PosicionDe(const std::string& nombre, int* fila, int* columna) {
    // The length test comes first so that the indexed characters exist. Both outputs are written
    // only when the whole name fits, so a caller may read them only after true.
    if (nombre.size() != 12 || nombre[0] != 'f' || nombre[4] != 'c' || nombre.substr(8) != ".ply")
        return false;
    // Without this test std::stoi would read the row of "f0x3c005.ply" as 0. The cast keeps a byte
    // above 127 from reaching isdigit as a negative value.
    for (int i : {1, 2, 3, 5, 6, 7})
        if (!std::isdigit(uint8_t(nombre[std::size_t(i)]))) return false;
    *fila = std::stoi(nombre.substr(1, 3));
    *columna = std::stoi(nombre.substr(5, 3));
    return true;
}

// A tile's mesh as revisar checks it, with the -x its cells need when they are not square.
Revision RevisarTesela(const std::string& ruta) {
    // The first pass finds the lattice; where its two sides differ, the second result replaces the
    // first whole, findings included. A tile of 64 x 10 cells is checked again with "20".
    Revision r = Revisar(ruta, std::nullopt);
    if (r.hayMarco && r.marco.celdasX != r.marco.celdasZ)
        r = Revisar(ruta, std::to_string(2 * r.marco.celdasZ));
    return r;
}

// A shared counter hands out the tiles, so a slow mesh holds up one thread and not a fixed share
// of the work. Each thread writes only the revision of the tile it drew, and the vector must not
// change size before the joins.
void RevisarTodas(std::vector<TeselaRevisada>& teselas, const std::string& carpeta) {
    std::atomic<std::size_t> siguiente{0};
    auto trabajar = [&] {
        // The increment returns the old value in one atomic step, so no two threads get the same
        // n; a thread stops when its draw lies past the end.
        for (std::size_t n; (n = siguiente++) < teselas.size();)
            teselas[n].revision = RevisarTesela(carpeta + "/" + teselas[n].nombre + ".ply");
    };
    // hardware_concurrency may return 0, which the clamp raises to 1. The upper bound is the
    // number of tiles, 16 at most: five tiles on eight cores give five threads.
    const int hilos = std::clamp(int(std::thread::hardware_concurrency()), 1,
                                 std::max(1, std::min(int(teselas.size()), 16)));
    std::vector<std::thread> trabajos;
    // Counting starts at 1 because the calling thread works too, so five threads means four
    // started here.
    for (int h = 1; h < hilos; ++h) trabajos.emplace_back(trabajar);
    trabajar();
    for (std::thread& t : trabajos) t.join();
}

// Heights lie row by row with celdasX + 1 points in each, so with 4 cells across, point (4, 2) is
// at 2 * 5 + 4 = 14. Nothing checks the indices: i may reach celdasX and k celdasZ, no further.
double Altura(const Revision& r, int i, int k) {
    return r.alturas[std::size_t(k) * (r.marco.celdasX + 1) + i];
}

// Each tile's cells and frame against the cut: N cells a side but the last of each row and
// column, the same side, its first point at (0, 0).
void ComprobarCorte(RevisionDelMundo& m) {
    for (const TeselaRevisada& t : m.teselas) {
        const Revision& r = t.revision;
        if (!r.hayMarco) continue; // its own report says why
        // The last column gets what the full ones leave: with 64 cells a tile and 150 across,
        // columns 0 and 1 are owed 64 and column 2 is owed 150 - 128 = 22.
        const int x = std::min(m.celdasPorTesela, m.celdasX - t.columna * m.celdasPorTesela);
        const int z = std::min(m.celdasPorTesela, m.celdasZ - t.fila * m.celdasPorTesela);
        const double tolerancia = kToleranciaReticula * m.lado;
        if (r.marco.celdasX != x || r.marco.celdasZ != z ||
            std::fabs(r.marco.ladoCelda - m.lado) > 1e-6 * m.lado ||
            std::fabs(r.marco.origenX) > tolerancia || std::fabs(r.marco.origenZ) > tolerancia)
            m.problemas.push_back(
                "la tesela " + t.nombre + " es de " + std::to_string(r.marco.celdasX) + " x " +
                std::to_string(r.marco.celdasZ) + " celdas de lado " + Cifra(r.marco.ladoCelda) +
                " desde (" + Cifra(r.marco.origenX) + ", " + Cifra(r.marco.origenZ) +
                "), y el corte le da " + std::to_string(x) + " x " + std::to_string(z) +
                " de lado " + Cifra(m.lado) + " desde (0, 0)");
    }
}

// The shared points of a and b, a's last column and b's first (across) or a's last row and b's
// first (along): the same heights, as read.
void ComprobarBorde(RevisionDelMundo& m, const TeselaRevisada& a, const TeselaRevisada& b,
                    bool enX) {
    const Revision &ra = a.revision, &rb = b.revision;
    if (!ra.hayMarco || !rb.hayMarco) return;
    const int puntos = enX ? ra.marco.celdasZ : ra.marco.celdasX;
    // Neighbours in a row are owed the same celdasZ, and in a column the same celdasX, so
    // ComprobarCorte has already reported at least one of two that differ. Returning here also
    // keeps p inside both lattices.
    if (puntos != (enX ? rb.marco.celdasZ : rb.marco.celdasX)) return; // the cut says it
    int distintos = 0, primero = -1;
    for (int p = 0; p <= puntos; ++p) {
        const double ha = enX ? Altura(ra, ra.marco.celdasX, p) : Altura(ra, p, ra.marco.celdasZ);
        const double hb = enX ? Altura(rb, 0, p) : Altura(rb, p, 0);
        // The heights must be equal with no tolerance, and a NaN on either side counts as a
        // difference because it equals nothing.
        if (!(ha == hb)) {
            if (distintos++ == 0) primero = p;
        }
    }
    if (distintos > 0)
        m.problemas.push_back("el borde entre " + a.nombre + " y " + b.nombre + " tiene " +
                              std::to_string(distintos) + " de sus " + std::to_string(puntos + 1) +
                              " puntos con otra altura a cada lado, el primero el " +
                              std::to_string(primero) + " (" +
                              Cifra(enX ? Altura(ra, ra.marco.celdasX, primero)
                                        : Altura(ra, primero, ra.marco.celdasZ)) +
                              " y " + Cifra(enX ? Altura(rb, 0, primero) : Altura(rb, primero, 0)) +
                              "): las alturas no siguen de una tesela a la otra");
}

// The index holds only while m.teselas is filled row by row without gaps, as RevisarMundo leaves
// it: with 3 columns, row 1 and column 2 is tile 5.
const TeselaRevisada& En(const RevisionDelMundo& m, int fila, int columna) {
    return m.teselas[std::size_t(fila * m.teselasX + columna)];
}

// The cells of the tiles along the first row and column, where the cut shows the world's size.
void Dimensiones(RevisionDelMundo& m) {
    const Revision& primera = m.teselas.front().revision;
    m.lado = primera.hayMarco ? primera.marco.ladoCelda : 0;
    const int x = primera.hayMarco ? primera.marco.celdasX : 0;
    const int z = primera.hayMarco ? primera.marco.celdasZ : 0;
    // The first tile is full-sized in any direction that has more tiles after it, so its width
    // serves when there are several columns and its height when there is one column of several
    // rows. A lone tile of 40 x 30 cells gives 40.
    m.celdasPorTesela = m.teselasX > 1 ? x : m.teselasZ > 1 ? z : std::max(x, z);
    m.celdasX = m.celdasZ = 0;
    // Tiles of 64, 64 and 22 cells add up to 150. One without a frame counts as a full tile, so
    // that the others keep their places.
    for (int c = 0; c < m.teselasX; ++c) {
        const Revision& r = En(m, 0, c).revision;
        m.celdasX += r.hayMarco ? r.marco.celdasX : m.celdasPorTesela;
    }
    for (int f = 0; f < m.teselasZ; ++f) {
        const Revision& r = En(m, f, 0).revision;
        m.celdasZ += r.hayMarco ? r.marco.celdasZ : m.celdasPorTesela;
    }
}

std::string Titulo(const RevisionDelMundo& m) {
    return "mundo: " + m.carpeta + ", " + std::to_string(m.teselasX) + " x " +
           std::to_string(m.teselasZ) + " teselas de hasta " + std::to_string(m.celdasPorTesela) +
           " x " + std::to_string(m.celdasPorTesela) + " celdas, " + std::to_string(m.celdasX) +
           " x " + std::to_string(m.celdasZ) + " celdas de lado " + Cifra(m.lado);
}

// This counts the tiles' own checks only: all of them may be right while m.problemas still makes
// the world wrong.
int Correctas(const RevisionDelMundo& m) {
    return int(std::count_if(m.teselas.begin(), m.teselas.end(),
                             [](const TeselaRevisada& t) { return t.revision.Correcta(); }));
}

// Each line is copied with its end, so "a\nb\n" becomes "  a\n  b\n"; the text must end in a
// newline, since what follows the last one is not copied.
std::string Sangrado(const std::string& texto) {
    std::string s;
    std::size_t inicio = 0;
    for (std::size_t fin; (fin = texto.find('\n', inicio)) != std::string::npos; inicio = fin + 1)
        s += "  " + texto.substr(inicio, fin - inicio + 1);
    return s;
}

// vista's largest side, in cells drawn.
constexpr int kMayorLadoDibujado = 2048;

// The world's check as one mesh's, a lattice point every paso: the tiles' heights, their wrong
// cells (a drawn cell wrong where any of its own is), each tile's array rows where every cell is
// drawn, and their causes once each with the world's own problems.
Revision ComoUnaMalla(const RevisionDelMundo& m, int paso) {
    Revision w;
    w.archivo = m.carpeta;
    w.hayMarco = true;
    // The division rounds down: 5000 cells at paso 3 give 1666 drawn cells, which cover 4998. The
    // floor of 1 keeps a world narrower than paso from having no cells across.
    w.marco.celdasX = std::max(1, m.celdasX / paso);
    w.marco.celdasZ = std::max(1, m.celdasZ / paso);
    w.marco.ladoCelda = m.lado * paso;
    const std::size_t celdas = std::size_t(w.marco.celdasX) * w.marco.celdasZ;
    w.celdaMala.assign(celdas, 0);
    w.diferencia.assign(celdas, 0);
    w.filaDeCelda.assign(celdas, -1);
    // Points start as NaN, and stay so where no tile supplies a height.
    w.alturas.assign(std::size_t(w.marco.celdasX + 1) * (w.marco.celdasZ + 1), std::nan(""));
    const int n = std::max(1, m.celdasPorTesela);
    w.ruvekDiriaOk = true;
    for (const TeselaRevisada& t : m.teselas) {
        const Revision& r = t.revision;
        w.ruvekDiriaOk = w.ruvekDiriaOk && r.ruvekDiriaOk;
        // Only errors pass, and a cause already taken from an earlier tile is skipped, so the
        // message and total shown are those of the first tile that has it.
        for (const Hallazgo& h : r.hallazgos)
            if (h.gravedad == Gravedad::error &&
                std::none_of(w.hallazgos.begin(), w.hallazgos.end(),
                             [&](const Hallazgo& o) { return o.causa == h.causa; }))
                w.hallazgos.push_back({h.causa, h.gravedad, h.mensaje, {}, h.total, 0, {}});
        // This comes after the findings so that a tile without a frame still adds its causes,
        // though it has no cells to draw.
        if (!r.hayMarco) continue;
        // A tile's place comes from the cut and not from the sizes of the tiles before it. Points
        // on a shared border are written by both tiles, and the later one stays.
        const int i0 = t.columna * n, k0 = t.fila * n;
        for (int k = 0; k <= r.marco.celdasZ; ++k)
            for (int i = 0; i <= r.marco.celdasX; ++i) {
                const int I = i0 + i, K = k0 + k;
                // At paso 3, point 9 becomes drawn point 3 and point 10 is skipped. The upper
                // limits keep a tile larger than its share from writing past the arrays.
                if (I % paso || K % paso || I / paso > w.marco.celdasX ||
                    K / paso > w.marco.celdasZ)
                    continue;
                w.alturas[std::size_t(K / paso) * (w.marco.celdasX + 1) + std::size_t(I / paso)] =
                    Altura(r, i, k);
            }
        for (int k = 0; k < r.marco.celdasZ; ++k)
            for (int i = 0; i < r.marco.celdasX; ++i) {
                const int I = (i0 + i) / paso, K = (k0 + k) / paso;
                // Cells beyond the last whole drawn cell are left out: at paso 3, cells 4998 and
                // 4999 of 5000 fall in column 1666, one past the end.
                if (I >= w.marco.celdasX || K >= w.marco.celdasZ) continue;
                const std::size_t propia = std::size_t(k) * r.marco.celdasX + std::size_t(i);
                const std::size_t dibujada = std::size_t(K) * w.marco.celdasX + std::size_t(I);
                // The mark is set and never cleared, so at paso 3 one wrong cell among nine is
                // enough.
                if (propia < r.celdaMala.size() && r.celdaMala[propia]) w.celdaMala[dibujada] = 1;
                // Above paso 1 a drawn cell stands for several cells and has no single array row,
                // so it keeps -1.
                if (paso == 1 && propia < r.filaDeCelda.size())
                    w.filaDeCelda[dibujada] = r.filaDeCelda[propia];
            }
    }
    // These share the cause "mundo" and skip the test for repeated causes, so each problem is
    // kept.
    for (const std::string& p : m.problemas)
        w.hallazgos.push_back({"mundo", Gravedad::error, p, {}, 1, 0, {}});
    return w;
}

// The tiles' borders over the map, and each tile's name where it fits.
void Bordes(Lienzo& lienzo, const RevisionDelMundo& m, const Revision& w, const Tamano& t,
            int paso) {
    const Color azul{20, 70, 210}, blanco{255, 255, 255}, tinta{25, 25, 25};
    // n is a tile's side in drawn cells and may be fractional: 64 cells at paso 3 are 21.33, so
    // the borders keep their true places instead of drifting by rounding.
    const double p = t.pixelesCelda, n = double(m.celdasPorTesela) / paso;
    auto px = [&](double i) { return t.margen + i * p; };
    // Rows are counted from the bottom of the map, so k is taken from the total height and row 0
    // has the largest y.
    auto py = [&](double k) { return t.margen + (w.marco.celdasZ - k) * p; };
    const double grosor = std::max(3.0, p / 4);
    for (int c = 0; c <= m.teselasX; ++c) {
        // The last tile may be narrower than n, so its far border is held to the map's edge: 0,
        // 64, 128 and then 150, not 192.
        const double i = std::min(c * n, double(w.marco.celdasX));
        lienzo.Linea(px(i), py(0), px(i), py(w.marco.celdasZ), grosor, azul);
    }
    for (int f = 0; f <= m.teselasZ; ++f) {
        const double k = std::min(f * n, double(w.marco.celdasZ));
        lienzo.Linea(px(0), py(k), px(w.marco.celdasX), py(k), grosor, azul);
    }
    for (const TeselaRevisada& tesela : m.teselas) {
        const double x = px((tesela.columna + 0.5) * n), y = py((tesela.fila + 0.5) * n);
        if (AnchoDeTexto(tesela.nombre, 1) + 6 > n * p) continue;
        const double ancho = AnchoDeTexto(tesela.nombre, 1);
        // The dark copy, one unit off on both axes, must go first so that the white name lies over
        // it and stays readable on any colour.
        lienzo.Texto(x - ancho / 2 + 1, y - 2, tesela.nombre, 1, tinta);
        lienzo.Texto(x - ancho / 2, y - 3, tesela.nombre, 1, blanco);
    }
}

} // namespace

bool RevisionDelMundo::Correcta() const {
    return problemas.empty() &&
           std::all_of(teselas.begin(), teselas.end(),
                       [](const TeselaRevisada& t) { return t.revision.Correcta(); });
}

// Nothing here looks for tiles: a folder without them is still returned, and RevisarMundo is the
// one that refuses it. The error_code overloads make an unreadable path count as no world instead
// of throwing.
std::optional<std::string> MundoDe(const std::string& ruta) {
    std::error_code error;
    if (fs::is_directory(ruta, error)) return ruta;
    if (fs::path(ruta).extension() == ".json" && fs::is_regular_file(ruta, error)) {
        // A bare "mundo.json" has an empty parent path, which stands for the current folder and
        // becomes ".".
        const fs::path carpeta = fs::path(ruta).parent_path();
        return carpeta.empty() ? "." : carpeta.string();
    }
    return std::nullopt;
}

RevisionDelMundo RevisarMundo(const std::string& carpeta) {
    RevisionDelMundo m;
    m.carpeta = carpeta;
    std::map<std::pair<int, int>, std::string> halladas;
    std::error_code error;
    // The error_code forms end the loop on a failure instead of throwing, and the test after it
    // turns the failure into ErrorTerreno.
    for (fs::directory_iterator e(carpeta, error), fin; !error && e != fin; e.increment(error)) {
        int fila, columna;
        const std::string nombre = e->path().filename().string();
        if (PosicionDe(nombre, &fila, &columna)) {
            halladas[{fila, columna}] = nombre.substr(0, 8);
            // The size comes from the largest row and column found, so a lone f001c002.ply makes a
            // world of 3 x 2 tiles with five missing.
            m.teselasZ = std::max(m.teselasZ, fila + 1);
            m.teselasX = std::max(m.teselasX, columna + 1);
        }
    }
    // This must precede the empty test, or a folder that cannot be read would be reported as one
    // without tiles.
    if (error)
        throw ErrorTerreno("no se puede leer la carpeta " + carpeta + ": " +
                           MotivoDeArchivo(error.value()));
    if (halladas.empty())
        throw ErrorTerreno("la carpeta " + carpeta +
                           " no tiene teselas (f000c000.ply y las demás): no es un mundo de "
                           "ruvek-terreno teselar");
    // A gap ends the check with an exception before any mesh is read, because the later steps
    // index the tiles as a full rectangle.
    std::vector<std::string> faltan;
    for (int f = 0; f < m.teselasZ; ++f)
        for (int c = 0; c < m.teselasX; ++c)
            if (!halladas.count({f, c})) faltan.push_back(NombreDeTesela(f, c) + ".ply");
    if (!faltan.empty())
        throw ErrorTerreno("al mundo " + carpeta + " de " + std::to_string(m.teselasX) + " x " +
                           std::to_string(m.teselasZ) + " teselas le faltan " +
                           std::to_string(faltan.size()) + ": " + ListaBreve(faltan));
    // Row by row is the order En computes its index from.
    for (int f = 0; f < m.teselasZ; ++f)
        for (int c = 0; c < m.teselasX; ++c) m.teselas.push_back({f, c, NombreDeTesela(f, c), {}});
    RevisarTodas(m.teselas, carpeta);
    // The order matters: the frames come from RevisarTodas, Dimensiones adds them up, and
    // ComprobarCorte holds each tile to those sums.
    Dimensiones(m);
    ComprobarCorte(m);
    for (int f = 0; f < m.teselasZ; ++f)
        for (int c = 0; c < m.teselasX; ++c) {
            // Each inner border is checked once, from the tile with the lower column or row: 3 x 2
            // tiles have 4 + 3 = 7. The checks append only to m.problemas, so the references from
            // En stay valid.
            if (c + 1 < m.teselasX) ComprobarBorde(m, En(m, f, c), En(m, f, c + 1), true);
            if (f + 1 < m.teselasZ) ComprobarBorde(m, En(m, f, c), En(m, f + 1, c), false);
        }
    return m;
}

std::string InformeDelMundo(const RevisionDelMundo& m) {
    std::string texto = Titulo(m) + "\n";
    for (const TeselaRevisada& t : m.teselas)
        if (!t.revision.Correcta()) texto += Sangrado(InformeTexto(t.revision));
    for (const std::string& p : m.problemas) texto += "error [mundo]: " + p + "\n";
    const int bien = Correctas(m), todas = int(m.teselas.size());
    texto += "teselas: " + std::to_string(bien) + " de " + std::to_string(todas) + " correctas\n";
    if (m.Correcta())
        return texto + "veredicto: CORRECTO: ruvek escribiría bien las " + std::to_string(todas) +
               " teselas, y sus bordes tienen los mismos puntos a cada lado\n";
    // When only the borders or the cut fail, this reads "0 de 6 teselas mal" and the added clause
    // carries the reason.
    return texto + "veredicto: INCORRECTO: " + std::to_string(todas - bien) + " de " +
           std::to_string(todas) + " teselas mal" +
           (m.problemas.empty() ? "" : ", y el mundo no es el corte de una rejilla") + "\n";
}

// Unlike the text report, this one includes the full check of the correct tiles too.
std::string InformeDelMundoJson(const RevisionDelMundo& m) {
    std::string j = "{\n  \"carpeta\": " + Json(m.carpeta) + ",\n";
    j += "  \"teselasX\": " + std::to_string(m.teselasX) +
         ", \"teselasZ\": " + std::to_string(m.teselasZ) +
         ", \"celdasPorTesela\": " + std::to_string(m.celdasPorTesela) + ",\n";
    j += "  \"rejilla\": {\"celdasX\": " + std::to_string(m.celdasX) +
         ", \"celdasZ\": " + std::to_string(m.celdasZ) + ", \"lado\": " + JsonNumero(m.lado) +
         "},\n";
    j += std::string("  \"veredicto\": ") + (m.Correcta() ? "\"CORRECTO\"" : "\"INCORRECTO\"") +
         ",\n  \"problemas\": [";
    for (std::size_t p = 0; p < m.problemas.size(); ++p)
        j += std::string(p ? ", " : "") + Json(m.problemas[p]);
    j += "],\n  \"teselas\": [";
    for (std::size_t n = 0; n < m.teselas.size(); ++n) {
        const TeselaRevisada& t = m.teselas[n];
        // The tile's report is a JSON object set inside this one, so its final newlines are
        // dropped to let the closing brace follow directly.
        std::string informe = InformeJson(t.revision);
        while (!informe.empty() && informe.back() == '\n') informe.pop_back();
        j += std::string(n ? "," : "") + "\n    {\"nombre\": " + Json(t.nombre) +
             ", \"fila\": " + std::to_string(t.fila) +
             ", \"columna\": " + std::to_string(t.columna) +
             ", \"correcta\": " + (t.revision.Correcta() ? "true" : "false") +
             ", \"revision\": " + informe + "}";
    }
    return j + "\n  ]\n}\n";
}

bool VistaDelMundo(const std::string& carpeta, const std::string& salida, bool svg) {
    const RevisionDelMundo m = RevisarMundo(carpeta);
    const int lado = std::max(m.celdasX, m.celdasZ);
    // The division rounds up so that the longer side never exceeds the limit: 2048 cells give 1,
    // 2049 give 2 and 5000 give 3.
    const int paso = (lado + kMayorLadoDibujado - 1) / kMayorLadoDibujado;
    const Revision w = ComoUnaMalla(m, paso);
    const std::string linea = "mundo: " + std::to_string(m.teselasX) + " x " +
                              std::to_string(m.teselasZ) + " teselas de hasta " +
                              std::to_string(m.celdasPorTesela) + " celdas, " +
                              std::to_string(Correctas(m)) + " bien" +
                              (paso > 1 ? "; un punto de cada " + std::to_string(paso) : "");
    // The canvas needs its size when it is made, and Bordes uses the same margin and cell size to
    // land on the map.
    const Tamano t = TamanoDeVista(w, linea);
    if (svg) {
        LienzoSvg lienzo(t.ancho, t.alto, Color{250, 250, 247});
        DibujarVista(w, lienzo, linea);
        // The borders go after the map, which would otherwise cover them.
        Bordes(lienzo, m, w, t, paso);
        EscribirAtomico(salida, lienzo.Documento());
    } else {
        LienzoPng lienzo(t.ancho, t.alto, Color{250, 250, 247});
        DibujarVista(w, lienzo, linea);
        Bordes(lienzo, m, w, t, paso);
        EscribirAtomico(salida, lienzo.Png());
    }
    // The verdict is that of the full check, not of the thinned picture, and the picture is
    // written whatever it is.
    return m.Correcta();
}
