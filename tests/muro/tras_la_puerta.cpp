// Built with the companion's include path: a core header behind the door is not there.
#include "tables/tablas.h"
