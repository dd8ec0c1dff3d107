// The two ways a command fails. A message may quote a path from the command
// line or a name from a file, so it is escaped before it is printed.

#include <cstdio>
#include <utility>

#include "refhost/files/printable_text.h"
#include "tools/qorhost/commands/commands.h"

namespace qorhost {

namespace {

std::string& HelpCommand() {
    static std::string command;
    return command;
}

}  // namespace

void SetHelpCommand(std::string command) { HelpCommand() = std::move(command); }

int UsageError(const std::string& message) {
    const std::string help = HelpCommand().empty() ? std::string("qorhost --help")
                                                   : "qorhost " + HelpCommand() + " --help";
    static_cast<void>(std::fprintf(stderr, "qorhost: %s\nsee '%s'\n",
                                   refhost::PrintableText(message).c_str(), help.c_str()));
    return kExitUsage;
}

int Failure(const std::string& message) {
    static_cast<void>(
        std::fprintf(stderr, "qorhost: %s\n", refhost::PrintableText(message).c_str()));
    return kExitFailure;
}

}  // namespace qorhost
