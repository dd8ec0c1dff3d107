// A Windows program that runs another and keeps its exit status where
// scripts/lib/wine-run.sh finds it, whatever becomes of Wine afterwards.
//
// Wine's server gives a process that has ended on the Windows side one second
// to leave on the Unix side, and then kills it; on a loaded machine the Unix
// side's own exit (its libraries' finalizers) can take longer, and the
// program's exit status is lost to a SIGKILL although the program ended as it
// should. The server keeps the Windows exit status, and a parent learns it
// from there: so wine-run.sh runs each program through this one.
#pragma once

namespace wine_run {

// Called once, by the program's entry point. Makes sure Wine's desktop is
// running, started by the launcher itself so that it outlives it; then runs
// the command line that follows the launcher's own name (the program and its
// arguments, exactly as the launcher was given them) with the launcher's
// standard handles, waits for it and every process it starts (they end with
// the launcher), writes its exit status in decimal to the file that
// WINE_RUN_STATUS_FILE names (if set), and answers that status. Answers 126 with a line on standard
// error when the program cannot be started, and 2 without a program.
int RunAndRecordExitStatus();

}  // namespace wine_run
