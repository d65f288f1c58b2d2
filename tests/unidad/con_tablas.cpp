// The fixture of the stage tests.
#include "con_tablas.h"

#include <fcntl.h>
#include <unistd.h>

#include "comun/temporal.h"
#include "console/numeros/lector_texto.h"
#include "console/sistema/terminal.h"
#include "console/texto/salida.h"
#include "tables/tablas.h"

// Gives each stage test clean tables, a console that writes to a temporary file, and a mesh file
// opened on demand. The null descriptor is opened once and shared by all tests as console input,
// and as output between them.
static int Nulo() {
    static int descriptor = open("/dev/null", O_RDWR);
    return descriptor;
}

void ConTablas::SetUp() {
    ReiniciarTablas();
    consola_ = ArchivoTemporalNuevo("ruvek-consola");
    descriptorConsola_ = open(consola_.c_str(), O_RDWR | O_TRUNC);
    IniciarConsolaEn(descriptorConsola_, Nulo());
}

void ConTablas::TearDown() {
    if (pEntrada != nullptr) CerrarLectura(pEntrada);
    pEntrada = nullptr;
    // Pending output is flushed while its file is still open, and the console moves to the null
    // device before the descriptor is closed.
    VaciarConsola();
    IniciarConsolaEn(Nulo(), Nulo());
    close(descriptorConsola_);
    unlink(consola_.c_str());
    if (!malla_.empty()) unlink(malla_.c_str());
}

void ConTablas::AbrirMalla(const std::string& texto) {
    if (malla_.empty()) malla_ = ArchivoTemporalNuevo("ruvek-malla");
    int descriptor = open(malla_.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_EQ(write(descriptor, texto.data(), texto.size()), ssize_t(texto.size()));
    close(descriptor);
    if (pEntrada != nullptr) CerrarLectura(pEntrada);
    pEntrada = AbrirLectura(malla_.c_str());
    ASSERT_NE(pEntrada, nullptr);
}

std::string ConTablas::Consola() {
    VaciarConsola();
    std::string texto;
    char bloque[65536];
    lseek(descriptorConsola_, 0, SEEK_SET);
    ssize_t n;
    while ((n = read(descriptorConsola_, bloque, sizeof bloque)) > 0) texto.append(bloque, n);
    EXPECT_EQ(ftruncate(descriptorConsola_, 0), 0);
    // Truncating leaves the file offset where it was; without this rewind the next output would
    // start after a gap of zero bytes.
    lseek(descriptorConsola_, 0, SEEK_SET);
    return texto;
}
