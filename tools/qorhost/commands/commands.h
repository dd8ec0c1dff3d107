// The commands of qorhost. Each Add...Command declares its command, with its
// arguments and options, on the command line (see command_line.h).
#pragma once

#include <string>

#include "tools/qorhost/commands/command_line.h"

namespace qorhost {

void AddDescribeCommand(CommandLine& line);
void AddRenderCommand(CommandLine& line);
void AddPreviewCommand(CommandLine& line);
void AddSheetCommand(CommandLine& line);
void AddSaveCommand(CommandLine& line);
void AddLoadCommand(CommandLine& line);
void AddDumpCommand(CommandLine& line);
void AddValidateCommand(CommandLine& line);
// One check of validate, run in a child process that validate starts; left
// out of the help.
void AddValidateCheckCommand(CommandLine& line);

// The usage that UsageError prints after its message: the help of the
// command being run. CommandLine sets it before it parses.
void SetUsage(std::string usage);
// Prints "qorhost: message" and the usage to stderr; answers kExitUsage.
int UsageError(const std::string& message);
// Prints "qorhost: message" to stderr; answers kExitFailure.
int Failure(const std::string& message);

}  // namespace qorhost
