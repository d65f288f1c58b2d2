// ANSI control sequences and termios behind the text console operations.
#include "console/sistema/terminal.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include "console/texto/salida.h"

// Set by the two start functions; while false, the screen and cursor calls write nothing, so a
// pipe or file receives no escape sequences.
static bool salidaEsTerminal = false;
static int descriptorTecla = 0;
// Filled by EsperarTecla before it raises modoTecla; the signal handler reads it only while that
// flag is set.
static struct termios modoOriginal;
// Read by the signal handler: what it has to put back.
static volatile sig_atomic_t cursorOculto = 0;
static volatile sig_atomic_t modoTecla = 0;

static const char kMostrarCursor[] = "\x1b[?25h";

void IniciarConsola() {
    salidaEsTerminal = isatty(STDOUT_FILENO) == 1;
    bool utf8 = false;
    if (salidaEsTerminal) {
        // Without this call nl_langinfo would describe the "C" locale, not the user's character
        // set.
        std::setlocale(LC_CTYPE, "");
        utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    }
    descriptorTecla = STDIN_FILENO;
    ConfigurarConsola(STDOUT_FILENO, salidaEsTerminal, utf8);
}

void IniciarConsolaEn(int salida, int tecla) {
    salidaEsTerminal = false;
    descriptorTecla = tecla;
    ConfigurarConsola(salida, false, false);
}

// Keeps to async-signal-safe calls: EscribirControl would touch a buffer the interrupted code may
// be changing. SIGINT (2) ends with status 130.
static void AlRecibirSenal(int senal) {
    if (modoTecla) tcsetattr(descriptorTecla, TCSANOW, &modoOriginal);
    if (cursorOculto) {
        ssize_t escritos = write(STDOUT_FILENO, kMostrarCursor, sizeof kMostrarCursor - 1);
        (void)escritos;
    }
    _exit(128 + senal);
}

void InstalarSenales() {
    struct sigaction accion;
    std::memset(&accion, 0, sizeof accion);
    accion.sa_handler = AlRecibirSenal;
    sigemptyset(&accion.sa_mask);
    for (int senal : {SIGINT, SIGTERM, SIGHUP}) sigaction(senal, &accion, nullptr);
    // The file is the product: a console pipe closed early (ruvek | head) must not end the run
    // before it is written. Console writes then fail quietly.
    signal(SIGPIPE, SIG_IGN);
}

void BorrarPantalla() {
    if (salidaEsTerminal) EscribirControl("\x1b[H\x1b[2J");
}

void OcultarCursor() {
    if (!salidaEsTerminal) return;
    // Raised before the sequence goes out, so a signal in between still restores the cursor;
    // MostrarCursor lowers it only afterwards.
    cursorOculto = 1;
    EscribirControl("\x1b[?25l");
}

void MostrarCursor() {
    if (!salidaEsTerminal) return;
    EscribirControl(kMostrarCursor);
    cursorOculto = 0;
}

static void LeerUnByte() {
    char tecla;
    // Only an interrupted read is repeated; end of input (0) or another error returns.
    while (read(descriptorTecla, &tecla, 1) < 0 && errno == EINTR) {
    }
}

void EsperarTecla() {
    VaciarConsola();
    if (isatty(descriptorTecla) != 1 || tcgetattr(descriptorTecla, &modoOriginal) != 0) {
        LeerUnByte();
        return;
    }
    struct termios modoTeclaUnica = modoOriginal;
    // ISIG is left as it was, so Ctrl-C can still raise SIGINT during the wait.
    modoTeclaUnica.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    modoTeclaUnica.c_cc[VMIN] = 1;
    modoTeclaUnica.c_cc[VTIME] = 0;
    // Set before the mode changes and cleared after it is restored, leaving no gap for a signal.
    modoTecla = 1;
    tcsetattr(descriptorTecla, TCSANOW, &modoTeclaUnica);
    LeerUnByte();
    tcsetattr(descriptorTecla, TCSANOW, &modoOriginal);
    modoTecla = 0;
}
