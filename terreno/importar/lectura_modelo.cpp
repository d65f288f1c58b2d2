// Model files through the Open Asset Import Library (OBJ, PLY, glTF, FBX, Collada and more),
// their other files read from their own folder only.
#include <assimp/DefaultIOSystem.h>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "comun/error.h"
#include "comun/nombres.h"
#include "comun/ordenacion.h"
#include "comun/tipo_de_archivo.h"
#include "importar/cabeceras.h"
#include "importar/lectura.h"

namespace {

// The nodes' transforms applied, so that what a modeller placed is where it shows; no
// triangulation, so that the source's own split of each cell can be told.
constexpr unsigned kProcesos = aiProcess_PreTransformVertices | aiProcess_ValidateDataStructure;

// The name of each mesh: its node's (the object's, in a modeller), else its own.
void NombresDeNodos(const aiNode* nodo, std::vector<std::string>& nombres, int profundidad = 0) {
    if (nodo == nullptr || profundidad > 1000) return;
    for (unsigned m = 0; m < nodo->mNumMeshes; ++m)
        if (nodo->mMeshes[m] < nombres.size() && nombres[nodo->mMeshes[m]].empty())
            nombres[nodo->mMeshes[m]] = nodo->mName.C_Str();
    for (unsigned h = 0; h < nodo->mNumChildren; ++h)
        NombresDeNodos(nodo->mChildren[h], nombres, profundidad + 1);
}

// The source's units. An FBX file's are UnitScaleFactor centimetres, which the library leaves
// as they are: they are brought to metres here (a modeller in metres writes centimetres with a
// factor of 1, so its terrain would otherwise be 100 times too large). The library brings a
// Collada file's <unit> to metres itself; glTF is in metres by its definition.
void AMetros(const aiScene* escena, const std::string& ruta, Nube& nube) {
    const std::string extension = ExtensionEnMinusculas(ruta);
    if (extension == ".fbx") {
        double factor = 1;
        float enFloat = 1;
        if (escena->mMetaData != nullptr && !escena->mMetaData->Get("UnitScaleFactor", factor) &&
            escena->mMetaData->Get("UnitScaleFactor", enFloat))
            factor = enFloat;
        if (!(factor > 0) || !std::isfinite(factor)) factor = 1;
        const double aMetros = factor / 100;
        for (Punto& p : nube.puntos) p = {p.x * aMetros, p.y * aMetros, p.z * aMetros};
        nube.unidades = "FBX en unidades de " + Cifra(factor) + " cm (UnitScaleFactor), por " +
                        Cifra(aMetros) + " a metros";
    } else if (extension == ".dae") {
        nube.unidades = "metros (Collada, su <unit> aplicada)";
    } else if (extension == ".gltf" || extension == ".glb") {
        nube.unidades = "metros (glTF)";
    }
}

Nube DeEscena(const aiScene* escena, const std::string& nombre, const Assimp::Importer& lector) {
    if (escena == nullptr)
        throw ErrorTerreno("no se puede leer " + nombre +
                           ": la biblioteca de modelos no lo entiende" +
                           CitaDeBiblioteca(lector.GetErrorString()));
    Nube nube;
    std::vector<std::string> nombres(escena->mNumMeshes);
    NombresDeNodos(escena->mRootNode, nombres);
    // Each position once as it is read: the library repeats a vertex for every face that uses
    // it in some formats (OBJ, glTF), millions of copies on a large terrain.
    std::size_t vertices = 0;
    for (unsigned m = 0; m < escena->mNumMeshes; ++m) vertices += escena->mMeshes[m]->mNumVertices;
    TablaDePosiciones posiciones(vertices);
    std::vector<uint32_t> indice;
    for (unsigned m = 0; m < escena->mNumMeshes; ++m) {
        const aiMesh* malla = escena->mMeshes[m];
        std::string nombre = nombres[m].empty() ? malla->mName.C_Str() : nombres[m];
        nube.piezas.push_back(nombre.empty() ? "objeto " + std::to_string(m + 1) : nombre);
        indice.resize(malla->mNumVertices);
        for (unsigned v = 0; v < malla->mNumVertices; ++v) {
            const aiVector3D& p = malla->mVertices[v];
            indice[v] = posiciones.Indice({p.x, p.y, p.z}, nube.puntos);
        }
        // The file's own normals tell which way is up better than the faces' winding.
        if (malla->mNormals != nullptr) {
            nube.conNormales = true;
            for (unsigned v = 0; v < malla->mNumVertices; ++v) {
                const aiVector3D& n = malla->mNormals[v];
                if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z)) continue;
                nube.sumaDeNormales.x += n.x;
                nube.sumaDeNormales.y += n.y;
                nube.sumaDeNormales.z += n.z;
            }
        }
        std::vector<uint32_t> esquinas;
        for (unsigned f = 0; f < malla->mNumFaces; ++f) {
            const aiFace& cara = malla->mFaces[f];
            if (cara.mNumIndices < 3) continue; // points and lines make no surface
            esquinas.clear();
            for (unsigned c = 0; c < cara.mNumIndices; ++c) {
                if (cara.mIndices[c] >= malla->mNumVertices)
                    throw ErrorTerreno("no se puede leer " + nombre +
                                       ": una cara nombra un vértice que no existe");
                esquinas.push_back(indice[cara.mIndices[c]]);
            }
            nube.caras.push_back(esquinas);
            nube.piezaDeCara.push_back(m);
        }
    }
    if (nube.puntos.empty()) throw ErrorTerreno(nombre + " no contiene ninguna malla");
    nube.origen = nube.puntos;
    AMetros(escena, nombre, nube);
    return nube;
}

