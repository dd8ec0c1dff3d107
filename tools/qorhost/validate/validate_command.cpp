// qorhost validate [MODULE] [--check NAME]... [--seed N] [--format text|json] [--junit FILE]
//                  [--list] [--only-failed] [--in-process] [--time-limit SECONDS] [--quiet]
// and the hidden qorhost validate-check NAME MODULE SEED FOLDER that runs one
// check in a child process.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "tools/qorhost/commands/commands.h"
#include "tools/qorhost/commands/options.h"
#include "tools/qorhost/material/bridged_module.h"
#include "tools/qorhost/material/material_module.h"
#include "tools/qorhost/system/child_process.h"
#include "tools/qorhost/system/temporary_folder.h"
#include "tools/qorhost/system/terminal.h"
#include "tools/qorhost/validate/check_selection.h"
#include "tools/qorhost/validate/validate_checks.h"
#include "tools/qorhost/validate/validate_report.h"

namespace qorhost {

namespace {

// Under Wine a child needs about a second to start; a hang is anything
// well beyond what the slowest check takes there.
constexpr double kDefaultTimeLimitSeconds = 60.0;
// A day: far beyond any check, and well inside what the clock's deadline
// arithmetic can hold.
constexpr double kLongestTimeLimitSeconds = 86400.0;

// How validate-check tells that the check ran to its end and failed, or
// found it could not run here (a check of the bridge); any other status but
// success means it never got there.
constexpr int kExitCheckFailed = 3;
constexpr int kExitCheckSkipped = 4;

// Every other check loads the module and calls its entry points: when this
// one fails, they are skipped and its reason is told once.
constexpr const char* kGateCheck = "exports";

struct Verdict {
    CheckStatus status;
    std::string message;
};

std::string Trimmed(const std::string& text) {
    const std::string::size_type end = text.find_last_not_of(" \n\r\t");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string WithOutput(const std::string& head, const std::string& output) {
    return output.empty() ? head : head + "\n" + output;
}

Verdict RunInChild(const ValidateCheck& check, const CheckContext& context,
                   double timeLimitSeconds) {
    const ChildResult child = RunChild(OwnExecutablePath(),
                                       {"validate-check", check.name, context.modulePath,
                                        std::to_string(context.seed), context.artifactFolder},
                                       timeLimitSeconds);
    const std::string output = Trimmed(child.output + child.errors);
    switch (child.outcome) {
        case ChildResult::Outcome::kExited:
            if (child.exitCode == kExitSuccess) {
                return {CheckStatus::kPassed, std::string()};
            }
            if (child.exitCode == kExitCheckFailed) {
                return {CheckStatus::kFailed, output};
            }
            if (child.exitCode == kExitCheckSkipped) {
                return {CheckStatus::kSkipped, output};
            }
            // A sanitizer, abort() or exit() of the module ends the child
            // before the check could say anything: that is a crash too.
            return {CheckStatus::kCrashed,
                    WithOutput("crashed: ended with status " + std::to_string(child.exitCode) +
                                   " before the check gave its verdict",
                               output)};
        case ChildResult::Outcome::kCrashed:
            return {CheckStatus::kCrashed, WithOutput("crashed: " + child.description, output)};
        case ChildResult::Outcome::kTimedOut:
            return {CheckStatus::kTimedOut, WithOutput("time limit: " + child.description, output)};
        case ChildResult::Outcome::kNotStarted: break;
    }
    return {CheckStatus::kFailed, "the check could not be run: " + child.description};
}

// A check of the bridge has no run of its own here: the bridge runs it.
Verdict RunHere(const ValidateCheck& check, const CheckContext& context) {
    std::string failure;
    if (check.run == nullptr) {
        switch (RunBridgedCheck(context.modulePath, check.name, &failure)) {
            case BridgedVerdict::kPassed: return {CheckStatus::kPassed, std::string()};
            case BridgedVerdict::kSkipped: return {CheckStatus::kSkipped, failure};
            case BridgedVerdict::kFailed: break;
        }
        return {CheckStatus::kFailed, failure};
    }
    const bool passed = check.run(context, &failure);
    return {passed ? CheckStatus::kPassed : CheckStatus::kFailed, failure};
}

struct ValidateRequest {
    std::string modulePath;
    std::vector<std::string> checks;
    long long seed = kDefaultSeed;
    std::string format = "text";
    std::string junitPath;
    std::string artifactFolder;
    bool list = false;
    bool onlyFailed = false;
    bool inProcess = false;
    bool quiet = false;
    double timeLimit = kDefaultTimeLimitSeconds;
};

CheckRecord RunOne(const ValidateCheck& check, const ValidateRequest& request,
                   const CheckContext& context) {
    const auto start = std::chrono::steady_clock::now();
    const Verdict verdict =
        request.inProcess ? RunHere(check, context) : RunInChild(check, context, request.timeLimit);
    CheckRecord record;
    record.name = check.name;
    record.summary = check.summary;
    record.status = verdict.status;
    record.message = verdict.message;
    record.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    record.seed = context.seed;
    return record;
}

// The line on a terminal that says which check runs, "[3/17] check NAME ...",
// and is wiped before anything else is printed. Shown on standard error
// only when it is a terminal: a file or a pipe receives nothing of it.
class CheckProgress {
public:
    CheckProgress(bool shown, std::size_t total) : shown_(shown), total_(total) {}
    CheckProgress(const CheckProgress&) = delete;
    CheckProgress& operator=(const CheckProgress&) = delete;
    ~CheckProgress() { Wipe(); }

    void Running(const char* name) {
        if (!shown_) {
            return;
        }
        Wipe();
        ++done_;
        static_cast<void>(std::fprintf(stderr, "[%zu/%zu] check %s ...", done_, total_, name));
        static_cast<void>(std::fflush(stderr));
        showing_ = true;
    }

    // Wipes the line, so that the next one printed starts clean.
    void Wipe() {
        if (showing_) {
            // Back to the line's start and erase to its end.
            static_cast<void>(std::fputs("\r\x1b[K", stderr));
            static_cast<void>(std::fflush(stderr));
            showing_ = false;
        }
    }

private:
    bool shown_;
    std::size_t total_;
    std::size_t done_ = 0;
    bool showing_ = false;
};

// The folder path names, as the system reads it ("." for a bare name).
std::filesystem::path FolderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// Why a file cannot be written at path, or empty when it can: its folder is
// there and is a folder, path is no folder, and the system lets it be opened
// for writing. Nothing is left behind: a file the probe made is removed.
std::string UnwritableFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::path folder = FolderOf(path);
    if (!std::filesystem::exists(folder, error)) {
        return "no such directory";
    }
    if (!std::filesystem::is_directory(folder, error)) {
        return folder.string() + " is not a directory";
    }
    if (std::filesystem::is_directory(path, error)) {
        return "it is a directory";
    }
    const bool existed = std::filesystem::exists(path, error);
    bool opened = false;
    {
        std::ofstream probe(path, std::ios::binary | std::ios::app);
        opened = probe.is_open();
    }
    if (!opened) {
        return "it cannot be opened for writing";
    }
    if (!existed) {
        std::filesystem::remove(path, error);
    }
    return std::string();
}

// Why the artifact folder cannot be had, or empty: it is a folder, or its
// own folder is there to make it in when a check first needs it.
std::string UnwritableFolder(const std::string& path) {
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        return std::filesystem::is_directory(path, error) ? std::string() : "it is not a directory";
    }
    const std::filesystem::path folder = FolderOf(path);
    if (!std::filesystem::is_directory(folder, error)) {
        return std::filesystem::exists(folder, error) ? folder.string() + " is not a directory"
                                                      : "no such directory";
    }
    return std::string();
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string* error) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.flush()) {
        const std::string reason = UnwritableFile(path);
        *error = "cannot write " + path + ": " + (reason.empty() ? "the write failed" : reason);
        return false;
    }
    return true;
}

