/*
 * Enters the launcher through msvc_runtime::ProgramMain and returns its answer.
 */
#include "msvc/runtime/program.h"
#include "tests/wine_run/exit_status_launcher.h"

int msvc_runtime::ProgramMain() { return wine_run::RunAndRecordExitStatus(); }
