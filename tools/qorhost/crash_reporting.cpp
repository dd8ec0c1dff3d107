#include "tools/qorhost/crash_reporting.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace qorhost {

namespace {

// Built before any crash, so that the handlers only copy bytes out: a
// signal handler may call nothing that allocates or locks.
char crashPrefix[1024];
std::size_t crashPrefixLength = 0;

void WriteError(const char* text, std::size_t length);

void WriteError(const char* text) { WriteError(text, std::strlen(text)); }

void WriteCrashLine(const char* what) {
    WriteError(crashPrefix, crashPrefixLength);
    WriteError(what);
    WriteError("\n");
}

// What ends the process when a C++ exception escapes; a module that throws
// into its host crashes it as surely as a bad pointer.
[[noreturn]] void ReportUncaughtException() {
    const char* what = "an uncaught C++ exception";
    char text[256];
    if (std::exception_ptr thrown = std::current_exception()) {
        try {
            std::rethrow_exception(thrown);
        } catch (const std::exception& exception) {
            static_cast<void>(std::snprintf(text, sizeof text, "an uncaught C++ exception (%s)",
                                            exception.what()));
            what = text;
        } catch (...) {
        }
    }
    WriteCrashLine(what);
#if defined(_WIN32)
    TerminateProcess(GetCurrentProcess(), 3);
    std::_Exit(3);
#else
    // The abort that follows must not be told a second time as a signal.
    static_cast<void>(signal(SIGABRT, SIG_DFL));
    std::abort();
#endif
}

#if defined(_WIN32)

void WriteError(const char* text, std::size_t length) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(length), &written, nullptr);
}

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
    if (crashPrefixLength > 0) {
        char what[96];
        static_cast<void>(std::snprintf(what, sizeof what, "exception 0x%08lX (%s)",
                                        static_cast<unsigned long>(code), ExceptionText(code)));
        WriteCrashLine(what);
    }
    TerminateProcess(GetCurrentProcess(), code);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void ReportCrashesByExitCode() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(ExitWithExceptionCode);
}

#else

void WriteError(const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(STDERR_FILENO, text, length);
        if (written <= 0) {
            return;
        }
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

struct FatalSignal {
    int number;
    const char* text;
};

constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "signal 11 (SIGSEGV)"}, {SIGBUS, "signal 7 (SIGBUS)"},
    {SIGFPE, "signal 8 (SIGFPE)"},    {SIGILL, "signal 4 (SIGILL)"},
    {SIGABRT, "signal 6 (SIGABRT)"},  {SIGTRAP, "signal 5 (SIGTRAP)"},
    {SIGSYS, "signal 31 (SIGSYS)"},
};

void ReportSignal(int number) {
    for (const FatalSignal& fatal : kFatalSignals) {
        if (fatal.number == number) {
            WriteCrashLine(fatal.text);
        }
    }
    // The handler was reset on entry (SA_RESETHAND): raised again, or met
    // again at the faulting instruction, the signal now ends the process.
    static_cast<void>(raise(number));
}

// A stack of its own for the handler, so that a stack overflow is reported too.
alignas(16) char signalStack[64 * 1024];

}  // namespace

void ReportCrashesByExitCode() {}

#endif

void ReportCrashesOf(const std::string& modulePath, const char* command) {
    const int length =
        std::snprintf(crashPrefix, sizeof crashPrefix,
                      "qorhost: %s crashed during %s: ", modulePath.c_str(), command);
    crashPrefixLength = length < 0 ? 0
                        : static_cast<std::size_t>(length) < sizeof crashPrefix
                            ? static_cast<std::size_t>(length)
                            : sizeof crashPrefix - 1;
    std::set_terminate(ReportUncaughtException);
#if !defined(_WIN32)
    stack_t stack = {};
    stack.ss_sp = signalStack;
    stack.ss_size = sizeof signalStack;
    static_cast<void>(sigaltstack(&stack, nullptr));
    struct sigaction action = {};
    action.sa_handler = ReportSignal;
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const FatalSignal& fatal : kFatalSignals) {
        static_cast<void>(sigaction(fatal.number, &action, nullptr));
    }
#endif
}

}  // namespace qorhost
