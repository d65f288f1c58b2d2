// Model files through the Open Asset Import Library: OBJ, PLY, glTF, FBX, 3DS, Collada and more.
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <csignal>
#include <cstring>
#include <unistd.h>

#include "comun/error.h"
#include "importar/lectura.h"

namespace {

// The nodes' transforms applied, so that what a modeller placed is where it shows; no
// triangulation, so that the source's own split of each cell can be told.
constexpr unsigned kProcesos = aiProcess_PreTransformVertices | aiProcess_ValidateDataStructure;

Nube DeEscena(const aiScene* escena, const std::string& nombre, const Assimp::Importer& lector) {
    if (escena == nullptr)
        throw ErrorTerreno("no se puede leer " + nombre + ": " + lector.GetErrorString());
    Nube nube;
    for (unsigned m = 0; m < escena->mNumMeshes; ++m) {
        const aiMesh* malla = escena->mMeshes[m];
        const auto base = uint32_t(nube.puntos.size());
        for (unsigned v = 0; v < malla->mNumVertices; ++v) {
            const aiVector3D& p = malla->mVertices[v];
            nube.puntos.push_back({p.x, p.y, p.z});
        }
        for (unsigned f = 0; f < malla->mNumFaces; ++f) {
            const aiFace& cara = malla->mFaces[f];
            if (cara.mNumIndices < 3) continue; // points and lines make no surface
            std::vector<uint32_t> esquinas;
            for (unsigned c = 0; c < cara.mNumIndices; ++c) {
                if (cara.mIndices[c] >= malla->mNumVertices)
                    throw ErrorTerreno("no se puede leer " + nombre +
                                       ": una cara nombra un vértice que no existe");
                esquinas.push_back(base + cara.mIndices[c]);
            }
            nube.caras.push_back(std::move(esquinas));
        }
    }
    if (nube.puntos.empty()) throw ErrorTerreno(nombre + " no contiene ninguna malla");
    nube.origen = nube.puntos;
    return nube;
}

// Some of the library's parsers never return on a damaged file (a PLY header cut in the
// wrong place loops forever in the version Debian ships). A read that takes this long is
// given up: the run ends with one line and status 1 instead of hanging a build script.
constexpr unsigned kSegundosDeLectura = 120;

void LecturaColgada(int) {
    static const char kMensaje[] =
        "ruvek-terreno: la lectura del archivo no termina (la biblioteca de importación se ha "
        "colgado en él)\n";
    ssize_t escrito = write(2, kMensaje, sizeof kMensaje - 1);
    (void)escrito;
    _exit(1);
}

} // namespace

Nube LeerModelo(const std::string& ruta) {
    Assimp::Importer lector;
    std::signal(SIGALRM, LecturaColgada);
    alarm(kSegundosDeLectura);
    const aiScene* escena = lector.ReadFile(ruta, kProcesos);
    alarm(0);
    return DeEscena(escena, ruta, lector);
}
