#include <windows.h>

#include "refhost/module_loading.h"

namespace refhost {
namespace module_loading {

const char* const kModuleSuffix = ".dll";

void* Load(const std::string& path) { return LoadLibraryA(path.c_str()); }

std::string LoadFailure(const std::string& /*path*/) {
    return "cannot be loaded (Windows error " + std::to_string(GetLastError()) + ")";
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
}  // namespace refhost
