// The POSIX half of bridged_module.h: no bridge. A Windows module is refused
// by the loader's check, with what it is and what runs it.

#include "tools/qorhost/material/bridged_module.h"

namespace qorhost {

const bool kBuildHasBridge = false;

void* LoadBridge(const std::string& /*path*/, const QorBridgeTable** /*table*/,
                 std::string* error) {
    *error = "only the windows build's qorhost.exe loads a bridge";
    return nullptr;
}

void UnloadBridge(void* /*library*/) {}

std::shared_ptr<IDirect3DDevice8> OpenRealDevice(int /*size*/, std::string* error) {
    *error = "only the windows build has Direct3D 8";
    return nullptr;
}

}  // namespace qorhost
