// The two ways a command fails.

#include <cstdio>

#include "tools/qorhost/commands.h"

namespace qorhost {

int UsageError(const std::string& message) {
    // The blank line sets the message apart from the usage text, which follows on stderr so that
    // standard output stays untouched.
    static_cast<void>(std::fprintf(stderr, "qorhost: %s\n\n", message.c_str()));
    PrintUsage(stderr);
    return kExitUsage;
}

int Failure(const std::string& message) {
    static_cast<void>(std::fprintf(stderr, "qorhost: %s\n", message.c_str()));
    return kExitFailure;
}

}  // namespace qorhost
