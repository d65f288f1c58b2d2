// revisar: the grid order of a mesh file checked cell by cell with the tool's own stages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comun/reticula.h"

enum class Gravedad { error, aviso };

// A grid position of the walk that does not get its own triangle.
struct PosicionMala {
    int fila = 0, columna = 0; // row pair and column pair of the walk
    int filaArray = 0;         // the array row of the position
    int32_t x = 0, z = 0;      // the centroid the lookup asked for
    std::string detalle;
};

struct Hallazgo {
    std::string causa; // a short name, the same in text and JSON
    Gravedad gravedad = Gravedad::error;
    std::string mensaje;
    std::vector<PosicionMala> posiciones; // the first few
    int total = 0;                        // positions or items of this cause in all
    int sinHallar = 0;                    // its positions whose lookup finds no triangle
    std::vector<int> celdas;              // the lattice cells it concerns, where it knows them
};

struct Revision {
    std::string archivo;
    bool hayMarco = false;
    Marco marco;
    int32_t filas = 0, columnas = 0; // the run's side (-x: its rows) and its centroid columns
    bool filasDadas = false;         // the side came from -x
    int celdasRecorridas = 0, filasEscritas = 0;
    uint32_t filasDeclaradas = 0;   // the declaration's rows: the normal count
    bool ruvekDiriaOk = false;      // the run would end with "creado Ok!"
    std::vector<uint8_t> celdaMala; // per lattice cell, row by row: 1 when a height is wrong
    std::vector<double> diferencia; // per lattice cell: the largest height difference found
    double cotaDeAltura = 0;        // the largest difference a point may have and be right
    std::vector<int> filaDeCelda;   // per lattice cell: its first array row, or -1
    std::vector<double> alturas;    // per lattice point; NaN where no vertex stands
    std::vector<Hallazgo> hallazgos;

    bool Correcta() const;
    int CeldasMalas() const;
};

// Throws ErrorTerreno when the file cannot be opened.
Revision Revisar(const std::string& ruta, const std::optional<std::string>& textoX);

// The findings as text lines ending in the verdict, and as one JSON document.
std::string InformeTexto(const Revision& r);
std::string InformeJson(const Revision& r);
