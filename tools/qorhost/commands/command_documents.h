// The documents made from qorhost's own command line, so that they cannot
// drift from it: a bash completion script and a manual page. The build
// writes both with the hidden commands print-bash-completion and
// print-manual-page, and installs them.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace qorhost {

// A bash script that completes qorhost's commands (those its help lists),
// each command's options, the words of an option whose value is one of a
// few ("--format text|json"), file names for files, modules and folders,
// and the command after "qorhost help".
std::string BashCompletion(const CLI::App& app);

// qorhost(1) in man(7) markup: its synopsis, every command listed in its
// help with its usage, arguments and options (each with its default), and
// the exit status. version goes into the page's footer.
std::string ManualPage(const CLI::App& app, const std::string& version);

}  // namespace qorhost
