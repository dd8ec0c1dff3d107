// How a crash of qorhost shows to whoever started it.
#pragma once

#include <string>

namespace qorhost {

// Natively a crash already ends the process with its signal, which the
// validator reads. Under Windows (and Wine) a crash would open an error
// dialog or a debugger instead; this makes it end the process at once with
// the exception code as exit status. Called first thing in main.
void ReportCrashesByExitCode();

// From now on a crash (a fatal signal, a Windows exception, or a C++
// exception that nobody catches) first prints one line to stderr that names
// the module and what killed the process,
//   qorhost: ./module.so crashed during render: signal 11 (SIGSEGV)
// and the process then ends as it would have: by the same signal natively,
// with the exception code as exit status under Windows. modulePath and
// command ("render", "load") are copied. Called by the commands that run a
// module's code in qorhost's own process, once the module is loaded.
void ReportCrashesOf(const std::string& modulePath, const char* command);

}  // namespace qorhost
