#include <dlfcn.h>
#include <unistd.h>

#include "refhost/modules/module_file_kind.h"
#include "refhost/modules/module_loading.h"

namespace refhost {
namespace module_loading {

const char* const kModuleSuffix = ".so";

void* Load(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

std::string LoadFailure(const std::string& /*path*/) {
    const char* reason = dlerror();
    return std::string("cannot be loaded: ") + (reason != nullptr ? reason : "unknown reason");
}

void* FindEntry(void* handle, const char* name) { return dlsym(handle, name); }

void Unload(void* handle) { dlclose(handle); }

std::string ExecutablePath() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return std::string(path, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::string::size_type LastSeparator(const std::string& path) { return path.rfind('/'); }

}  // namespace module_loading

std::string MissingImportReason(const std::string& /*path*/) { return std::string(); }

}  // namespace refhost
