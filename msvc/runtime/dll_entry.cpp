// The entry point of every DLL of the MSVC-ABI build, under the name the
// linker expects of one: the stack cookie and the static initializers at
// process attach, then the DLL's own DllMain. Nothing is registered for
// process detach.
#include <windows.h>

#include "msvc/runtime/initializers.h"
#include "msvc/runtime/stack_cookie.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);

extern "C" MSVC_RUNTIME_UNGUARDED BOOL WINAPI _DllMainCRTStartup(HINSTANCE module, DWORD reason,
                                                                 LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        __security_init_cookie();
        msvc_runtime::RunStaticInitializers();
    }
    return DllMain(module, reason, reserved);
}
