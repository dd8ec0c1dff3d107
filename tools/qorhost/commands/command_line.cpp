#include "tools/qorhost/commands/command_line.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <utility>

#include "tools/qorhost/commands/commands.h"
#include "tools/qorhost/commands/options.h"

namespace qorhost {

namespace {

constexpr const char* kExitStatusText =
    "Exit status: 0 success, 1 a module, scene or check failed, 2 a bad command line.\n";

// The most of a parser's own message that a usage error repeats.
constexpr std::size_t kLongestParserMessage = 240;

// The help of command, as "usage: qorhost COMMAND ..." and its options.
std::string HelpOf(const CLI::App& app, const CLI::App* command) {
    return command == nullptr ? app.help() : command->help(app.get_name());
}

// CLI11's layout of an option, with its default after its description
// rather than glued to its value's name, so that every default reads alike.
class HelpFormatter : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* option) const override {
        std::string opts;
        if (option->get_type_size() != 0) {
            if (!option->get_type_name().empty()) {
                opts += " " + get_label(option->get_type_name());
            }
            if (option->get_required()) {
                opts += " " + get_label("REQUIRED");
            }
        }
        for (const CLI::Option* needed : option->get_needs()) {
            opts += " (needs " + needed->get_name() + ")";
        }
        return opts;
    }

    std::string make_option_desc(const CLI::Option* option) const override {
        std::string description = option->get_description();
        if (!option->get_default_str().empty()) {
            description += " (default: " + option->get_default_str() + ")";
        }
        return description;
    }
};

bool IsHelpFlag(const std::string& argument) {
    return argument == "-h" || argument == "--help" || argument == "help";
}

// What command takes besides its options, for the error about one argument
// too many.
std::string OperandsOf(const CLI::App& command) {
    const std::vector<const CLI::Option*> operands =
        command.get_options([](const CLI::Option* option) { return option->get_positional(); });
    if (operands.empty()) {
        return "no arguments besides its options";
    }
    bool allRequired = true;
    std::string names;
    for (const CLI::Option* operand : operands) {
        allRequired = allRequired && operand->get_required();
        names += (names.empty() ? "" : " ") + operand->get_name();
    }
    return (allRequired ? "exactly " : "at most ") + names;
}

// The usage error for the first argument that command did not take, or an
// empty text when it took them all.
std::string ExtraArgumentError(const CLI::App& command) {
    std::vector<std::string> extras = command.remaining();
    // CLI11 keeps the "--" that ends the options among the extras, though it
    // took every argument after it as an argument of the command.
    const auto mark = std::find(extras.begin(), extras.end(), "--");
    if (mark != extras.end()) {
        extras.erase(mark);
    }
    if (extras.empty()) {
        return std::string();
    }
    const std::string& first = extras.front();
    if (first.size() > 1 && first[0] == '-') {
        return command.get_name() + " does not take \"" + Echoed(first) + "\"";
    }
    return command.get_name() + " takes " + OperandsOf(command) + ", not \"" + Echoed(first) + "\"";
}

}  // namespace

CommandLine::CommandLine() : app_("qorhost: loads channel modules as the engine does", "qorhost") {
    app_.formatter(std::make_shared<HelpFormatter>());
    app_.get_formatter()->label("Usage", "usage");
    app_.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app_.get_formatter()->label("Positionals", "Arguments");
    app_.get_formatter()->column_width(34);
    app_.require_subcommand(1);
    // A path such as /scenes/red.qsc is an argument under Windows too; the
    // commands inherit this when they are added.
    app_.allow_windows_style_options(false);
    app_.add_flag("--version", "print qorhost's version (and the module's, in the Windows build)");
    // An option given twice takes its last value, as most tools do.
    app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app_.footer(std::string(kExitStatusText) +
                "qorhost help COMMAND shows the command's own arguments and options;\n"
                "-- ends the options: what follows it is an argument.\n");
}

CLI::App& CommandLine::Add(const std::string& name, const std::string& summary,
                           std::function<int()> run) {
    CLI::App* command = app_.add_subcommand(name, summary);
    command->footer(kExitStatusText);
    // The group is the heading of the command list in qorhost --help; an
    // empty one hides the command.
    command->group(summary.empty() ? "" : "Commands");
    // Unknown options and arguments one too many are collected rather than
    // refused by CLI11, so that the error can say which command refused them.
    command->allow_extras();
    command->allow_windows_style_options(false);
    commands_.emplace_back(command, std::move(run));
    return *command;
}

