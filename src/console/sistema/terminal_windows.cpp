// The text console on Windows, through the console API: clearing the window, the cursor's
// visibility, one key without echo, and Ctrl-C or closing the window putting them back.
#include <windows.h>

#include <cstdlib>

#include "console/sistema/sistema.h"
#include "console/sistema/terminal.h"
#include "console/texto/salida.h"

namespace {

bool salidaEsTerminal = false;
int descriptorTecla = 0;
UINT paginaOriginal = 0;
// Read by the control handler, which runs on a thread of its own: what it has to put back.
volatile LONG cursorOculto = 0;
volatile LONG modoTecla = 0;
DWORD modoEntradaOriginal = 0;

HANDLE Salida() {
    return GetStdHandle(STD_OUTPUT_HANDLE);
}

void VerCursor(bool visible) {
    CONSOLE_CURSOR_INFO info;
    if (GetConsoleCursorInfo(Salida(), &info)) {
        info.bVisible = visible ? TRUE : FALSE;
        SetConsoleCursorInfo(Salida(), &info);
    }
}

void RestaurarPagina() {
    if (paginaOriginal != 0) SetConsoleOutputCP(paginaOriginal);
}

void Restaurar() {
    if (modoTecla) SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), modoEntradaOriginal);
    if (cursorOculto) VerCursor(true);
    RestaurarPagina();
}

// Ctrl-C and Ctrl-Break end the run as SIGINT does on POSIX (status 130); closing the window,
// logging off or shutting down as SIGHUP does (129).
BOOL WINAPI AlControl(DWORD suceso) {
    Restaurar();
    ExitProcess(suceso == CTRL_C_EVENT || suceso == CTRL_BREAK_EVENT ? 130 : 129);
    return TRUE;
}

} // namespace

void IniciarConsola() {
    DWORD modo;
    salidaEsTerminal = GetConsoleMode(Salida(), &modo) != 0;
    bool utf8 = false;
    if (salidaEsTerminal) {
        // The console shows the texts in UTF-8 whatever its own code page; a redirected output
        // gets the code page 437 bytes.
        // The console's own code page comes back when the process ends, however the run ends.
        paginaOriginal = GetConsoleOutputCP();
        utf8 = SetConsoleOutputCP(CP_UTF8) != 0;
        if (utf8)
            std::atexit(RestaurarPagina);
        else
            paginaOriginal = 0;
    }
    descriptorTecla = 0;
    ConfigurarConsola(1, salidaEsTerminal, utf8);
}

void IniciarConsolaEn(int salida, int tecla) {
    salidaEsTerminal = false;
    descriptorTecla = tecla;
    ConfigurarConsola(salida, false, false);
}

void InstalarSenales() {
    SetConsoleCtrlHandler(AlControl, TRUE);
}

void BorrarPantalla() {
    if (!salidaEsTerminal) return;
    VaciarConsola();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(Salida(), &info)) return;
    const DWORD celdas = DWORD(info.dwSize.X) * DWORD(info.dwSize.Y);
    const COORD origen = {0, 0};
    DWORD escritas;
    FillConsoleOutputCharacterA(Salida(), ' ', celdas, origen, &escritas);
    FillConsoleOutputAttribute(Salida(), info.wAttributes, celdas, origen, &escritas);
    SetConsoleCursorPosition(Salida(), origen);
}

void OcultarCursor() {
    if (!salidaEsTerminal) return;
    VaciarConsola();
    cursorOculto = 1;
    VerCursor(false);
}

void MostrarCursor() {
    if (!salidaEsTerminal) return;
    VaciarConsola();
    VerCursor(true);
    cursorOculto = 0;
}

void EsperarTecla() {
    VaciarConsola();
    HANDLE entrada = GetStdHandle(STD_INPUT_HANDLE);
    DWORD modo;
    if (descriptorTecla != 0 || !GetConsoleMode(entrada, &modo)) {
        // Not a console: one byte, and the end of the input counts as a key.
        char tecla;
        LeerBytes(descriptorTecla, &tecla, 1);
        return;
    }
    modoEntradaOriginal = modo;
    modoTecla = 1;
    // Ctrl-C stays a signal to the handler: only the line editing and the echo go.
    SetConsoleMode(entrada, modo & ~DWORD(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
    for (;;) {
        INPUT_RECORD suceso;
        DWORD leidos = 0;
        if (!ReadConsoleInputA(entrada, &suceso, 1, &leidos) || leidos == 0) break;
        if (suceso.EventType == KEY_EVENT && suceso.Event.KeyEvent.bKeyDown) break;
    }
    SetConsoleMode(entrada, modoEntradaOriginal);
    modoTecla = 0;
}
