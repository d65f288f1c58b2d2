// The host system's files, as the console layer needs them, and its large pages: the one
// place, with the terminal, that differs between POSIX and Windows (sistema_posix.cpp,
// sistema_windows.cpp).
//
// A file is named by a small non-negative number: 0, 1 and 2 are standard input, output and
// error; the others are files this layer opened. -1 is none.
#pragma once

#include <cstddef>
#include <cstdint>

// Asks the host to back n bytes of static memory from p on with its large pages
// (RUVEK_PAGINA_GRANDE), where it has them: only the large pages wholly inside are given, each
// resident whole once touched. A hint, never a failure; nothing where the host has no such request.
void PaginasGrandes(void* p, std::size_t n);

// A regular file opened for reading, or -1: a file that cannot be opened, and anything that is
// not a regular file (a folder, a pipe, a device), which could not be read again from its start
// for every block nor be relied on to end. Never waits for a writer.
int AbrirParaLeer(const char* nombre);
// To the byte posicion bytes from the start, where the next read begins; false when it cannot go
// there.
bool IrA(int archivo, std::uint64_t posicion);
// Up to n bytes; 0 at the end, -1 on an error. An interrupted read is taken up again.
long LeerBytes(int archivo, void* destino, std::size_t n);
// True when nombre names the file open as archivo: the same file however written (another
// path, a link).
bool EsElMismoArchivo(const char* nombre, int archivo);

// A file for writes from its start on, created when it does not exist; -1 when that cannot be
// done. Closed by CerrarEscrito, it holds just the bytes written: an existing file's old text is
// gone, though a host may write over it instead of emptying the file at the open.
int CrearParaEscribir(const char* nombre);
// Some of the n bytes, at least one; -1 on an error (a full disk, a closed pipe: neither ends
// the process). An interrupted write is taken up again.
long EscribirBytes(int archivo, const void* datos, std::size_t n);
// False when the close reports a failure of the writes before it.
bool CerrarArchivo(int archivo);
// Closes a file of CrearParaEscribir, which then holds exactly the bytes written to it (a host may
// write over a file's old bytes instead of emptying it first); false when that fails, or the
// close does.
bool CerrarEscrito(int archivo);
