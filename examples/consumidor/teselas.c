/* The tiles of a world held in the game's slots: read when first asked for into the slot asked
 * for least recently, and every word of a file's header held against the index before its table
 * is used. Integer arithmetic alone, so that an integer game pulls in no float routine. */
#include "teselas.h"

/* The four bytes of magia, as the first word reads in little-endian order. */
#define TESELA_MAGIA 0x544B5652UL /* 'R' 'V' 'K' 'T' */
#define PALABRAS_CABECERA 13

static unsigned long Palabra(const unsigned char* p) {
    return (unsigned long)p[0] | (unsigned long)p[1] << 8 | (unsigned long)p[2] << 16 |
           (unsigned long)p[3] << 24;
}

unsigned long HuellaDeTesela(const unsigned char* bytes, long n) {
    unsigned long huella = 0;
    long i;
    for (i = 0; i + 4 <= n; i += 4) {
        huella = ((huella << 1) | (huella >> 31)) & 0xFFFFFFFFUL;
        huella = (huella + Palabra(bytes + i)) & 0xFFFFFFFFUL;
    }
    return huella;
}

void MundoEnlazado(MundoTeselas* mundo, const IndiceTeselas* indice, const void* enlazadas) {
    mundo->indice = indice;
    mundo->enlazadas = enlazadas;
    mundo->leer = 0;
    mundo->juego = 0;
    mundo->huecos = 0;
    mundo->cuantos = 0;
    mundo->memoria = 0;
    mundo->bytesPorHueco = 0;
    mundo->reloj = 0;
    mundo->cargas = 0;
    mundo->error = TESELA_BIEN;
}

int MundoACargar(MundoTeselas* mundo, const IndiceTeselas* indice, HuecoTesela* huecos, int cuantos,
                 void* memoria, long bytes, LeerTesela leer, void* juego) {
    unsigned long uno = 1;
    int h;
    MundoEnlazado(mundo, indice, 0);
    mundo->leer = leer;
    mundo->juego = juego;
    mundo->huecos = huecos;
    mundo->cuantos = cuantos;
    mundo->memoria = (unsigned char*)memoria;
    /* Each slot a whole number of words, so that every one starts aligned as memoria does. */
    mundo->bytesPorHueco = cuantos > 0 ? bytes / cuantos / 8 * 8 : 0;
    for (h = 0; h < cuantos; ++h) {
        huecos[h].tesela = -1;
        huecos[h].uso = 0;
    }
    /* The files' tables are little-endian words, read in place. */
    if (cuantos < 1 || mundo->bytesPorHueco < indice->mayorTesela || *(unsigned char*)&uno != 1) {
        mundo->error = TESELA_SIN_SITIO;
        return 0;
    }
    return 1;
}

/* Why the file just read into datos (leidos bytes) is not tile numero's as the index has it, or
 * TESELA_BIEN. */
static int Comprobar(const MundoTeselas* mundo, int numero, const unsigned char* datos, long leidos,
                     long bytesRejilla, long bytesPorCelda) {
    const IndiceTeselas* indice = mundo->indice;
    const EntradaTesela* entrada = &indice->teselas[numero];
    unsigned long c[PALABRAS_CABECERA];
    int i;
    if (leidos != entrada->bytes || leidos < TESELA_BYTES_CABECERA) return TESELA_SIN_LEER;
    for (i = 0; i < PALABRAS_CABECERA; ++i) c[i] = Palabra(datos + 4 * i);
    if (c[0] != TESELA_MAGIA) return TESELA_AJENA;
    if (c[1] != TESELA_VERSION) return TESELA_OTRA_VERSION;
    if (c[2] != (unsigned long)indice->clase) return TESELA_OTRA_CLASE;
    if (c[3] != TESELA_BYTES_CABECERA || c[4] != (unsigned long)bytesRejilla ||
        (bytesPorCelda > 0 &&
         c[5] != (unsigned long)(bytesPorCelda * entrada->celdasX * entrada->celdasZ)) ||
        c[4] > (unsigned long)leidos || c[5] > (unsigned long)leidos ||
        (long)(c[3] + c[4] + c[5]) != leidos)
        return TESELA_OTRO_TAMANO;
    if (c[7] != (unsigned long)(numero % indice->teselasX) ||
        c[8] != (unsigned long)(numero / indice->teselasX) ||
        c[9] != c[7] * (unsigned long)indice->celdasPorTesela ||
        c[10] != c[8] * (unsigned long)indice->celdasPorTesela ||
        c[11] != (unsigned long)entrada->celdasX || c[12] != (unsigned long)entrada->celdasZ)
        return TESELA_OTRO_LUGAR;
    if (c[6] != entrada->huella ||
        HuellaDeTesela(datos + TESELA_BYTES_CABECERA, leidos - TESELA_BYTES_CABECERA) != c[6])
        return TESELA_OTRA_HUELLA;
    return TESELA_BIEN;
}

/* The slot that holds tile numero, or the one to read it into: the least recently asked for
 * (an empty one first: it was never asked for). */
static int Hueco(MundoTeselas* mundo, int numero, int* tenida) {
    int h, viejo = 0;
    for (h = 0; h < mundo->cuantos; ++h) {
        if (mundo->huecos[h].tesela == numero) {
            *tenida = 1;
            return h;
        }
        if (mundo->huecos[h].uso < mundo->huecos[viejo].uso) viejo = h;
    }
    *tenida = 0;
    return viejo;
}

int TeselaCargada(MundoTeselas* mundo, int numero, long bytesRejilla, long bytesPorCelda,
                  TablaValida valida, void** rejilla, void** tabla) {
    int tenida, h = Hueco(mundo, numero, &tenida);
    unsigned char* datos = mundo->memoria + (long)h * mundo->bytesPorHueco;
    mundo->huecos[h].uso = ++mundo->reloj;
    if (!tenida) {
        long leidos;
        /* Empty while it is read: a failed read leaves no tile behind. */
        mundo->huecos[h].tesela = -1;
        leidos = mundo->leer(mundo->juego, mundo->indice->teselas[numero].archivo, datos,
                             mundo->bytesPorHueco);
        ++mundo->cargas;
        mundo->error = Comprobar(mundo, numero, datos, leidos, bytesRejilla, bytesPorCelda);
        if (mundo->error == TESELA_BIEN && valida &&
            !valida(mundo, numero, datos + TESELA_BYTES_CABECERA + bytesRejilla,
                    leidos - TESELA_BYTES_CABECERA - bytesRejilla))
            mundo->error = TESELA_OTRA_TABLA;
        if (mundo->error != TESELA_BIEN) {
            mundo->huecos[h].uso = 0;
            return 0;
        }
        mundo->huecos[h].tesela = numero;
    }
    *rejilla = datos + TESELA_BYTES_CABECERA;
    *tabla = datos + TESELA_BYTES_CABECERA + bytesRejilla;
    return 1;
}
