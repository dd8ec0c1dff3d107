/*
 * Loads a channel module and offers its channel type to a host. Open checks the file, loads it and
 * looks up its two entry points, and only when both are there does a ModuleLibrary exist to own
 * the handle. RegisterWith then calls one entry point for the type record and gives the host the
 * other as its factory. The small functions at the top hide the platform's loader, and two more
 * build module file names and paths.
 */
#include "refhost/module_library.h"

#include <utility>

#include "refhost/host.h"
#include "refhost/regular_file.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace refhost {

namespace {

#if defined(_WIN32)
void* LoadModule(const std::string& path) { return LoadLibraryA(path.c_str()); }

void* FindEntry(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void UnloadModule(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }

std::string LoadFailure() {
    return "cannot be loaded (Windows error " + std::to_string(GetLastError()) + ")";
}
#else
// RTLD_NOW resolves every function the module needs here, so that a missing one fails the load and
// not a later call. RTLD_LOCAL keeps its symbols from modules loaded afterwards.
void* LoadModule(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

void* FindEntry(void* handle, const char* name) { return dlsym(handle, name); }

void UnloadModule(void* handle) { dlclose(handle); }

std::string LoadFailure() {
    // dlerror clears its message when read, so it is called once and the result kept.
    const char* reason = dlerror();
    return std::string("cannot be loaded: ") + (reason != nullptr ? reason : "unknown reason");
}
#endif

}  // namespace

std::string PathBesideExecutable(const std::string& fileName) {
#if defined(_WIN32)
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string executable(path, length < sizeof path ? length : 0);
    const std::string::size_type slash = executable.find_last_of("\\/");
#else
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    std::string executable(path, length > 0 ? static_cast<std::size_t>(length) : 0);
    const std::string::size_type slash = executable.rfind('/');
#endif
    // With no folder known, the bare file name is answered. Otherwise the separator is kept: for
    // /opt/x/host the last slash is at 6, and the first 7 characters, /opt/x/, go before fileName.
    if (slash == std::string::npos) {
        return fileName;
    }
    return executable.substr(0, slash + 1) + fileName;
}

std::string ModuleFileName(const std::string& guidText) {
#if defined(_WIN32)
    return guidText + ".dll";
#else
    return guidText + ".so";
#endif
}

std::unique_ptr<ModuleLibrary> ModuleLibrary::Open(const std::string& path, std::string* error) {
    // The platform's loader would wait on a FIFO and names an unreadable file
    // as missing; a module must be a regular file that can be read.
    RegularFile file;
    std::string reason;
    const RegularFile::Fault fault = file.Open(path, &reason);
    if (fault != RegularFile::Fault::kNone) {
        if (error != nullptr) {
            *error = path + ": " +
                     (fault == RegularFile::Fault::kNotRegular
                          ? "it is " + reason + ", not a regular file"
                          : reason);
        }
        return nullptr;
    }
    void* handle = LoadModule(path);
    if (handle == nullptr) {
        if (error != nullptr) {
            *error = path + ": " + LoadFailure();
        }
        return nullptr;
    }
    const char* missing = nullptr;
    void* getType = FindEntry(handle, "GetType");
    void* initDll = FindEntry(handle, "InitDLL");
    if (getType == nullptr) {
        missing = "GetType";
    } else if (initDll == nullptr) {
        missing = "InitDLL";
    }
    if (missing != nullptr) {
        // No ModuleLibrary owns the handle yet, so it has to be released here.
        UnloadModule(handle);
        if (error != nullptr) {
            *error = path + ": exports no function named " + missing;
        }
        return nullptr;
    }
    // An exported function's address converts to its declared type; the
    // platform's lookup only hands back untyped pointers.
    return std::unique_ptr<ModuleLibrary>(
        new ModuleLibrary(path, handle, reinterpret_cast<GetTypeFunction>(getType),
                          reinterpret_cast<InitDllFunction>(initDll)));
}

ModuleLibrary::ModuleLibrary(std::string path, void* handle, GetTypeFunction getType,
                             InitDllFunction initDll)
    : path_(std::move(path)), handle_(handle), getType_(getType), initDll_(initDll) {}

// Unmaps the module's code, so channels it made and factories taken from it must not be used
// afterwards.
ModuleLibrary::~ModuleLibrary() { UnloadModule(handle_); }

// The factory holds a copy of the function pointer, not this object, but the pointer leads into
// the loaded module: the library must outlive the host's use of the type. GetType's answer is
// dereferenced, so it must not be null.
void ModuleLibrary::RegisterWith(Host& host) const {
    InitDllFunction initDll = initDll_;
    host.RegisterType(*getType_(), [initDll] { return initDll(); });
}

}  // namespace refhost
