// qorhost's command line, parsed by CLI11: the commands and how their usage
// errors are told (the exit codes and BadArgument are usage_error.h's).
//
// A command is added by a function of its own source (AddRenderCommand and
// the others in commands.h), which declares its arguments and options on
// the CLI::App that Add answers and binds them to a request that its run
// function reads:
//
//     auto request = std::make_shared<RenderRequest>();
//     CLI::App& command = line.Add("render", "evaluate ...", [request] { return Render(*request);
//     }); AddFrameCountOption(command, &request->frames); command.add_flag("--trace",
//     request->trace, "print every call ...");
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

#include "tools/qorhost/commands/usage_error.h"

namespace qorhost {

class CommandLine {
public:
    CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // Adds the command name. run is called once, after the whole command
    // line has parsed cleanly, and answers the exit code. The CLI::App
    // answered takes the command's arguments and options and lives as long
    // as this CommandLine. A command whose summary is empty is left out of
    // the help (it is for qorhost's own use).
    CLI::App& Add(const std::string& name, const std::string& summary, std::function<int()> run);

    // Parses the command line, runs the command it names and answers the
    // process exit code: 0 for --help, 2 with the error and the usage on
    // stderr for a bad command line, else what the command answers.
    int Run(int argc, char** argv);

    // qorhost and its commands as declared, for the documents made from
    // them (command_documents.h).
    const CLI::App& App() const { return app_; }

private:
    // qorhost help [COMMAND].
    int Help(int argc, char** argv);
    // The exit code of a usage error or a help request during parsing.
    int ParseFailure(const CLI::ParseError& error, CLI::App* command, int argc, char** argv);

    CLI::App app_;
    std::vector<std::pair<CLI::App*, std::function<int()>>> commands_;
};

}  // namespace qorhost
