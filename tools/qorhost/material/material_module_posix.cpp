// The POSIX half of material_module.cpp: how the loader is given a path.

#include "tools/qorhost/material/material_module.h"

namespace qorhost {

// dlopen looks a name without a slash up on the library search path, never
// in the working folder.
std::string LoadablePath(const std::string& path) {
    return path.find('/') == std::string::npos ? "./" + path : path;
}

std::string RunnerHint(const refhost::ModuleFileKind& kind) {
    if (kind.format != refhost::ModuleFileKind::Format::kPe || !kind.dll ||
        kind.machine != "32-bit x86") {
        return std::string();
    }
    return "; the windows build's qorhost.exe runs it under Wine";
}

}  // namespace qorhost