// The checks for the module at path: a module of the MSVC C++ ABI has the
// bridge's, each without a run of its own here; names holds their names.
// False, with *error one line, when the bridge's checks cannot be had.
bool ChecksFor(const std::string& path, std::vector<std::string>* names,
               std::vector<ValidateCheck>* checks, std::string* error) {
    if (!RunsThroughBridge(path)) {
        *checks = ValidateChecks();
        return true;
    }
    if (!BridgedCheckNames(path, names, error)) {
        return false;
    }
    checks->clear();
    for (const std::string& name : *names) {
        checks->push_back({name.c_str(), kBridgedCheckSummary, nullptr});
    }
    return true;
}

// --list: each check's name and summary, as lines or as one JSON object
// {"checks": [{"name": ..., "summary": ...}, ...]}.
int ListChecks(const std::vector<ValidateCheck>& all, bool text) {
    nlohmann::ordered_json checks = nlohmann::ordered_json::array();
    for (const ValidateCheck& check : all) {
        if (text) {
            std::printf("%-28s %s\n", check.name, check.summary);
        } else {
            checks.push_back({{"name", check.name}, {"summary", check.summary}});
        }
    }
    if (!text) {
        const nlohmann::ordered_json document = {{"checks", checks}};
        static_cast<void>(std::fputs((document.dump(2) + "\n").c_str(), stdout));
    }
    return kExitSuccess;
}

