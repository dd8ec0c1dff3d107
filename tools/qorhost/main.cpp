// qorhost: loads channel modules as the engine does, renders, previews,
// saves, loads, dumps and validates with them.

#include "tools/qorhost/commands/command_line.h"
#include "tools/qorhost/commands/commands.h"
#include "tools/qorhost/commands/standard_output.h"
#include "tools/qorhost/system/crash_reporting.h"

int main(int argc, char** argv) {
    qorhost::ReportCrashesByExitCode();
    qorhost::CommandLine line;
    qorhost::AddDescribeCommand(line);
    qorhost::AddRenderCommand(line);
    qorhost::AddPreviewCommand(line);
    qorhost::AddSheetCommand(line);
    qorhost::AddSaveCommand(line);
    qorhost::AddLoadCommand(line);
    qorhost::AddDumpCommand(line);
    qorhost::AddValidateCommand(line);
    qorhost::AddValidateCheckCommand(line);
    qorhost::AddDocumentCommands(line);
    return qorhost::FinishStandardOutput(line.Run(argc, argv));
}
