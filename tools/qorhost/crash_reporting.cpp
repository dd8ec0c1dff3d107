#include "tools/qorhost/crash_reporting.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace qorhost {

#if defined(_WIN32)
namespace {

LONG WINAPI ExitWithExceptionCode(EXCEPTION_POINTERS* exception) {
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void ReportCrashesByExitCode() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(ExitWithExceptionCode);
}
#else
void ReportCrashesByExitCode() {}
#endif

}  // namespace qorhost
