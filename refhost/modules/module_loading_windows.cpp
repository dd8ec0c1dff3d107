#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "refhost/modules/module_file_kind.h"
#include "refhost/modules/module_loading.h"
#include "refhost/modules/pe_image.h"

namespace refhost {
namespace module_loading {

namespace {

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = LastSeparator(path);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool OnSearchPath(const std::string& dll) {
    char found[MAX_PATH];
    return GetModuleHandleA(dll.c_str()) != nullptr ||
           SearchPathA(nullptr, dll.c_str(), nullptr, sizeof found, found, nullptr) != 0;
}

// Why the loader found no module it needs for path: the first DLL of its
// import table that the loader cannot find. Empty when each is found (a DLL
// that one of those imports is missing then) or the table cannot be read.
std::string MissingImport(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    std::vector<std::string> imports;
    if (!ReadImportedDllNames(bytes, &imports)) {
        return std::string();
    }
    for (const std::string& dll : imports) {
        if (OnSearchPath(dll) || FileExists(FolderOf(path) + dll)) {
            continue;
        }
        return "it imports " + dll + ", which is not beside it or on the search path";
    }
    return std::string();
}

}  // namespace

const char* const kModuleSuffix = ".dll";

// A path with a folder is loaded with that folder searched first for the
// DLLs the module imports, as a host that keeps a module beside the host
// library it was built with needs. A bare file name is searched for as
// LoadLibrary does.
void* Load(const std::string& path) {
    if (LastSeparator(path) == std::string::npos) {
        return LoadLibraryA(path.c_str());
    }
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full) {
        return LoadLibraryA(path.c_str());
    }
    return LoadLibraryExA(full, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

std::string LoadFailure(const std::string& path) {
    const DWORD error = GetLastError();
    const std::string code = "Windows error " + std::to_string(error);
    if (error == ERROR_MOD_NOT_FOUND) {
        const std::string missing = MissingImport(path);
        return "cannot be loaded: " +
               (missing.empty() ? "a DLL that one of its imports needs is missing" : missing) +
               " (" + code + ")";
    }
    return "cannot be loaded (" + code + ")";
}

void* FindEntry(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void Unload(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }

std::string ExecutablePath() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, length < sizeof path ? length : 0);
}

std::string::size_type LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

}  // namespace module_loading

std::string MissingImportReason(const std::string& path) {
    return module_loading::MissingImport(path);
}

}  // namespace refhost
