// The Windows half of material_module.cpp: how the loader is given a path.

#include "msvc/bridge/qor_bridge.h"
#include "tools/qorhost/material/material_module.h"

namespace qorhost {

// The path as written: LoadLibrary searches for a bare file name as it does
// for any Windows host (the program's folder, the system folders, then the
// working folder).
std::string LoadablePath(const std::string& path) { return path; }

std::string RunnerHint(const refhost::ModuleFileKind& kind) {
    if (kind.format == refhost::ModuleFileKind::Format::kElf) {
        return "; the native build's qorhost runs it";
    }
    if (kind.abi == refhost::ModuleFileKind::Abi::kMsvc) {
        return std::string("; qorhost.exe runs a 32-bit x86 module of that ABI through ") +
               QOR_BRIDGE_FILE_NAME + ", and abi_check.exe of the windows-msvc build checks it";
    }
    return std::string();
}

}  // namespace qorhost
