// Running a program as a child process with a time limit, collecting what it
// writes. validate runs each check this way, so that a crash or a hang of
// the module under test fails the check and not the validator.
#pragma once

#include <string>
#include <vector>

namespace qorhost {

struct ChildResult {
    enum class Outcome {
        kExited,      // exitCode holds the status
        kCrashed,     // ended by a signal or an exception; description says which
        kTimedOut,    // still running at the time limit, then killed
        kNotStarted,  // description says why
    };
    Outcome outcome = Outcome::kNotStarted;
    int exitCode = -1;
    std::string description;
    // What it wrote to its standard output and to its standard error.
    std::string output;
    std::string errors;
};

// Runs program (a path) with arguments (not counting the program itself),
// waiting at most timeLimitSeconds. The child inherits the environment and
// the working folder.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     double timeLimitSeconds);

// The path of the running executable.
std::string OwnExecutablePath();

}  // namespace qorhost
