// The findings of revisar as lines for a person and as JSON for scripts and editors.
#include "comun/error.h"
#include "comun/json.h"
#include "revisar/revision.h"

namespace {

// The closing sentence of both reports, so the text and the JSON cannot disagree. It turns on
// Correcta(), which looks only at findings of gravity error: a mesh with nothing but notes still
// reads CORRECTO.
std::string Veredicto(const Revision& r) {
    if (r.Correcta())
        return "veredicto: CORRECTO: ruvek escribiría bien las " +
               std::to_string(r.celdasRecorridas) + " celdas";
    std::string texto = "veredicto: INCORRECTO";
    // The count can be 0 under an INCORRECTO: a failed lookup stays an error even where the height
    // comes out right.
    if (r.hayMarco)
        texto += ": " + std::to_string(r.CeldasMalas()) + " de " +
                 std::to_string(r.marco.celdasX * r.marco.celdasZ) + " celdas mal";
    // With no cell walked, as when the load stops the run early, nothing is said about how ruvek
    // would end.
    if (r.ruvekDiriaOk && r.celdasRecorridas > 0)
        texto += "; ruvek diría \"creado Ok!\" sobre un archivo que está mal";
    else if (r.celdasRecorridas > 0)
        texto += "; ruvek no acabaría con \"creado Ok!\"";
    return texto;
}

std::string Posicion(const PosicionMala& p) {
    std::string texto =
        "  celda de la fila " + std::to_string(p.fila) + ", columna " + std::to_string(p.columna);
    // A cell the walk did not write carries -1 here and has no array row to show, so the whole
    // bracket is left out.
    if (p.filaArray >= 0)
        texto += " (fila " + std::to_string(p.filaArray) + " del array), centroide pedido (" +
                 std::to_string(p.x) + ", " + std::to_string(p.z) + ")";
    return texto + ": " + p.detalle + "\n";
}

} // namespace

std::string InformeTexto(const Revision& r) {
    std::string texto = "archivo: " + r.archivo + "\n";
    if (r.hayMarco)
        texto += "rejilla: " + std::to_string(r.marco.celdasX) + " x " +
                 std::to_string(r.marco.celdasZ) + " celdas de lado " + Cifra(r.marco.ladoCelda) +
                 ", origen X = " + Cifra(r.marco.origenX) + ", Z = " + Cifra(r.marco.origenZ) +
                 "\n";
    // Each walked cell writes two rows, one per half: 9 cells give 18 rows. The side is likewise
    // twice the rows of cells, 6 for a 3 x 3 lattice.
    texto += "ruvek: lado " + std::to_string(r.filas) + (r.filasDadas ? " (-x)" : " (estimado)") +
             ", " + std::to_string(r.columnas) + " columnas de centroides, " +
             std::to_string(r.celdasRecorridas) + " celdas recorridas, " +
             std::to_string(r.filasEscritas) + " filas escritas en aABCD[" +
             std::to_string(r.filasDeclaradas) + "]\n";
    for (const Hallazgo& h : r.hallazgos) {
        texto += std::string(h.gravedad == Gravedad::error ? "error" : "aviso") + " [" + h.causa +
                 "]: " + h.mensaje;
        // Findings without positions carry any count worth showing in their own message, so the
        // total is added only to those that list some.
        if (!h.posiciones.empty()) texto += " (" + std::to_string(h.total) + ")";
        texto += "\n";
        for (const PosicionMala& p : h.posiciones) texto += Posicion(p);
        // The total counts every position but only the first few are kept: 12 found and 5 kept
        // print "y 7 más".
        if (!h.posiciones.empty() && h.total > int(h.posiciones.size()))
            texto += "  y " + std::to_string(h.total - int(h.posiciones.size())) + " más\n";
    }
    return texto + Veredicto(r) + "\n";
}

