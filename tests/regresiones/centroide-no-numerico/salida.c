/* 

        Archivo generado con RUVEK SURFACE 3D V1.0 

           Version GNU C 32 bits, PlayStation 

   þ Superficie 3D de 4x4 ( 4x2 reales ) poligonos triangulares 
   þ Longitud lateral estimada de cada pol¡gono : 10.000000 unidades 
   þ Promedio de altura de los vertices = 0.000000 
   þ Superfice 3D en sistema de coordenadas +X-Z ( PlayStation/3DStudio ) 

*/ 

/* Guarda coeficientes A, B, C, D por cada plano 3D triangular */ 
float aABCD[8][4] = { 
        0.000000, 1.000000, 0.000000, 0.000000,
        0.000000, 1.000000, 0.000000, 0.000000, 
        0.000000, 1.000000, 0.000000, 0.000000,
        0.000000, 1.000000, 0.000000, 0.000000, 
        0.000000, 1.000000, 0.000000, 0.000000,
        0.000000, 1.000000, 0.000000, 0.000000, 
        0.000000, 1.000000, 0.000000, 0.000000,
        0.000000, 1.000000, 0.000000, NaN, 
        0.000000, 1.000000, 0.000000, 0.000000,
        0.000000, 1.000000, 0.000000, 0.000000, 
        0.000000, 1.000000, 0.000000, 0.000000,
        0.000000, 1.000000, 0.000000, NaN, 
