// Program entry: the console is set up, then one run gives the exit status.
#include "console/sistema/terminal.h"
#include "run/ejecucion.h"

int main(int argc, char** argv) {
    IniciarConsola();
    InstalarSenales();
    return EjecutarRuvek(argc, argv);
}
