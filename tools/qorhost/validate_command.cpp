// qorhost validate MODULE [--list] [--only-failed] [--in-process] [--time-limit SECONDS]
// and the hidden qorhost validate-check NAME MODULE that runs one check in a
// child process.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tools/qorhost/child_process.h"
#include "tools/qorhost/commands.h"
#include "tools/qorhost/float_text.h"
#include "tools/qorhost/validate_checks.h"

namespace qorhost {

namespace {

// Under Wine a child needs about a second to start; a hang is anything
// well beyond what the slowest check takes there.
constexpr double kDefaultTimeLimitSeconds = 60.0;

// How validate-check tells that the check ran to its end and failed; any
// other status but success means it never got there.
constexpr int kExitCheckFailed = 3;

// The detail is shown only when passed is false; it may hold several lines.
struct Verdict {
    bool passed;
    std::string detail;
};

// Cuts white space at the end only, so the indentation of a first line survives: "  bad\r\n"
// becomes "  bad". Text of nothing but white space becomes empty, which lets RunInChild test for
// output with empty().
std::string Trimmed(const std::string& text) {
    const std::string::size_type end = text.find_last_not_of(" \n\r\t");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Starts this same executable again with validate-check, so that a module that crashes or hangs
// costs one check and not the run. The verdict travels back as the exit status and the reason as
// output; RunValidateCheck is the other end of both, and the order of the arguments here must
// match the order it takes them in.
Verdict RunInChild(const ValidateCheck& check, const std::string& modulePath,
                   double timeLimitSeconds) {
    const ChildResult child =
        RunChild(OwnExecutablePath(), {"validate-check", check.name, modulePath}, timeLimitSeconds);
    // Standard output comes first, then the error output, whatever order they were written in.
    const std::string output = Trimmed(child.output + child.errors);
    switch (child.outcome) {
        case ChildResult::Outcome::kExited:
            if (child.exitCode == kExitSuccess) {
                return {true, std::string()};
            }
            // The check finished and said why, so its output is the whole detail, with no prefix.
            // A child ending with status 7 after printing "boom" instead gives "crashed: ended
            // with status 7 before the check gave its verdict" with "boom" on the next line.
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
        // Leaves the switch for the return below it: no check ran, so there is no output to add,
        // only the description of why.
        case ChildResult::Outcome::kNotStarted: break;
    }
    return {false, "the check could not be run: " + child.description};
}

// Runs the check inside this process: a crash of the module ends the whole command, and the time
// limit does not apply.
Verdict RunHere(const ValidateCheck& check, const std::string& modulePath) {
    std::string failure;
    const bool passed = check.run(modulePath, &failure);
    return {passed, failure};
}

// Both labels are four characters wide, and with the two spaces after them the name starts at
// column six, where the detail lines are indented to.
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

struct ValidateOptions {
    std::optional<std::string> modulePath;
    bool list = false;
    bool onlyFailed = false;
    bool inProcess = false;
    double timeLimit = kDefaultTimeLimitSeconds;
};

// Reads validate's arguments into *options; false with *error set on a flag
// or value it does not take.
bool ParseValidateOptions(ArgumentList& args, ValidateOptions* options, std::string* error) {
    // A missing module is no error yet: RunValidate decides that, because --list does without one.
    options->modulePath = args.TakePositional();
    while (!args.Done()) {
        const std::string flag = args.Take();
        if (flag == "--list") {
            options->list = true;
        } else if (flag == "--only-failed") {
            options->onlyFailed = true;
        } else if (flag == "--in-process") {
            options->inProcess = true;
        } else if (flag == "--time-limit") {
            std::string text;
            float seconds = 0.0f;
            if (!args.TakeValue(flag, &text, error)) {
                return false;
            }
            // Written as !(seconds > 0) because a NaN fails every comparison: seconds <= 0 would
            // let it through. Infinity is refused too, so a limit always ends.
            if (!ParseFloat(text, &seconds) || !(seconds > 0.0f) || std::isinf(seconds)) {
                *error = "--time-limit takes a positive number of seconds, not \"" + text + "\"";
                return false;
            }
            // When the flag is repeated, the last value holds.
            options->timeLimit = seconds;
        } else {
            *error = "validate does not take \"" + flag + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

// The order matters: a bad flag is reported even beside --list, and --list is answered before the
// module is asked for, so it runs no check.
int RunValidate(ArgumentList& args) {
    ValidateOptions options;
    std::string error;
    if (!ParseValidateOptions(args, &options, &error)) {
        return UsageError(error);
    }
    const std::optional<std::string>& modulePath = options.modulePath;
    if (options.list) {
        for (const ValidateCheck& check : ValidateChecks()) {
            std::printf("%-28s %s\n", check.name, check.summary);
        }
        return kExitSuccess;
    }
    if (!modulePath) {
        return UsageError("validate needs the path of a module");
    }

    std::printf("validating %s\n", modulePath->c_str());
    int passed = 0;
    int failed = 0;
    for (const ValidateCheck& check : ValidateChecks()) {
        const Verdict verdict = options.inProcess
                                    ? RunHere(check, *modulePath)
                                    : RunInChild(check, *modulePath, options.timeLimit);
        (verdict.passed ? passed : failed) += 1;
        // With --only-failed a pass is not printed but still counted in the last line.
        if (!verdict.passed || !options.onlyFailed) {
            PrintVerdict(check, verdict);
        }
        // Shows each verdict as it is reached even when the output is a pipe or file, and keeps
        // those already given if a later check run in this process crashes.
        static_cast<void>(std::fflush(stdout));
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    // One failure is enough: 9 passed and 1 failed ends with kExitFailure.
    return failed == 0 ? kExitSuccess : kExitFailure;
}

// The child's side of RunInChild. Extra arguments are refused as well as missing ones.
int RunValidateCheck(ArgumentList& args) {
    std::optional<std::string> name = args.TakePositional();
    std::optional<std::string> modulePath = args.TakePositional();
    if (!name || !modulePath || !args.Done()) {
        return UsageError("validate-check takes a check name and a module path");
    }
    const ValidateCheck* check = FindValidateCheck(*name);
    if (check == nullptr) {
        return UsageError("there is no check named \"" + *name + "\" (see validate --list)");
    }
    std::string failure;
    if (check->run(*modulePath, &failure)) {
        return kExitSuccess;
    }
    // Goes to standard output, from which the parent takes the detail of its verdict; a pass
    // prints nothing here.
    std::printf("%s\n", failure.c_str());
    // Kept apart from the other statuses so the parent can tell a failed check from a child that
    // ended early.
    return kExitCheckFailed;
}

}  // namespace qorhost
