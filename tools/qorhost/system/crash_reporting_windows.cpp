/*
 * Makes an unhandled exception end the process at once with the exception code as its exit status,
 * by way of a process-wide filter. If a crash prefix has been set by then, the filter first prints
 * the crash line, built in a buffer on the stack.
 */
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "tools/qorhost/system/crash_platform.h"
#include "tools/qorhost/system/crash_reporting.h"

namespace qorhost {

namespace {

const char* ExceptionText(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION: return "access violation";
        case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
        case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
        case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
        case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
        default: return "exception";
    }
}

LONG WINAPI ExitWithExceptionCode(EXCEPTION_POINTERS* exception) {
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    if (crash::HasCrashPrefix()) {
        char what[96];
        static_cast<void>(std::snprintf(what, sizeof what, "exception 0x%08lX (%s)",
                                        static_cast<unsigned long>(code), ExceptionText(code)));
        crash::WriteCrashLine(what);
    }
    // Ends the process without running exit handlers or destructors, which might fault again in
    // its damaged state.
    TerminateProcess(GetCurrentProcess(), code);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void ReportCrashesByExitCode() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(ExitWithExceptionCode);
}

namespace crash {

void WriteError(const char* text, std::size_t length) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(length), &written, nullptr);
}

void EndAfterUncaughtException() {
    // This raises no exception, so the filter is not entered and prints no second line.
    TerminateProcess(GetCurrentProcess(), 3);
    // TerminateProcess is not declared as never returning; this call keeps the function's
    // [[noreturn]] promise.
    std::_Exit(3);
}

// Every exception already reaches ExitWithExceptionCode.
void TellFatalSignals() {}

}  // namespace crash

}  // namespace qorhost
