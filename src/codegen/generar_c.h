// The output source file: the array aABCD of plane coefficients in grid order.
#pragma once

#include <cstdint>

// Writes szSalida. 1 when the file was created and completely written; 0, with a console
// message naming the file, when it could not be created or written.
int32_t GenerarC();
