// The text console: clearing the screen, the cursor shape and the key read without echo.
//
// They act on a terminal only. When standard output is a pipe or a file, nothing but the
// system's texts goes there; when standard input is not a terminal, the key read takes one
// byte, and the end of the input counts as a key.
#pragma once

// Looks at standard output: a terminal gets line-by-line output, and UTF-8 text when its
// locale's character set is UTF-8; anything else gets the code page 437 bytes.
void IniciarConsola();
// For running the tool inside another program: console text to salida, keys from tecla,
// never treated as a terminal.
void IniciarConsolaEn(int salida, int tecla);

// SIGINT, SIGTERM and SIGHUP put the cursor and the terminal mode back, then end the process
// with status 128 + the signal number. SIGPIPE is ignored.
void InstalarSenales();

void BorrarPantalla();
void OcultarCursor();
void MostrarCursor();
void EsperarTecla();
