/*
 * Settles the exit status from three checks of standard output: its error flag, the flush and the
 * close. The order matters, because errno is saved after each one before the next call can
 * overwrite it.
 */
#include "tools/qorhost/commands/standard_output.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/qorhost/commands/commands.h"

namespace qorhost {

int FinishStandardOutput(int status) {
    // When a write was lost before, the failing call left its reason.
    const bool lostBefore = std::ferror(stdout) != 0;
    const int earlierErrno = lostBefore ? errno : 0;
    const int flushErrno = std::fflush(stdout) != 0 ? errno : 0;
    const bool closed = std::fclose(stdout) == 0;
    const int closeErrno = closed ? 0 : errno;
    if (!lostBefore && flushErrno == 0 && closed) {
        return status;
    }
    // The flush's reason wins, then the close's, then the earlier one; when all three are 0, the
    // general wording below is used.
    const int errnum = flushErrno != 0 ? flushErrno : closeErrno != 0 ? closeErrno : earlierErrno;
    if (errnum == EPIPE) {
        return status;
    }
    std::string reason = errnum != 0 ? std::strerror(errnum) : "a write to it failed";
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    static_cast<void>(
        std::fprintf(stderr, "qorhost: cannot write the standard output: %s\n", reason.c_str()));
    return kExitFailure;
}

}  // namespace qorhost