// The library's file access for one model: reads of the model's own folder and below only. A
// model names other files (an OBJ's materials, a glTF's buffers and images, a Collada's
// textures); one that points outside its folder (../, an absolute path, a file:// address)
// could make the import read anything the user can, so such a name is refused. So is, in any
// folder, a name that leads to anything but a regular file: the open of a FIFO waits for a
// writer that never comes, a device may never end, and a folder's read fails in the library's
// words ("File read error") without its name. It hands the reads to a default file system it
// holds: the library's own one cannot be derived from in every version (assimp 6 made it final).
class SoloSuCarpeta : public Assimp::IOSystem {
  public:
    SoloSuCarpeta(const std::string& modelo, bool fuera)
        : fuera_(fuera), carpeta_(std::filesystem::weakly_canonical(
                             std::filesystem::absolute(modelo).parent_path())) {}

    bool Exists(const char* nombre) const override {
        return Permitido(nombre) && Normal(nombre) && sistema_.Exists(nombre);
    }
    char getOsSeparator() const override { return sistema_.getOsSeparator(); }
    Assimp::IOStream* Open(const char* nombre, const char* modo) override {
        if (!Permitido(nombre) || std::strpbrk(modo, "wa+") != nullptr) {
            if (rechazado_.empty()) rechazado_ = nombre;
            return nullptr;
        }
        if (!Normal(nombre)) return nullptr;
        return sistema_.Open(nombre, modo);
    }
    void Close(Assimp::IOStream* flujo) override { sistema_.Close(flujo); }
    bool ComparePaths(const char* uno, const char* otro) const override {
        return sistema_.ComparePaths(uno, otro);
    }
    const std::string& Rechazado() const { return rechazado_; }
    // The first name refused for what it leads to, and what that is.
    const std::string& Especial() const { return especial_; }

  private:
    // Looked at by the name the default file system would open, never opened.
    bool Normal(const char* nombre) const {
        const std::string que = NoEsArchivoNormal(nombre);
        if (que.empty()) return true;
        if (especial_.empty()) especial_ = std::string(nombre) + ", que es " + que;
        return false;
    }

    bool Permitido(const char* nombre) const {
        if (fuera_) return true;
        std::string texto = nombre;
        if (texto.rfind("file://", 0) == 0) texto.erase(0, 7);
        std::error_code error;
        const std::filesystem::path ruta =
            std::filesystem::weakly_canonical(std::filesystem::absolute(texto, error), error);
        if (error) return false;
        auto c = carpeta_.begin();
        auto r = ruta.begin();
        for (; c != carpeta_.end(); ++c, ++r)
            if (r == ruta.end() || *r != *c) return false;
        return true;
    }

    Assimp::DefaultIOSystem sistema_;
    bool fuera_;
    std::filesystem::path carpeta_;
    mutable std::string rechazado_;
    mutable std::string especial_;
};

// The read itself, once the header is checked.
Nube LeerEnEsteProceso(const std::string& ruta, bool fuera) {
    Assimp::Importer lector;
    // One mesh a node, not merged by material: the objects keep their names.
    lector.SetPropertyBool(AI_CONFIG_PP_PTV_KEEP_HIERARCHY, true);
    auto* archivos = new SoloSuCarpeta(ruta, fuera); // the importer owns and deletes it
    lector.SetIOHandler(archivos);
    const aiScene* escena = lector.ReadFile(ruta, kProcesos);
    // The library catches the allocation failure of a header that promises more than the
    // limit lets it take, and says so in its own words.
    if (escena == nullptr && std::strstr(lector.GetErrorString(), "bad_alloc") != nullptr)
        throw ErrorTerreno("no se puede leer " + ruta +
                           ": el lector de modelos pidió más memoria de la que se le deja (¿una "
                           "cabecera que promete más datos de los que hay?)");
    if (!archivos->Rechazado().empty())
        throw ErrorTerreno(Problema{
            "no se puede leer " + ruta + ": pide el archivo " + archivos->Rechazado() +
                ", que está fuera de la carpeta del modelo, y no se lee (--leer-fuera lo permite)",
            {{"--leer-fuera", std::nullopt, {}}}});
    if (!archivos->Especial().empty())
        throw ErrorTerreno("no se puede leer " + ruta + ": pide el archivo " +
                           archivos->Especial() + ", no un archivo normal, y no se abre");
    return DeEscena(escena, ruta, lector);
}

} // namespace

Nube LeerModelo(const std::string& ruta, bool fuera) {
    ComprobarCabecera(ruta);
    return LeerEnEsteProceso(ruta, fuera);
}
