// The atoi rule for the -x text, with its ends clamped.
#include "console/numeros/lado_de_texto.h"

int32_t LadoDeTexto(const char* texto) {
    const char* p = texto;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negativo = (*p == '-');
    if (*p == '+' || *p == '-') ++p;
    // Accumulated as a negative number, so that -2147483648 fits, and clamped at either end.
    int64_t valor = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        valor = valor * 10 - (*p - '0');
        if (valor < INT32_MIN) valor = INT64_C(-2147483649);
    }
    if (!negativo) valor = -valor;
    if (valor > INT32_MAX) return INT32_MAX;
    if (valor < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(valor);
}
