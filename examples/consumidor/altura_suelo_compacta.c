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

/* celdas * lado, or 0 where it reaches 2^31: the product in two halves of lado, since the whole
 * may not fit in 32 bits. */
static unsigned long Ancho(unsigned long celdas, unsigned long lado) {
    const unsigned long alto = (lado >> 16) * celdas;
    unsigned long ancho;
    if (alto >= 32768UL) return 0;
    ancho = (alto << 16) + (lado & 65535UL) * celdas;
    return ancho <= 2147483647UL ? ancho : 0;
}

/* a * b as alto * 2^16 + bajo, bajo below 2^16, for a at most 2^16 and b below 2^30: the halves
 * of b times a each fit 32 bits. */
static void Producto(unsigned long a, unsigned long b, unsigned long* alto, unsigned long* bajo) {
    const unsigned long medio = a * (b & 65535UL);
    *alto = a * (b >> 16) + (medio >> 16);
    *bajo = medio & 65535UL;
}

/* Whether alto * 2^16 + bajo (alto below 2^31) is at most 2^n. */
static int HastaLaPotencia(unsigned long alto, unsigned long bajo, unsigned n) {
    if (n < 16) return alto == 0 && bajo <= (1UL << n);
    if (n - 16 >= 31) return 1;
    return alto < (1UL << (n - 16)) || (alto == (1UL << (n - 16)) && bajo == 0);
}

/* Whether the three fields are the reciprocal ruvek-terreno writes for n * 2^escala / divisor, n
 * from 0 to maximo: recorte the smallest shift that brings maximo below 2^16, inverso
 * = floor(2^(potencia + recorte + escala) / divisor) below 2^16 and potencia the largest, up to 31,
 * that keeps it so. Those make the estimates never exceed the quotient and fall short of it by
 * the little the query's steps and products allow for. */
static int EsElReciproco(unsigned long maximo, unsigned long divisor, unsigned escala,
                         EnteroCompacto recorte, EnteroCompacto inverso, EnteroCompacto potencia) {
    unsigned long alto, bajo;
    unsigned n;
    if (recorte < 0 || recorte > 16 || potencia < 0 || potencia > 31 || inverso < 1 ||
        inverso > 65535)
        return 0;
    if ((maximo >> recorte) >= 65536UL || (recorte > 0 && (maximo >> (recorte - 1)) < 65536UL))
        return 0;
    n = (unsigned)(potencia + recorte) + escala;
    Producto((unsigned long)inverso, divisor, &alto, &bajo);
    if (!HastaLaPotencia(alto, bajo, n)) return 0; /* inverso * divisor <= 2^n */
    Producto((unsigned long)inverso + 1, divisor, &alto, &bajo);
    if (HastaLaPotencia(alto, bajo, n)) return 0; /* (inverso + 1) * divisor > 2^n */
    /* One more bit of potencia would give 2^(n + 1) / divisor >= 2^16: divisor <= 2^(n - 15). */
    return potencia == 31 || (n >= 15 && (n - 15 >= 31 || divisor <= (1UL << (n - 15))));
}

/* The bytes of a block of heights of 2^potencia cells a side: its base and (2^potencia + 1)^2
 * values of 16 bits, padded to 4 so that the next block's base is aligned. */
static unsigned long BytesDeBloque(unsigned potencia) {
    const unsigned long puntos = (1UL << potencia) + 1;
    return (4 + 2 * puntos * puntos + 3) & ~3UL;
}

/* The heights' first block of heights, or their single table. */
static const unsigned char* Alturas(const CabeceraCompacta* tabla) {
    return Bloque(tabla) + tabla->alturas;
}

/* Whether two stored values are more than 65535 apart. */
static int Separados(unsigned long a, unsigned long b) {
    return (a > b ? a - b : b - a) > 65535UL;
}

/* The largest valor * 2^escalon above that base that keeps a height within 32 bits with a step
 * to spare for what the query adds (base + valor * 2^escalon from -2^31 + 2^escalon to
 * 2^31 - 1 - 2^escalon), in *techo; 0 where the base itself is out of that range. */
static int Techo(long base, long paso, unsigned long* techo) {
    if (base < -2147483647L - 1L + paso || base > 2147483647L - paso) return 0;
    /* 2^31 - 1 - paso - base, below 2^32. */
    *techo = base >= 0 ? (unsigned long)(2147483647L - paso - base)
                       : (unsigned long)(2147483647L - paso) + (unsigned long)(-base);
    return 1;
}

/* Whether valor * 2^escalon is at most techo, without passing 32 bits. */
static int Cabe(unsigned long valor, unsigned escalon, unsigned long techo) {
    return valor <= (2147483647UL >> escalon) && (valor << escalon) <= techo;
}

/* Every block's base and values in range: 16-bit values, whose neighbours are never more than
 * 65535 apart. The points past the grid in the last blocks are read too: a file's, they may hold
 * anything, and an out-of-range one refuses the block as any other would. */
