// The mesh file read as text, the way a text-mode stream of the tool's console platform reads.
//
// Text mode: a CR byte is dropped unless it directly follows a CR that was dropped, so CR LF
// reads as LF; a byte 0x1A ends the text. Numbers are read after white space with one
// character of look-ahead that stays unread.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads of the mesh file go through one buffer of this size: large blocks keep the four
// scans of the file cheap.
constexpr std::size_t kTamBufferLectura = 256 * 1024;

struct ArchivoTexto;

ArchivoTexto* AbrirLectura(const char* nombre); // null when it cannot be opened
// The same rules over a text in memory, which must stay there until it is closed; its reads
// take the same pieces of the text as the reads of a file holding it.
ArchivoTexto* AbrirLecturaEnMemoria(const char* datos, std::size_t tamano);
void CerrarLectura(ArchivoTexto* archivo);
// True when nombre names the file open for reading: the same file however written (another
// path, a link).
bool EsElArchivoLeido(const char* nombre);

// Back to the start of the text; clears the end-of-text state.
void Rebobinar(ArchivoTexto* archivo);
// True once a read has met the end of the text.
bool FinDeTexto(const ArchivoTexto* archivo);

// Takes characters until k are taken, a line feed is taken (it ends the piece) or the text
// ends. Returns how many were stored in destino (no terminator); 0 when the text ended before
// the first: there is no piece.
int LeerTrozo(ArchivoTexto* archivo, char* destino, int k);
// The same, without keeping the characters.
void SaltarTrozo(ArchivoTexto* archivo, int k);
// Reads pieces of at most n characters (n up to 63) until one is exactly the n characters of
// marca, or the text ends first: true when it was found, and the text goes on behind it.
bool BuscarTrozo(ArchivoTexto* archivo, const char* marca, int n);

// An optional sign and decimal digits; the value modulo 2^32, negated modulo 2^32 after a
// minus sign. False, and *destino unchanged, when no digit follows the white space and sign.
bool LeerSinSigno(ArchivoTexto* archivo, uint32_t* destino);

// An optional sign, digits with at most one decimal point and at least one digit, then an
// optional exponent; rounded to the nearest float, ties to even. False, and *destino
// unchanged, when neither a digit nor a point follows the white space and sign, or when a
// point has no digit on either side (the point is consumed).
bool LeerReal(ArchivoTexto* archivo, float* destino);

// n reads in a row, into destinos[0] to destinos[n - 1]: the same as n calls of LeerSinSigno or
// LeerReal, at less cost per number. A null destination reads its number and drops it.
void LeerSinSignos(ArchivoTexto* archivo, uint32_t* const* destinos, int n);
void LeerReales(ArchivoTexto* archivo, float* const* destinos, int n);
