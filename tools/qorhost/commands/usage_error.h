// qorhost's exit codes and the usage error an option's value reader throws.
// Kept apart from the command line so that the option readers, which the
// command line is built on, do not depend on it.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <utility>

namespace qorhost {

// Process exit codes.
inline constexpr int kExitSuccess = 0;
// A module, scene or check failed.
inline constexpr int kExitFailure = 1;
// The command line was wrong; the usage was printed.
inline constexpr int kExitUsage = 2;

// What an option's value reader throws for a value it refuses: message is
// the whole error line without the "qorhost: " in front.
class BadArgument : public CLI::ParseError {
public:
    explicit BadArgument(std::string message)
        : CLI::ParseError("BadArgument", std::move(message), kExitUsage) {}
};

}  // namespace qorhost