int CommandLine::Run(int argc, char** argv) {
    SetHelpCommand(std::string());
    if (argc < 2) {
        return UsageError("no command given");
    }
    const std::string name = argv[1];
    if (name == "help") {
        return Help(argc, argv);
    }
    if (name == "--version") {
        if (argc > 2) {
            return UsageError("--version takes no arguments, not \"" + Echoed(argv[2]) + "\"");
        }
        PrintVersion();
        return kExitSuccess;
    }
    const auto named = std::find_if(commands_.begin(), commands_.end(), [&name](const auto& entry) {
        return entry.first->get_name() == name;
    });
    CLI::App* command = named == commands_.end() ? nullptr : named->first;
    if (command != nullptr) {
        SetHelpCommand(name);
    }
    if (command == nullptr && !IsHelpFlag(name)) {
        return UsageError("unknown command \"" + Echoed(name) + "\"");
    }
    try {
        app_.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return ParseFailure(error, command, argc, argv);
    }
    // A help flag in place of the command ended in ParseFailure: a command is named here.
    const std::string extra = ExtraArgumentError(*command);
    if (!extra.empty()) {
        return UsageError(extra);
    }
    const int status = named->second();
    static_cast<void>(std::fflush(stdout));
    return status;
}

// qorhost help [COMMAND]: qorhost's help, or that of one command.
int CommandLine::Help(int argc, char** argv) {
    if (argc > 3) {
        return UsageError("help takes at most COMMAND, not \"" + Echoed(argv[3]) + "\"");
    }
    if (argc < 3) {
        std::cout << HelpOf(app_, nullptr);
        return kExitSuccess;
    }
    const std::string name = argv[2];
    for (const auto& entry : commands_) {
        // A hidden command (no group) has no help of its own to show.
        if (entry.first->get_name() == name && !entry.first->get_group().empty()) {
            std::cout << HelpOf(app_, entry.first);
            return kExitSuccess;
        }
    }
    return UsageError("help: there is no command \"" + Echoed(name) + "\"");
}

int CommandLine::ParseFailure(const CLI::ParseError& error, CLI::App* command, int argc,
                              char** argv) {
    if (dynamic_cast<const CLI::Success*>(&error) != nullptr) {
        std::cout << HelpOf(app_, command);
        return kExitSuccess;
    }
    if (dynamic_cast<const BadArgument*>(&error) != nullptr) {
        return UsageError(error.what());
    }
    if (command == nullptr) {
        return UsageError(Echoed(error.what(), kLongestParserMessage));
    }
    // CLI11 takes whatever follows an option as its value, so a value can
    // only be missing after the last argument, or after its "=".
    const std::string lastArgument = argv[argc - 1];
    const std::string last = lastArgument.substr(0, lastArgument.find('='));
    const CLI::Option* lastOption = command->get_option_no_throw(last);
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && lastOption != nullptr &&
        lastOption->get_expected_min() > 0) {
        return UsageError(Echoed(last) + " needs a value");
    }
    // An argument after "--" that the command has no place for comes back
    // to qorhost itself, which takes none.
    const std::vector<std::string> unplaced = app_.remaining();
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr && !unplaced.empty()) {
        return UsageError(command->get_name() + " takes " + OperandsOf(*command) + ", not \"" +
                          Echoed(unplaced.front()) + "\"");
    }
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        for (const CLI::Option* option : command->get_options()) {
            if (!option->get_required() || option->count() > 0) {
                continue;
            }
            if (option->get_positional()) {
                return UsageError(command->get_name() + " needs " + option->get_description());
            }
            const std::string name = option->get_snames().empty()
                                         ? "--" + option->get_lnames().front()
                                         : "-" + option->get_snames().front();
            return UsageError(command->get_name() + " needs " + name + " " +
                              option->get_type_name());
        }
    }
    return UsageError(Echoed(error.what(), kLongestParserMessage));
}

}  // namespace qorhost
