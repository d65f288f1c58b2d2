/* Height of the ground from the compact table of ruvek-terreno fijo --compacto, in 32-bit
 * integer arithmetic alone: no division, no float and no 64-bit type, so that a MIPS I compiler
 * calls no helper routine for it. Differences are taken in unsigned arithmetic, whose results
 * are defined, and no negative value is shifted. */
#include "altura_suelo_compacta.h"

/* A build where int is not 32 bits, or that pads the header, stops here: the table's layout
 * would not be the one ruvek-terreno writes. */
typedef char EnteroCompactoDeCuatroBytes[sizeof(EnteroCompacto) == 4 ? 1 : -1];
typedef char CabeceraDeSuTamano[sizeof(CabeceraCompacta) == CABECERA_COMPACTA_BYTES ? 1 : -1];

/* The block's bytes, from which its offsets count. */
static const unsigned char* Bloque(const CabeceraCompacta* tabla) {
    return (const unsigned char*)(const void*)tabla;
}

/* A shift count and a reciprocal as the query uses them: shifts of 0 to 31 bits, a 16-bit
 * multiplier. */
static int EsDesplazamiento(EnteroCompacto n) {
    return n >= 0 && n <= 31;
}

static int EsReciproco(EnteroCompacto recorte, EnteroCompacto inverso, EnteroCompacto potencia) {
    return EsDesplazamiento(recorte) && EsDesplazamiento(potencia) && inverso >= 1 &&
           inverso <= 65535;
}

/* celdas * lado, or 0 where it reaches 2^31: the product in two halves of lado, since the whole
 * may not fit in 32 bits. */
static unsigned long Ancho(unsigned long celdas, unsigned long lado) {
    const unsigned long alto = (lado >> 16) * celdas;
    unsigned long ancho;
    if (alto >= 32768UL) return 0;
    ancho = (alto << 16) + (lado & 65535UL) * celdas;
    return ancho <= 2147483647UL ? ancho : 0;
}

int TablaCompactaValida(const CabeceraCompacta* tabla, unsigned long bytes) {
    unsigned long celdasX, celdasZ, lado, ancho, alto, puntos, total, finAlturas;
    if (bytes < CABECERA_COMPACTA_BYTES) return 0;
    if (tabla->magia != MAGIA_COMPACTA || tabla->version != VERSION_COMPACTA) return 0;
    if (tabla->bytes < CABECERA_COMPACTA_BYTES || (unsigned long)tabla->bytes > bytes) return 0;
    if (tabla->celdasX < 1 || tabla->celdasX > 16383 || tabla->celdasZ < 1 ||
        tabla->celdasZ > 16383 || tabla->lado < 1 || tabla->lado >= 1073741824L)
        return 0;
    if (tabla->fraccion < 0 || tabla->fraccion > 14 || tabla->escalon < 0 || tabla->escalon > 14)
        return 0;
    if (tabla->bitsDeAltura != 16 && tabla->bitsDeAltura != 32) return 0;
    if (!EsReciproco(tabla->recorte, tabla->inverso, tabla->potencia) ||
        !EsReciproco(tabla->recorteParte, tabla->inversoParte, tabla->potenciaParte) ||
        !EsReciproco(tabla->recorteResto, tabla->inversoResto, tabla->potenciaResto))
        return 0;
    celdasX = (unsigned long)tabla->celdasX;
    celdasZ = (unsigned long)tabla->celdasZ;
    lado = (unsigned long)tabla->lado;
    ancho = Ancho(celdasX, lado);
    alto = Ancho(celdasZ, lado);
    /* The far edges within 32 bits: origenX + ancho and origenZ - alto. */
    if (ancho == 0 || alto == 0 || (long)tabla->origenX > 2147483647L - (long)ancho ||
        (long)tabla->origenZ < (long)alto - 2147483647L - 1L)
        return 0;
    /* Every part inside the block: at most 16384^2 points of 4 bytes, below 2^31. */
    total = (unsigned long)tabla->bytes;
    puntos = (celdasX + 1) * (celdasZ + 1);
    if (tabla->alturas < CABECERA_COMPACTA_BYTES || (tabla->alturas & 3) != 0 ||
        (unsigned long)tabla->alturas > total)
        return 0;
    finAlturas = (unsigned long)tabla->alturas + (puntos << (tabla->bitsDeAltura == 16 ? 1 : 2));
    if (finAlturas > total) return 0;
    if (tabla->diagonales == 0) return 1;
    return tabla->diagonales > 0 && (unsigned long)tabla->diagonales >= finAlturas &&
           (unsigned long)tabla->diagonales + ((celdasX * celdasZ + 7) >> 3) <= total;
}

/* The cell of a distance along one axis, never negative and at most celdas * lado (the caller
 * has checked), and the distance left inside that cell. The estimate never exceeds the quotient
 * and falls short of it by at most 3 (the generator chooses inverso so), hence the steps up. */
static unsigned long Celda(unsigned long distancia, const CabeceraCompacta* tabla,
                           unsigned long celdas, unsigned long* resto) {
    const unsigned long lado = (unsigned long)tabla->lado;
    unsigned long q =
        ((distancia >> tabla->recorte) * (unsigned long)tabla->inverso) >> tabla->potencia;
    unsigned long dentro = distancia - q * lado;
    while (dentro >= lado) {
        dentro -= lado;
        ++q;
    }
    if (q == celdas) { /* the far edge belongs to the last cell */
        --q;
        dentro = lado;
    }
    *resto = dentro;
    return q;
}

