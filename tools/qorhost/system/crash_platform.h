// What crash_reporting.cpp needs of the platform, one file for each
// (crash_reporting_posix.cpp, crash_reporting_windows.cpp). Everything here
// may run inside a signal handler or an exception filter, so none of it
// allocates or locks.
#pragma once

#include <cstddef>

namespace qorhost {
namespace crash {

// Writes length bytes of text to the standard error, unbuffered.
void WriteError(const char* text, std::size_t length);

// The crash prefix set by ReportCrashesOf, what, and a line end, on the
// standard error. Implemented once, in crash_reporting.cpp.
void WriteCrashLine(const char* what);

// True once ReportCrashesOf has set a prefix.
bool HasCrashPrefix();

// Ends the process after an uncaught C++ exception has been told, as a crash
// of the platform ends it, without telling it a second time.
[[noreturn]] void EndAfterUncaughtException();

// Makes every fatal signal tell its crash line first (nothing more under
// Windows, where ReportCrashesByExitCode's filter already does).
void TellFatalSignals();

}  // namespace crash
}  // namespace qorhost
