// The output files of the verbs: written whole or not at all, never over the input or over
// anything that is not a regular file.
#pragma once

#include <string>

// Writes texto to ruta through a temporary file in the same folder and a rename, so that a
// failure leaves no half file and keeps an existing one. An existing ruta that is not a regular
// file (a device, a FIFO, a folder) is refused and left as it is. SIGINT, SIGTERM and SIGHUP
// during the write remove the temporary file and end the process with 128 + the signal.
// Throws ErrorTerreno.
void EscribirAtomico(const std::string& ruta, const std::string& texto);

// Throws ErrorTerreno when salida names the file entrada (however written, a link too):
// writing there would destroy what is being read.
void RechazarSalidaIgualAEntrada(const std::string& salida, const std::string& entrada);