/* A distance d inside the cell (0 to lado) as a share of the side: in units of 2^-15 of the
 * side, never above the exact share and at most 2 below it, and in *fino what that leaves, in
 * units of 2^-27 of the side, below 3 * 2^12 and less than 2 below the rest. The rest is
 * d * 2^15 - parte * lado, below 3 sides: exact in unsigned arithmetic, which keeps it modulo
 * 2^32, since lado is below 2^30. */
static unsigned long Parte(unsigned long d, const CabeceraCompacta* tabla, unsigned long* fino) {
    const unsigned long parte =
        ((d >> tabla->recorteParte) * (unsigned long)tabla->inversoParte) >> tabla->potenciaParte;
    const unsigned long resto = (d << 15) - parte * (unsigned long)tabla->lado;
    *fino = ((resto >> tabla->recorteResto) * (unsigned long)tabla->inversoResto) >>
            tabla->potenciaResto;
    return parte;
}

/* round(n / 2^bits) for |n| < 2^31 - 2^bits, bits 1 to 15: shifted with 2^31 added, as unsigned,
 * so that no negative value is shifted, and the 2^31 taken off after it. */
static long Redondeo(long n, unsigned bits) {
    const unsigned long sesgo = 2147483648UL + (1UL << (bits - 1));
    return (long)(((unsigned long)n + sesgo) >> bits) - (long)(2147483648UL >> bits);
}

/* What the height gains from the corner across the triangle, in units of 2^-fraccion: the rises
 * dA and dB of its legs (stored steps, at most 65535 either way) times the shares of the side
 * that the distances a and b along them are (a + b at most lado). The coarse shares sum to at
 * most 2^15 and the fine ones to below 6 * 2^12, so that both sums of products stay below 2^31;
 * the fine sum is brought to the coarse units, and the whole from units of 2^-15 steps to units
 * of the table. */
static long Subida(long dA, long dB, unsigned long a, unsigned long b,
                   const CabeceraCompacta* tabla) {
    unsigned long finoA, finoB;
    const unsigned long parteA = Parte(a, tabla, &finoA), parteB = Parte(b, tabla, &finoB);
    const long grueso = dA * (long)parteA + dB * (long)parteB;
    const long fino = dA * (long)finoA + dB * (long)finoB;
    return Redondeo(grueso + Redondeo(fino, 12), 15U - (unsigned)tabla->escalon);
}

/* Whether the cell of that index is split along the other diagonal. */
static int OtraDiagonal(const CabeceraCompacta* tabla, unsigned long celda) {
    const unsigned char* bits = Bloque(tabla) + tabla->diagonales;
    return tabla->diagonales != 0 && ((bits[celda >> 3] >> (celda & 7U)) & 1U) != 0;
}

int AlturaSueloCompacta(const CabeceraCompacta* tabla, long x, long z, long* altura) {
    const unsigned long lado = (unsigned long)tabla->lado;
    const unsigned long celdasX = (unsigned long)tabla->celdasX;
    const unsigned long celdasZ = (unsigned long)tabla->celdasZ;
    const unsigned long columnas = celdasX + 1;
    unsigned long dx, dz, u, v, q, r, n, esquina, haciaA, haciaB, a, b, h0, hA, hB;
    if (x < (long)tabla->origenX || z > (long)tabla->origenZ) return 0;
    /* Both differences are below 2^32, so the unsigned ones are exact. */
    dx = (unsigned long)x - (unsigned long)(long)tabla->origenX;
    dz = (unsigned long)(long)tabla->origenZ - (unsigned long)z;
    if (dx > celdasX * lado || dz > celdasZ * lado) return 0;
    q = Celda(dx, tabla, celdasX, &u);
    r = Celda(dz, tabla, celdasZ, &v);

    /* The triangle's right-angle corner and the ends of its legs, lattice indices from the
     * cell's corner (x0, z0), and the distances from that corner along the legs. */
    n = r * columnas + q;
    if (OtraDiagonal(tabla, n - r)) {
        if (u >= v) { /* corner (x0 + lado, z0), legs toward -X and -Z */
            esquina = n + 1;
            haciaA = n;
            haciaB = n + 1 + columnas;
            a = lado - u;
            b = v;
        } else { /* corner (x0, z0 - lado), legs toward +X and +Z */
            esquina = n + columnas;
            haciaA = n + columnas + 1;
            haciaB = n;
            a = u;
            b = lado - v;
        }
    } else if (u + v <= lado) { /* corner (x0, z0), legs toward +X and -Z */
        esquina = n;
        haciaA = n + 1;
        haciaB = n + columnas;
        a = u;
        b = v;
    } else { /* corner (x0 + lado, z0 - lado), legs toward -X and +Z */
        esquina = n + columnas + 1;
        haciaA = n + columnas;
        haciaB = n + 1;
        a = lado - u;
        b = lado - v;
    }
    if (tabla->bitsDeAltura == 16) {
        const unsigned short* h =
            (const unsigned short*)(const void*)(Bloque(tabla) + tabla->alturas);
        h0 = h[esquina];
        hA = h[haciaA];
        hB = h[haciaB];
    } else {
        const EnteroCompacto* h =
            (const EnteroCompacto*)(const void*)(Bloque(tabla) + tabla->alturas);
        h0 = (unsigned long)h[esquina];
        hA = (unsigned long)h[haciaA];
        hB = (unsigned long)h[haciaB];
    }
    /* Every stored value is below 2^31, and so is its step times 2^escalon. */
    *altura = (long)tabla->base + (long)(h0 << tabla->escalon) +
              Subida((long)hA - (long)h0, (long)hB - (long)h0, a, b, tabla);
    return 1;
}
