// The Windows half of bridged_module.h: loading qorbridge.dll.

#include <windows.h>

#include <cstring>

#include "refhost/host/real_device.h"
#include "tools/qorhost/material/bridged_module.h"

namespace qorhost {

// Code built for either platform can test this constant; this half sets it true because LoadBridge
// here really loads a library.
const bool kBuildHasBridge = true;

void* LoadBridge(const std::string& path, const QorBridgeTable** table, std::string* error) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    // GetFullPathNameA answers 0 on failure and the size it needs when full is too small, so
    // either end of the range means full holds no usable path. LOAD_WITH_ALTERED_SEARCH_PATH below
    // needs an absolute path.
    if (length == 0 || length >= sizeof full) {
        *error = "no full path can be made of it";
        return nullptr;
    }
    // Its own folder first: it imports the host library built beside it.
    HMODULE library = LoadLibraryExA(full, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (library == nullptr) {
        *error = "it cannot be loaded (Windows error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    const FARPROC address = GetProcAddress(library, QOR_BRIDGE_TABLE_FUNCTION);
    if (address == nullptr) {
        // The caller gets null and so has no handle for UnloadBridge; the library must be released
        // here.
        FreeLibrary(library);
        *error = std::string("it exports no function named ") + QOR_BRIDGE_TABLE_FUNCTION;
        return nullptr;
    }
    QorBridgeTableFunction function = nullptr;
    std::memcpy(&function, &address, sizeof function);
    *table = function();
    return library;
}

void UnloadBridge(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

std::shared_ptr<IDirect3DDevice8> OpenRealDevice(int size, std::string* error) {
    std::shared_ptr<hostlib::WindowsDevice> owner = refhost::CreateWindowsDevice(size, size, error);
    if (owner == nullptr) {
        return nullptr;
    }
    // Points at the Direct3D device but shares ownership of owner, so the WindowsDevice lives
    // until the last copy of this pointer is gone.
    return std::shared_ptr<IDirect3DDevice8>(owner, owner->Device());
}

}  // namespace qorhost
