// How a crash of qorhost shows to whoever started it.
#pragma once

namespace qorhost {

// Natively a crash already ends the process with its signal, which the
// validator reads. Under Windows (and Wine) a crash would open an error
// dialog or a debugger instead; this makes it end the process at once with
// the exception code as exit status. Called first thing in main.
void ReportCrashesByExitCode();

}  // namespace qorhost
