// The two ways a command fails. A message may quote a path from the command
// line or a name from a file, so it is escaped before it is printed.

#include <cstdio>
#include <utility>

#include "refhost/printable_text.h"
#include "tools/qorhost/commands/commands.h"

namespace qorhost {

namespace {

std::string& Usage() {
    static std::string usage;
    return usage;
}

}  // namespace

void SetUsage(std::string usage) { Usage() = std::move(usage); }

int UsageError(const std::string& message) {
    static_cast<void>(std::fprintf(stderr, "qorhost: %s\n\n%s",
                                   refhost::PrintableText(message).c_str(), Usage().c_str()));
    return kExitUsage;
}

int Failure(const std::string& message) {
    static_cast<void>(
        std::fprintf(stderr, "qorhost: %s\n", refhost::PrintableText(message).c_str()));
    return kExitFailure;
}

}  // namespace qorhost
