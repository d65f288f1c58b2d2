// What a name leads to when it is not a regular file, for the messages that refuse it.
#pragma once

#include <string>

// "una carpeta", "una tubería (FIFO)", "un dispositivo" or "un archivo especial" (a socket) for
// what ruta leads to, its links followed; empty for a regular file, and for a name that leads
// to nothing or cannot be looked at, whose open fails at once.
std::string NoEsArchivoNormal(const std::string& ruta);

// The same, but empty for a folder too: what an open or a read could wait on for ever (a FIFO
// waits for a writer, a device may never end), where a folder's reads fail at once.
std::string NoEsArchivoNiCarpeta(const std::string& ruta);
