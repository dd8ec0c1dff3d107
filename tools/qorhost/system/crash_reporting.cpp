#include "tools/qorhost/system/crash_reporting.h"

#include <cstdio>
#include <cstring>
#include <exception>

#include "tools/qorhost/system/crash_platform.h"

namespace qorhost {

namespace {

// Built before any crash, so that the handlers only copy bytes out: a
// signal handler may call nothing that allocates or locks.
char crashPrefix[1024];
std::size_t crashPrefixLength = 0;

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
    crash::WriteCrashLine(what);
    crash::EndAfterUncaughtException();
}

}  // namespace

namespace crash {

void WriteCrashLine(const char* what) {
    WriteError(crashPrefix, crashPrefixLength);
    WriteError(what, std::strlen(what));
    WriteError("\n", 1);
}

bool HasCrashPrefix() { return crashPrefixLength > 0; }

}  // namespace crash

void ReportCrashesOf(const std::string& modulePath, const char* command) {
    const int length =
        std::snprintf(crashPrefix, sizeof crashPrefix,
                      "qorhost: %s crashed during %s: ", modulePath.c_str(), command);
    crashPrefixLength = length < 0 ? 0
                        : static_cast<std::size_t>(length) < sizeof crashPrefix
                            ? static_cast<std::size_t>(length)
                            : sizeof crashPrefix - 1;
    std::set_terminate(ReportUncaughtException);
    crash::TellFatalSignals();
}

}  // namespace qorhost
