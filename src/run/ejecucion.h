// The run of the tool: from the command line to the exit status.
#pragma once

// Position (from 1) of the first argument that contains the option text in any letter case,
// or 0. Every argument it visits is lower-cased in place (ASCII letters only).
int BuscarArgumento(const char* opcion, int argc, char** argv);

// The first count above its table's capacity, in the order the run checks them: triangles,
// vertices, normals.
enum class Excedido { ninguno, poligonos, vertices, normales };
Excedido ContadorExcedido();

// Every piece of state a run leaves behind, back as at program start: the surface tables, the
// lookup index and the console's kept progress line (the console itself keeps its target).
void ReiniciarNucleo();

// One whole run over the surface tables, which must be in their initial state. Returns the
// exit status: 1 for the failures before the tables are loaded, 0 otherwise.
int EjecutarRuvek(int argc, char** argv);
