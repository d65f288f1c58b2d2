// Builders of the console and file texts that a whole run must produce.
#pragma once

#include <string>
#include <vector>

// One progress line per value, the value put in place of %ld.
std::string Progreso(const std::string& formato, const std::vector<int>& valores);
// (100 × i) / n for i from 0 to n - 1.
std::vector<int> Porcentajes(int n);
// The console lines of the planes and of the ordering of n triangles.
std::string ProgresoAnalisis(int n);
// The output file's header, up to and with the declaration.
std::string CabeceraC(int lado, const std::string& longitud, const std::string& altura,
                      unsigned normales);
