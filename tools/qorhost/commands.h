// The commands of qorhost. Each takes the arguments after its name and
// answers the process exit code (see arguments.h).
#pragma once

#include <string>

#include "tools/qorhost/arguments.h"

namespace qorhost {

int RunDescribe(ArgumentList& args);
int RunRender(ArgumentList& args);
int RunPreview(ArgumentList& args);
int RunSheet(ArgumentList& args);
int RunSave(ArgumentList& args);
int RunLoad(ArgumentList& args);
int RunDump(ArgumentList& args);
int RunValidate(ArgumentList& args);
// One check of validate, run in a child process that validate starts.
int RunValidateCheck(ArgumentList& args);

// Prints "qorhost: message" and the usage to stderr; answers kExitUsage.
int UsageError(const std::string& message);
// Prints "qorhost: message" to stderr; answers kExitFailure.
int Failure(const std::string& message);

}  // namespace qorhost