static int BloquesEnRango(const CabeceraCompacta* tabla) {
    const unsigned potencia = (unsigned)tabla->potenciaDeBloque;
    const unsigned long lado = 1UL << potencia, puntos = (lado + 1) * (lado + 1);
    const unsigned long bloques =
        (unsigned long)tabla->bloquesX * (((unsigned long)tabla->celdasZ + lado - 1) >> potencia);
    const unsigned long bytesDeBloque = (unsigned long)tabla->bytesDeBloque;
    const long paso = 1L << tabla->escalon;
    unsigned long b, n, techo;
    for (b = 0; b < bloques; ++b) {
        const unsigned char* bloque = Alturas(tabla) + b * bytesDeBloque;
        const unsigned short* valores = (const unsigned short*)(const void*)(bloque + 4);
        if (!Techo((long)*(const EnteroCompacto*)(const void*)bloque, paso, &techo)) return 0;
        for (n = 0; n < puntos; ++n)
            if (!Cabe(valores[n], (unsigned)tabla->escalon, techo)) return 0;
    }
    return 1;
}

/* The stored value of a lattice point of a single table. */
static unsigned long Valor(const CabeceraCompacta* tabla, unsigned long punto) {
    if (tabla->bitsDeAltura == 16)
        return ((const unsigned short*)(const void*)Alturas(tabla))[punto];
    return (unsigned long)((const EnteroCompacto*)(const void*)Alturas(tabla))[punto];
}

/* Every height within 32 bits with a step to spare for what the query adds, and neighbouring
 * values at most 65535 apart, so that the query's products stay within 32 bits. */
static int AlturasEnRango(const CabeceraCompacta* tabla) {
    const unsigned long columnas = (unsigned long)tabla->celdasX + 1;
    const unsigned long filas = (unsigned long)tabla->celdasZ + 1;
    unsigned long techo, i, k, n = 0;
    if (tabla->potenciaDeBloque != 0) return BloquesEnRango(tabla);
    if (!Techo((long)tabla->base, 1L << tabla->escalon, &techo)) return 0;
    for (k = 0; k < filas; ++k)
        for (i = 0; i < columnas; ++i, ++n) {
            const unsigned long v = Valor(tabla, n);
            if (!Cabe(v, (unsigned)tabla->escalon, techo)) return 0;
            if (i + 1 < columnas && Separados(v, Valor(tabla, n + 1))) return 0;
            if (k + 1 < filas && Separados(v, Valor(tabla, n + columnas))) return 0;
        }
    return 1;
}

/* The grid within 32 bits: its origin, far edges and widths; and its three reciprocals. */
static int RejillaValida(const CabeceraCompacta* tabla) {
    const unsigned long lado = (unsigned long)tabla->lado;
    unsigned long ancho, alto;
    if (tabla->celdasX < 1 || tabla->celdasX > 16383 || tabla->celdasZ < 1 ||
        tabla->celdasZ > 16383 || tabla->lado < 1 || tabla->lado >= 1073741824L)
        return 0;
    ancho = Ancho((unsigned long)tabla->celdasX, lado);
    alto = Ancho((unsigned long)tabla->celdasZ, lado);
    if (ancho == 0 || alto == 0 || (long)tabla->origenX > 2147483647L - (long)ancho ||
        (long)tabla->origenZ < (long)alto - 2147483647L - 1L)
        return 0;
    return EsElReciproco(ancho > alto ? ancho : alto, lado, 0, tabla->recorte, tabla->inverso,
                         tabla->potencia) &&
           EsElReciproco(lado, lado, 15, tabla->recorteParte, tabla->inversoParte,
                         tabla->potenciaParte) &&
           EsElReciproco(3 * lado - 1, lado, 12, tabla->recorteResto, tabla->inversoResto,
                         tabla->potenciaResto);
}

/* The bytes of the heights: in blocks, their side 2 to 256 cells and their count and size the
 * grid's, at most 8192^2 blocks of 24 bytes or fewer of more, below 2^31 (the base 0, since
 * each block has its own); else at most 16384^2 points of 4 bytes, below 2^31. */
static int BytesDeAlturas(const CabeceraCompacta* tabla, unsigned long* bytes) {
    const unsigned long celdasX = (unsigned long)tabla->celdasX;
    const unsigned long celdasZ = (unsigned long)tabla->celdasZ;
    unsigned potencia;
    unsigned long lado;
    if (tabla->potenciaDeBloque == 0) {
        if (tabla->bloquesX != 0 || tabla->bytesDeBloque != 0) return 0;
        *bytes = ((celdasX + 1) * (celdasZ + 1)) << (tabla->bitsDeAltura == 16 ? 1 : 2);
        return 1;
    }
    if (tabla->potenciaDeBloque < 1 || tabla->potenciaDeBloque > 8 || tabla->bitsDeAltura != 16 ||
        tabla->base != 0)
        return 0;
    potencia = (unsigned)tabla->potenciaDeBloque;
    lado = 1UL << potencia;
    if ((unsigned long)tabla->bloquesX != ((celdasX + lado - 1) >> potencia) ||
        (unsigned long)tabla->bytesDeBloque != BytesDeBloque(potencia))
        return 0;
    *bytes = (unsigned long)tabla->bloquesX * ((celdasZ + lado - 1) >> potencia) *
             (unsigned long)tabla->bytesDeBloque;
    return 1;
}