// Why a destination of request cannot be written ("--junit: cannot write
// PATH: REASON"), or empty when each can.
std::string UnwritableDestination(const ValidateRequest& request) {
    if (!request.junitPath.empty()) {
        const std::string reason = UnwritableFile(request.junitPath);
        if (!reason.empty()) {
            return "--junit: cannot write " + request.junitPath + ": " + reason;
        }
    }
    if (!request.artifactFolder.empty()) {
        const std::string reason = UnwritableFolder(request.artifactFolder);
        if (!reason.empty()) {
            return "--artifacts: cannot write " + request.artifactFolder + ": " + reason;
        }
    }
    return std::string();
}

bool IsCheck(const ValidateCheck* check, const ValidateCheck* other) {
    return other != nullptr && std::strcmp(check->name, other->name) == 0;
}

// Runs the gate check (when there is one) and then each selected check, in
// order, handing each record to report; when the gate fails, the others are
// reported skipped without running.
// gateSelected: gate is among selected, so that its record is reported
// whatever it says.
template <typename Report>
void RunSelected(const std::vector<const ValidateCheck*>& selected, const ValidateCheck* gate,
                 bool gateSelected, const ValidateRequest& request, const CheckContext& context,
                 CheckProgress& progress, const Report& report) {
    CheckRecord gateRecord;
    gateRecord.status = CheckStatus::kPassed;
    if (gate != nullptr) {
        progress.Running(gate->name);
        gateRecord = RunOne(*gate, request, context);
        if (gateSelected || gateRecord.status != CheckStatus::kPassed) {
            report(gateRecord);
        }
    }
    for (const ValidateCheck* check : selected) {
        if (IsCheck(check, gate)) {
            continue;
        }
        if (gateRecord.status != CheckStatus::kPassed) {
            CheckRecord skipped;
            skipped.name = check->name;
            skipped.summary = check->summary;
            skipped.status = CheckStatus::kSkipped;
            skipped.message = std::string("not run: the check ") + kGateCheck + " failed";
            skipped.seed = context.seed;
            report(skipped);
            continue;
        }
        progress.Running(check->name);
        report(RunOne(*check, request, context));
    }
}

int Validate(const ValidateRequest& request) {
    // Every destination is judged before the first check runs.
    const std::string unwritable = UnwritableDestination(request);
    if (!unwritable.empty()) {
        return Failure(unwritable);
    }
    std::vector<std::string> names;
    std::vector<ValidateCheck> all;
    std::string error;
    if (!ChecksFor(request.modulePath, &names, &all, &error)) {
        return Failure(error);
    }
    if (request.list) {
        return ListChecks(all, request.format == "text");
    }
    std::vector<const ValidateCheck*> selected;
    std::string unmatched;
    if (!SelectChecks(all, request.checks, &selected, &unmatched)) {
        return UsageError("--check: no check is named \"" + Echoed(unmatched) +
                          "\" (see validate --list)");
    }
    const bool text = request.format == "text";
    CheckContext context;
    context.modulePath = request.modulePath;
    context.seed = static_cast<std::uint32_t>(request.seed);
    context.artifactFolder = request.artifactFolder;
    // Without --artifacts, a folder of this run's own, made before any check
    // runs (each child is given its name) and removed at the end when no
    // check kept anything in it.
    const bool ownFolder = context.artifactFolder.empty();
    std::string folderError;
    if (ownFolder &&
        !MakeTemporaryFolder("qorhost-validate-", &context.artifactFolder, &folderError)) {
        return Failure("validate: no folder for what a failing check keeps: " + folderError +
                       " (--artifacts FOLDER names one)");
    }

    ValidateRun run;
    run.modulePath = request.modulePath;
    run.seed = context.seed;
    // The bridge's checks have no gate: the bridge opened the module above.
    const ValidateCheck* gate = names.empty() ? FindValidateCheck(kGateCheck) : nullptr;
    const bool gateSelected =
        std::any_of(selected.begin(), selected.end(),
                    [gate](const ValidateCheck* check) { return IsCheck(check, gate); });
    CheckProgress progress(!request.quiet && IsTerminal(stderr),
                           selected.size() + (gate != nullptr && !gateSelected ? 1 : 0));
    const auto report = [&](const CheckRecord& record) {
        progress.Wipe();
        run.records.push_back(record);
        if (text && (record.status != CheckStatus::kPassed || !request.onlyFailed)) {
            static_cast<void>(std::fputs(RecordText(record).c_str(), stdout));
            static_cast<void>(std::fflush(stdout));
        }
    };
    if (text) {
        std::printf("validating %s (seed %lu)\n", request.modulePath.c_str(),
                    static_cast<unsigned long>(context.seed));
    }
    RunSelected(selected, gate, gateSelected, request, context, progress, report);
    progress.Wipe();

    if (ownFolder) {
        // Removes the folder only when it is empty.
        std::error_code kept;
        std::filesystem::remove(context.artifactFolder, kept);
    }
    const CheckCounts counts = CountChecks(run.records);
    if (text) {
        std::printf("%s\n", CountsText(counts).c_str());
    } else {
        static_cast<void>(std::fputs(RunJson(run).c_str(), stdout));
    }
    static_cast<void>(std::fflush(stdout));
    if (!request.junitPath.empty() && !WriteTextFile(request.junitPath, RunJUnit(run), &error)) {
        return Failure(error);
    }
    return AllPassed(counts) ? kExitSuccess : kExitFailure;
}

