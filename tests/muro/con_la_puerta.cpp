// Built with the companion's include path: the door's header is there.
#include "ruvek/puerta.h"

Capacidades CapacidadesVistas() {
    return CapacidadesDelNucleo();
}