/* The heights and the cells' bits inside the block, the heights aligned. */
static int PartesDentro(const CabeceraCompacta* tabla) {
    const unsigned long total = (unsigned long)tabla->bytes;
    const unsigned long celdasX = (unsigned long)tabla->celdasX;
    const unsigned long celdasZ = (unsigned long)tabla->celdasZ;
    unsigned long finAlturas;
    if (tabla->bitsDeAltura != 16 && tabla->bitsDeAltura != 32) return 0;
    if (tabla->alturas < CABECERA_COMPACTA_BYTES || (tabla->alturas & 3) != 0 ||
        (unsigned long)tabla->alturas > total)
        return 0;
    if (!BytesDeAlturas(tabla, &finAlturas)) return 0;
    finAlturas += (unsigned long)tabla->alturas;
    if (finAlturas > total) return 0;
    if (tabla->diagonales == 0) return 1;
    return tabla->diagonales > 0 && (unsigned long)tabla->diagonales >= finAlturas &&
           (unsigned long)tabla->diagonales + ((celdasX * celdasZ + 7) >> 3) <= total;
}

int TablaCompactaValida(const CabeceraCompacta* tabla, unsigned long bytes) {
    if (bytes < CABECERA_COMPACTA_BYTES) return 0;
    if (tabla->magia != MAGIA_COMPACTA || tabla->version != VERSION_COMPACTA) return 0;
    if (tabla->bytes < CABECERA_COMPACTA_BYTES || (unsigned long)tabla->bytes > bytes) return 0;
    if (tabla->fraccion < 0 || tabla->fraccion > 14 || tabla->escalon < 0 || tabla->escalon > 14)
        return 0;
    return RejillaValida(tabla) && PartesDentro(tabla) && AlturasEnRango(tabla);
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
    const unsigned char* alturas = Alturas(tabla);
    unsigned long columnas = celdasX + 1;
    unsigned long dx, dz, u, v, q, r, n, esquina, haciaA, haciaB, a, b, h0, hA, hB;
    long base = (long)tabla->base;
    if (x < (long)tabla->origenX || z > (long)tabla->origenZ) return 0;
    /* Both differences are below 2^32, so the unsigned ones are exact. */
    dx = (unsigned long)x - (unsigned long)(long)tabla->origenX;
    dz = (unsigned long)(long)tabla->origenZ - (unsigned long)z;
    if (dx > celdasX * lado || dz > celdasZ * lado) return 0;
    q = Celda(dx, tabla, celdasX, &u);
    r = Celda(dz, tabla, celdasZ, &v);

    /* The cell's corner (x0, z0) among the heights: in its block, whose points are its own
     * lattice of 2^potenciaDeBloque + 1 a row and whose base is its own, or in the one table. */
    if (tabla->potenciaDeBloque != 0) {
        const unsigned potencia = (unsigned)tabla->potenciaDeBloque;
        const unsigned long dentro = (1UL << potencia) - 1;
        alturas += ((r >> potencia) * (unsigned long)tabla->bloquesX + (q >> potencia)) *
                   (unsigned long)tabla->bytesDeBloque;
        base = (long)*(const EnteroCompacto*)(const void*)alturas;
        alturas += 4;
        columnas = dentro + 2;
        n = (r & dentro) * columnas + (q & dentro);
    } else
        n = r * columnas + q;

    /* The triangle's right-angle corner and the ends of its legs, indices from the cell's corner
     * (x0, z0), and the distances from that corner along the legs. */
    if (OtraDiagonal(tabla, r * celdasX + q)) {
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
        const unsigned short* h = (const unsigned short*)(const void*)alturas;
        h0 = h[esquina];
        hA = h[haciaA];
        hB = h[haciaB];
    } else {
        const EnteroCompacto* h = (const EnteroCompacto*)(const void*)alturas;
        h0 = (unsigned long)h[esquina];
        hA = (unsigned long)h[haciaA];
        hB = (unsigned long)h[haciaB];
    }
    /* Every stored value is below 2^31, and so is its step times 2^escalon. */
    *altura = base + (long)(h0 << tabla->escalon) +
              Subida((long)hA - (long)h0, (long)hB - (long)h0, a, b, tabla);
    return 1;
}
