// The entry point of every program of the MSVC-ABI build, under the name the
// linker expects of a console program.
#include <windows.h>

#include "host/platform/msvc/runtime/initializers.h"
#include "host/platform/msvc/runtime/program.h"

extern "C" void __cdecl mainCRTStartup() {
    msvc_runtime::RunStaticInitializers();
    ExitProcess(static_cast<UINT>(msvc_runtime::ProgramMain()));
}