// The JSON is joined by hand, so free text has to pass through Json() and each block must leave
// its commas right for the next.
std::string InformeJson(const Revision& r) {
    std::string j = "{\n  \"archivo\": " + Json(r.archivo) + ",\n";
    j += "  \"correcto\": " + std::string(r.Correcta() ? "true" : "false") + ",\n";
    // Without a lattice the key is missing altogether, not null; a reader has to allow for that.
    if (r.hayMarco)
        j += "  \"rejilla\": {\"celdasX\": " + std::to_string(r.marco.celdasX) +
             ", \"celdasZ\": " + std::to_string(r.marco.celdasZ) +
             ", \"lado\": " + JsonNumero(r.marco.ladoCelda) +
             ", \"origenX\": " + JsonNumero(r.marco.origenX) +
             ", \"origenZ\": " + JsonNumero(r.marco.origenZ) + "},\n";
    j += "  \"ruvek\": {\"lado\": " + std::to_string(r.filas) +
         ", \"ladoDado\": " + (r.filasDadas ? "true" : "false") +
         ", \"columnas\": " + std::to_string(r.columnas) +
         ", \"celdasRecorridas\": " + std::to_string(r.celdasRecorridas) +
         ", \"filasEscritas\": " + std::to_string(r.filasEscritas) +
         ", \"filasDeclaradas\": " + std::to_string(r.filasDeclaradas) +
         ", \"diriaOk\": " + (r.ruvekDiriaOk ? "true" : "false") + "},\n";
    // What the check allows a height to differ by, for an editor that holds its own picture
    // against the game's surface.
    j += "  \"cotaDeAltura\": " + JsonNumero(r.cotaDeAltura) + ",\n";
    j += "  \"celdasMalas\": " + std::to_string(r.CeldasMalas()) + ",\n";
    // Every wrong cell as [row, column], for an editor to mark them all.
    j += "  \"listaCeldasMalas\": [";
    // A flag, not c == 0, decides the comma, because the first wrong cell may have any index.
    bool primera = true;
    // Cells are stored row by row: with celdasX = 4, index 6 becomes [1, 2]. Without a lattice the
    // vector is empty and nothing is divided.
    for (std::size_t c = 0; c < r.celdaMala.size(); ++c)
        if (r.celdaMala[c]) {
            j += std::string(primera ? "" : ", ") + "[" + std::to_string(c / r.marco.celdasX) +
                 ", " + std::to_string(c % r.marco.celdasX) + "]";
            primera = false;
        }
    j += "],\n  \"hallazgos\": [";
    for (std::size_t i = 0; i < r.hallazgos.size(); ++i) {
        const Hallazgo& h = r.hallazgos[i];
        j += std::string(i ? "," : "") + "\n    {\"causa\": " + Json(h.causa) +
             ", \"gravedad\": " + (h.gravedad == Gravedad::error ? "\"error\"" : "\"aviso\"") +
             ", \"mensaje\": " + Json(h.mensaje) + ", \"total\": " + std::to_string(h.total) +
             ", \"posiciones\": [";
        // The list may be shorter than total, and no entry says so; filaArray is written even when
        // it is -1.
        for (std::size_t k = 0; k < h.posiciones.size(); ++k) {
            const PosicionMala& p = h.posiciones[k];
            j += std::string(k ? ", " : "") + "{\"fila\": " + std::to_string(p.fila) +
                 ", \"columna\": " + std::to_string(p.columna) +
                 ", \"filaArray\": " + std::to_string(p.filaArray) + ", \"centroide\": [" +
                 std::to_string(p.x) + ", " + std::to_string(p.z) +
                 "], \"detalle\": " + Json(p.detalle) + "}";
        }
        j += "]}";
    }
    // With no findings the bracket closes at once, giving [].
    j += std::string(r.hallazgos.empty() ? "" : "\n  ") + "],\n";
    j += "  \"veredicto\": " + Json(Veredicto(r)) + "\n}\n";
    return j;
}
