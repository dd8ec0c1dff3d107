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
// print-bash-completion and print-manual-page, the documents made from
// line's commands (command_documents.h); left out of the help. Added last,
// so that they see every command.
void AddDocumentCommands(CommandLine& line);

// The command whose help a usage error points to (empty: qorhost's own).
// CommandLine sets it before it parses.
void SetHelpCommand(std::string command);
// Prints "qorhost: message" and, on a line of its own, where the help is
// ("see 'qorhost render --help'") to stderr; answers kExitUsage.
int UsageError(const std::string& message);

// Prints qorhost's version, and in the Windows build the version resource
// of the module beside it, to stdout.
void PrintVersion();
// Prints "qorhost: message" to stderr; answers kExitFailure.
int Failure(const std::string& message);

}  // namespace qorhost
