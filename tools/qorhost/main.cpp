// qorhost: loads channel modules as the engine does, renders, previews,
// saves, loads, dumps and validates with them.

#include <cstdio>
#include <string>
#include <vector>

#include "tools/qorhost/commands.h"
#include "tools/qorhost/crash_reporting.h"

namespace {

struct Command {
    const char* name;
    int (*run)(qorhost::ArgumentList&);
};

constexpr Command kCommands[] = {
    {"describe", qorhost::RunDescribe},
    {"render", qorhost::RunRender},
    {"preview", qorhost::RunPreview},
    {"sheet", qorhost::RunSheet},
    {"save", qorhost::RunSave},
    {"load", qorhost::RunLoad},
    {"dump", qorhost::RunDump},
    {"validate", qorhost::RunValidate},
    {"validate-check", qorhost::RunValidateCheck},
};

}  // namespace

int main(int argc, char** argv) {
    qorhost::ReportCrashesByExitCode();
    if (argc < 2) {
        return qorhost::UsageError("no command given");
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        qorhost::PrintUsage(stdout);
        return qorhost::kExitSuccess;
    }
    for (const Command& command : kCommands) {
        if (name == command.name) {
            qorhost::ArgumentList args(std::vector<std::string>(argv + 2, argv + argc));
            const int status = command.run(args);
            static_cast<void>(std::fflush(stdout));
            return status;
        }
    }
    return qorhost::UsageError("unknown command \"" + name + "\"");
}
