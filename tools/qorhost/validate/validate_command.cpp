// qorhost validate MODULE [--list] [--only-failed] [--in-process] [--time-limit SECONDS]
// and the hidden qorhost validate-check NAME MODULE that runs one check in a
// child process.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "tools/qorhost/commands/commands.h"
#include "tools/qorhost/commands/options.h"
#include "tools/qorhost/material/material_module.h"
#include "tools/qorhost/system/child_process.h"
#include "tools/qorhost/validate/validate_checks.h"

namespace qorhost {

namespace {

// Under Wine a child needs about a second to start; a hang is anything
// well beyond what the slowest check takes there.
constexpr double kDefaultTimeLimitSeconds = 60.0;
// A day: far beyond any check, and well inside what the clock's deadline
// arithmetic can hold.
constexpr double kLongestTimeLimitSeconds = 86400.0;

// How validate-check tells that the check ran to its end and failed; any
// other status but success means it never got there.
constexpr int kExitCheckFailed = 3;

struct Verdict {
    bool passed;
    std::string detail;
};

std::string Trimmed(const std::string& text) {
    const std::string::size_type end = text.find_last_not_of(" \n\r\t");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

Verdict RunInChild(const ValidateCheck& check, const std::string& modulePath,
                   double timeLimitSeconds) {
    const ChildResult child =
        RunChild(OwnExecutablePath(), {"validate-check", check.name, modulePath}, timeLimitSeconds);
    const std::string output = Trimmed(child.output + child.errors);
    switch (child.outcome) {
        case ChildResult::Outcome::kExited:
            if (child.exitCode == kExitSuccess) {
                return {true, std::string()};
            }
            if (child.exitCode == kExitCheckFailed) {
                return {false, output};
            }
            // A sanitizer, abort() or exit() of the module ends the child
            // before the check could say anything: that is a crash too.
            return {false, "crashed: ended with status " + std::to_string(child.exitCode) +
                               " before the check gave its verdict" +
                               (output.empty() ? std::string() : "\n" + output)};
        case ChildResult::Outcome::kCrashed:
            return {false, "crashed: " + child.description +
                               (output.empty() ? std::string() : "\n" + output)};
        case ChildResult::Outcome::kTimedOut:
            return {false, "time limit: " + child.description +
                               (output.empty() ? std::string() : "\n" + output)};
        case ChildResult::Outcome::kNotStarted: break;
    }
    return {false, "the check could not be run: " + child.description};
}

Verdict RunHere(const ValidateCheck& check, const std::string& modulePath) {
    std::string failure;
    const bool passed = check.run(modulePath, &failure);
    return {passed, failure};
}

void PrintVerdict(const ValidateCheck& check, const Verdict& verdict) {
    std::printf("%s  %-28s %s\n", verdict.passed ? "pass" : "FAIL", check.name, check.summary);
    if (verdict.passed) {
        return;
    }
    std::istringstream lines(verdict.detail);
    std::string line;
    while (std::getline(lines, line)) {
        std::printf("      %s\n", line.c_str());
    }
}

struct ValidateRequest {
    std::string modulePath;
    bool list = false;
    bool onlyFailed = false;
    bool inProcess = false;
    double timeLimit = kDefaultTimeLimitSeconds;
};

int Validate(const ValidateRequest& request) {
    if (request.list) {
        for (const ValidateCheck& check : ValidateChecks()) {
            std::printf("%-28s %s\n", check.name, check.summary);
        }
        return kExitSuccess;
    }
    const std::string& modulePath = request.modulePath;

    std::printf("validating %s\n", modulePath.c_str());
    int passed = 0;
    int failed = 0;
    for (const ValidateCheck& check : ValidateChecks()) {
        const Verdict verdict = request.inProcess
                                    ? RunHere(check, modulePath)
                                    : RunInChild(check, modulePath, request.timeLimit);
        (verdict.passed ? passed : failed) += 1;
        if (!verdict.passed || !request.onlyFailed) {
            PrintVerdict(check, verdict);
        }
        static_cast<void>(std::fflush(stdout));
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? kExitSuccess : kExitFailure;
}

struct CheckRequest {
    std::string name;
    std::string modulePath;
};

int RunOneCheck(const CheckRequest& request) {
    const ValidateCheck* check = FindValidateCheck(request.name);
    if (check == nullptr) {
        return UsageError("there is no check named \"" + Echoed(request.name) +
                          "\" (see validate --list)");
    }
    std::string failure;
    if (check->run(request.modulePath, &failure)) {
        return kExitSuccess;
    }
    std::printf("%s\n", failure.c_str());
    return kExitCheckFailed;
}

}  // namespace

void AddValidateCommand(CommandLine& line) {
    auto request = std::make_shared<ValidateRequest>();
    CLI::App& command = line.Add("validate", "run the checks against a channel module",
                                 [request] { return Validate(*request); });
    request->modulePath = DefaultModulePath();
    AddModuleArgument(command, &request->modulePath);
    command.add_flag("--list", request->list, "list the checks and run none");
    command.add_flag("--only-failed", request->onlyFailed, "print only the checks that fail");
    command.add_flag("--in-process", request->inProcess,
                     "run every check in qorhost's own process, not each in a child");
    AddSecondsOption(command, "--time-limit", kLongestTimeLimitSeconds, &request->timeLimit,
                     "how long one check may run in its child");
}

void AddValidateCheckCommand(CommandLine& line) {
    auto request = std::make_shared<CheckRequest>();
    CLI::App& command = line.Add("validate-check", "", [request] { return RunOneCheck(*request); });
    command.add_option("NAME", request->name, "a check's name")->required();
    command.add_option("MODULE", request->modulePath, "a channel module")->required();
}

}  // namespace qorhost
