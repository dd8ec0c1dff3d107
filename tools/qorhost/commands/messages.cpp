// The two ways a command fails.

#include <cstdio>
#include <utility>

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
    static_cast<void>(std::fprintf(stderr, "qorhost: %s\n\n%s", message.c_str(), Usage().c_str()));
    return kExitUsage;
}

int Failure(const std::string& message) {
    static_cast<void>(std::fprintf(stderr, "qorhost: %s\n", message.c_str()));
    return kExitFailure;
}

}  // namespace qorhost
