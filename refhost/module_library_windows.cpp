/*
 * The Windows side of module loading: it loads and unloads a DLL, finds its entry points and
 * explains a failed load. When the loader reports a missing module without naming it, the DLL's
 * import table is read and its names are tried one by one against the search path, so that the
 * message can name the culprit. LoadFailure relies on the thread's last error, so it has to follow
 * the failed Load directly.
 */
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "refhost/module_loading.h"
#include "refhost/pe_imports.h"

namespace refhost {
namespace module_loading {

namespace {

std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = LastSeparator(path);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A DLL already in the process counts wherever it came from. SearchPathA answers a length, which
// is not zero even when the path does not fit, and the path itself is not used.
bool OnSearchPath(const std::string& dll) {
    char found[MAX_PATH];
    return GetModuleHandleA(dll.c_str()) != nullptr ||
           SearchPathA(nullptr, dll.c_str(), nullptr, sizeof found, found, nullptr) != 0;
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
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
        if (OnSearchPath(dll)) {
            continue;
        }
        // Tells a DLL that merely lies in the wrong place from one that is absent. For a path
        // without a folder this looks in the current directory.
        if (FileExists(FolderOf(path) + dll)) {
            return "it imports " + dll +
                   ", which is beside it but not on the search path (the loader looks beside "
                   "the program, in the system folders and on PATH)";
        }
        return "it imports " + dll + ", which is not beside it or on the search path";
    }
    return std::string();
}

}  // namespace

const char* const kModuleSuffix = ".dll";

void* Load(const std::string& path) { return LoadLibraryA(path.c_str()); }

std::string LoadFailure(const std::string& path) {
    // Taken before anything else, since the string work and the file calls in MissingImport can
    // replace it.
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
    // A path cut short fills the whole buffer, and is answered as empty rather than as a wrong
    // path.
    return std::string(path, length < sizeof path ? length : 0);
}

std::string::size_type LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

}  // namespace module_loading
}  // namespace refhost
