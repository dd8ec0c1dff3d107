#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "tools/qorhost/system/crash_platform.h"
#include "tools/qorhost/system/crash_reporting.h"

namespace qorhost {

namespace {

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
            crash::WriteCrashLine(fatal.text);
        }
    }
    // The handler was reset on entry (SA_RESETHAND): raised again, or met
    // again at the faulting instruction, the signal now ends the process.
    static_cast<void>(raise(number));
}

// A stack of its own for the handler, so that a stack overflow is reported too.
alignas(16) char signalStack[64 * 1024];

}  // namespace

// A crash natively already ends the process with its signal.
void ReportCrashesByExitCode() {}

namespace crash {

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

void EndAfterUncaughtException() {
    // The abort that follows must not be told a second time as a signal.
    static_cast<void>(signal(SIGABRT, SIG_DFL));
    std::abort();
}

void TellFatalSignals() {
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
}

}  // namespace crash

}  // namespace qorhost
