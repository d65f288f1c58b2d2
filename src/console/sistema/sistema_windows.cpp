// The system's files on Windows, through the Win32 API: every file binary (the reader applies
// the text-mode rules itself), numbered in a small table of handles beside the three standard
// ones.
#include <windows.h>

#include "console/sistema/sistema.h"

namespace {

// Room for the files a run holds open at once: the mesh and the output file.
constexpr int kMaxArchivos = 8;
HANDLE archivos[kMaxArchivos] = {};

HANDLE Manejador(int archivo) {
    switch (archivo) {
    case 0:
        return GetStdHandle(STD_INPUT_HANDLE);
    case 1:
        return GetStdHandle(STD_OUTPUT_HANDLE);
    case 2:
        return GetStdHandle(STD_ERROR_HANDLE);
    default:
        return archivo >= 3 && archivo < kMaxArchivos ? archivos[archivo] : INVALID_HANDLE_VALUE;
    }
}

int Guardar(HANDLE h) {
    if (h == INVALID_HANDLE_VALUE) return -1;
    for (int i = 3; i < kMaxArchivos; ++i)
        if (archivos[i] == nullptr) {
            archivos[i] = h;
            return i;
        }
    CloseHandle(h);
    return -1;
}

bool Identidad(HANDLE h, BY_HANDLE_FILE_INFORMATION* info) {
    return h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, info) != 0;
}

} // namespace

// Large pages on Windows need a privilege that users do not have.
void PaginasGrandes(void*, std::size_t) {}

int AbrirParaLeer(const char* nombre) {
    // A folder cannot be opened this way; a pipe or a device opens but is not a disk file.
    HANDLE h = CreateFileA(nombre, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return -1;
    }
    return Guardar(h);
}

bool IrA(int archivo, std::uint64_t posicion) {
    LARGE_INTEGER destino{};
    destino.QuadPart = static_cast<LONGLONG>(posicion);
    return destino.QuadPart >= 0 &&
           SetFilePointerEx(Manejador(archivo), destino, nullptr, FILE_BEGIN) != 0;
}

long LeerBytes(int archivo, void* destino, std::size_t n) {
    DWORD leidos = 0;
    const DWORD pedidos = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
    if (!ReadFile(Manejador(archivo), destino, pedidos, &leidos, nullptr))
        return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1; // a pipe's writer gone: its end
    return static_cast<long>(leidos);
}

bool EsElMismoArchivo(const char* nombre, int archivo) {
    BY_HANDLE_FILE_INFORMATION origen, destino;
    if (!Identidad(Manejador(archivo), &origen)) return false;
    HANDLE h = CreateFileA(nombre, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const bool hay = Identidad(h, &destino);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return hay && origen.dwVolumeSerialNumber == destino.dwVolumeSerialNumber &&
           origen.nFileIndexHigh == destino.nFileIndexHigh &&
           origen.nFileIndexLow == destino.nFileIndexLow;
}

int CrearParaEscribir(const char* nombre) {
    return Guardar(CreateFileA(nombre, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

long EscribirBytes(int archivo, const void* datos, std::size_t n) {
    DWORD escritos = 0;
    const DWORD pedidos = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
    if (!WriteFile(Manejador(archivo), datos, pedidos, &escritos, nullptr)) return -1;
    return static_cast<long>(escritos);
}

bool CerrarArchivo(int archivo) {
    if (archivo < 3 || archivo >= kMaxArchivos || archivos[archivo] == nullptr) return false;
    const bool cerrado = CloseHandle(archivos[archivo]) != 0;
    archivos[archivo] = nullptr;
    return cerrado;
}

bool CerrarEscrito(int archivo) {
    return CerrarArchivo(archivo);
}
