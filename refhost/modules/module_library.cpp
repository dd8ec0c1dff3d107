#include "refhost/modules/module_library.h"

#include <utility>

#include "refhost/files/regular_file.h"
#include "refhost/host/host.h"
#include "refhost/modules/module_file_kind.h"
#include "refhost/modules/module_loading.h"

namespace refhost {

std::string PathBesideExecutable(const std::string& fileName) {
    const std::string executable = module_loading::ExecutablePath();
    const std::string::size_type slash = module_loading::LastSeparator(executable);
    if (slash == std::string::npos) {
        return fileName;
    }
    return executable.substr(0, slash + 1) + fileName;
}

std::string ModuleFileName(const std::string& guidText) {
    return guidText + module_loading::kModuleSuffix;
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
    // Told apart before the loader runs any of it: a module of another
    // system, machine or C++ ABI is never loaded into this host.
    ModuleFileKind kind;
    if (!ReadModuleFileKind(path, &kind, &reason) ||
        !(reason = ForeignModuleReason(kind)).empty()) {
        if (error != nullptr) {
            *error = path + ": " + reason;
        }
        return nullptr;
    }
    void* handle = module_loading::Load(path);
    if (handle == nullptr) {
        // Asked at once: the platform's reason is the last error of this thread.
        const std::string failure = module_loading::LoadFailure(path);
        if (error != nullptr) {
            *error = path + ": " + failure;
        }
        return nullptr;
    }
    const char* missing = nullptr;
    void* getType = module_loading::FindEntry(handle, "GetType");
    void* initDll = module_loading::FindEntry(handle, "InitDLL");
    if (getType == nullptr) {
        missing = "GetType";
    } else if (initDll == nullptr) {
        missing = "InitDLL";
    }
    if (missing != nullptr) {
        module_loading::Unload(handle);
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

ModuleLibrary::~ModuleLibrary() { module_loading::Unload(handle_); }

void ModuleLibrary::RegisterWith(Host& host) const {
    InitDllFunction initDll = initDll_;
    host.RegisterType(*getType_(), [initDll] { return initDll(); });
}

}  // namespace refhost
