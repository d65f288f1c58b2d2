// The stages of a run from the opened mesh to the ordering, with their console lines: the run
// sequence and the door for other programs (puerta.h) both go through them.
#pragma once

// Which blocks the loads found.
struct BloquesCargados {
    bool vertices = false, normales = false, poligonos = false;
};

// The counts block read and printed, held against the tables' capacities; false, with the
// message, when it is missing or a count is above its capacity.
bool LeerContadores();
// The grid side from the text of -x, or the estimate where there is none.
void FijarLado(const char* textoLado);
// The loads, the figures, the planes and the ordering, in the run's order.
BloquesCargados CargarAnalizarYOrdenar();
