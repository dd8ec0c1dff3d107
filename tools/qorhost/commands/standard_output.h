// Output that could not be written is a failed command, as in GNU tools.
#pragma once

namespace qorhost {

// Called last in main with the command's exit status: flushes and closes
// standard output and answers the status to exit with. When anything
// written to it was lost (a full disk, a closed file), it prints
// "qorhost: cannot write the standard output: <reason>" and answers 1;
// a reader that went away (EPIPE) ends the command quietly, with its status.
int FinishStandardOutput(int status);

}  // namespace qorhost
