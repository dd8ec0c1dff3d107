// What ModuleLibrary needs of the platform's loader, one file for each
// (module_loading_posix.cpp, module_loading_windows.cpp).
#pragma once

#include <string>

namespace refhost {
namespace module_loading {

// The loaded module at path, or null; LoadFailure then says why.
void* Load(const std::string& path);

// One line, without the path, saying why the last Load of path failed:
// "cannot be loaded: ...".
std::string LoadFailure(const std::string& path);

// The exported function name of handle, or null.
void* FindEntry(void* handle, const char* name);

void Unload(void* handle);

// The running program's executable, as a path.
std::string ExecutablePath();

// Where a path's folder part ends: the last separator, or npos.
std::string::size_type LastSeparator(const std::string& path);

// The platform's suffix of a module file: ".dll" or ".so".
extern const char* const kModuleSuffix;

}  // namespace module_loading
}  // namespace refhost
