// The entry point of every program of the MSVC-ABI build, under the name the
// linker expects of a console program.
#include <windows.h>

#include "msvc/runtime/initializers.h"
#include "msvc/runtime/program.h"
#include "msvc/runtime/stack_cookie.h"

extern "C" MSVC_RUNTIME_UNGUARDED void __cdecl mainCRTStartup() {
    __security_init_cookie();
    msvc_runtime::RunStaticInitializers();
    ExitProcess(static_cast<UINT>(msvc_runtime::ProgramMain()));
}