struct CheckRequest {
    std::string name;
    CheckContext context;
    long long seed = 0;
};

int RunOneCheck(CheckRequest& request) {
    if (RunsThroughBridge(request.context.modulePath)) {
        std::string message;
        const BridgedVerdict verdict =
            RunBridgedCheck(request.context.modulePath, request.name, &message);
        if (verdict == BridgedVerdict::kPassed) {
            return kExitSuccess;
        }
        std::printf("%s\n", message.c_str());
        return verdict == BridgedVerdict::kSkipped ? kExitCheckSkipped : kExitCheckFailed;
    }
    const ValidateCheck* check = FindValidateCheck(request.name);
    if (check == nullptr) {
        return UsageError("there is no check named \"" + Echoed(request.name) +
                          "\" (see validate --list)");
    }
    request.context.seed = static_cast<std::uint32_t>(request.seed);
    std::string failure;
    if (check->run(request.context, &failure)) {
        return kExitSuccess;
    }
    std::printf("%s\n", failure.c_str());
    return kExitCheckFailed;
}

// A seed is any 32-bit unsigned number; a long may hold only 31 bits.
bool ParseSeed(const std::string& text, long long* seed) {
    if (text.empty() || text.size() > 10 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (value > 0xFFFFFFFFull) {
        return false;
    }
    *seed = static_cast<long long>(value);
    return true;
}

CLI::Option* AddSeedOption(CLI::App& command, long long* seed) {
    return command
        .add_option_function<std::string>(
            "--seed",
            [seed](const std::string& text) {
                if (!ParseSeed(text, seed)) {
                    throw BadArgument("--seed takes a whole number from 0 to 4294967295, not \"" +
                                      Echoed(text) + "\"");
                }
            },
            "where the random inputs of the checks start; a failure names the seed it ran with "
            "(0 to 4294967295)")
        ->type_name("N")
        ->default_str(std::to_string(*seed));
}

}  // namespace

void AddValidateCommand(CommandLine& line) {
    auto request = std::make_shared<ValidateRequest>();
    CLI::App& command = line.Add("validate", "run the checks against a channel module",
                                 [request] { return Validate(*request); });
    request->modulePath = DefaultModulePath();
    AddModuleArgument(command, &request->modulePath);
    command
        .add_option("--check", request->checks,
                    "run only this check, or those a pattern with * and ? matches (may be given "
                    "more than once)")
        ->type_name("NAME")
        // One name an occurrence, so that MODULE may follow --check NAME.
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->default_str("every check");
    AddSeedOption(command, &request->seed);
    AddFormatOption(command, &request->format);
    command
        .add_option("--junit", request->junitPath, "also write the verdicts to FILE as JUnit XML")
        ->type_name("FILE");
    command
        .add_option("--artifacts", request->artifactFolder,
                    "where a failing check keeps the bytes it compared")
        ->type_name("FOLDER")
        ->default_str("a new folder in the system's temporary folder");
    command.add_flag("--list", request->list, "list the checks and run none");
    command.add_flag("--only-failed", request->onlyFailed,
                     "print only the checks that fail (in the text; the JSON holds every check)");
    command.add_flag("--quiet", request->quiet,
                     "no line on the terminal saying which check runs (standard error shows it "
                     "only when it is a terminal)");
    command.add_flag("--in-process", request->inProcess,
                     "run every check in qorhost's own process, not each in a child");
    AddSecondsOption(command, "--time-limit", kLongestTimeLimitSeconds, &request->timeLimit,
                     "how long one check may run in its child");
}

void AddValidateCheckCommand(CommandLine& line) {
    auto request = std::make_shared<CheckRequest>();
    CLI::App& command = line.Add("validate-check", "", [request] { return RunOneCheck(*request); });
    command.add_option("NAME", request->name, "a check's name")->required();
    command.add_option("MODULE", request->context.modulePath, "a channel module")->required();
    command.add_option("SEED", request->seed, "the seed")->required();
    command.add_option("FOLDER", request->context.artifactFolder, "the artifact folder")
        ->required();
}

}  // namespace qorhost
