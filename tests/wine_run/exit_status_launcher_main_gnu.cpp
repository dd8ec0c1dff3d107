/*
 * An ordinary main that passes on the launcher's answer as its exit status.
 */
#include "tests/wine_run/exit_status_launcher.h"

int main() { return wine_run::RunAndRecordExitStatus(); }
