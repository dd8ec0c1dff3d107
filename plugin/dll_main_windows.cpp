// Load-time behaviour of the Windows module; a shared object of the native
// build has no such entry point. The runtime has constructed the type
// descriptor before it calls this one.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(module);
    }
    return TRUE;
}
