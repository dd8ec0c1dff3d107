/*
 * Turns the CLI11 description of the command line into two texts, a bash script and a manual page,
 * each built as one string and printed to stdout. Both start from ListedCommands and read names,
 * groups, type names and defaults from the App, so an option's type name decides how its value
 * completes as well as how it prints. For the script, CommandCase builds one shell branch per
 * command, and BashCompletion sets the branches in a fixed frame whose variables they fill. For
 * the page, UsageOf, OptionHeading and OptionText supply the pieces, with Roff escaping the plain
 * text. AddDocumentCommands ties both to commands that read the App only when they run.
 */
#include "tools/qorhost/commands/command_documents.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "tools/qorhost/commands/commands.h"

namespace qorhost {

namespace {

// The commands qorhost's help lists, in its order; a command without a
// group is for qorhost's own use.
std::vector<const CLI::App*> ListedCommands(const CLI::App& app) {
    std::vector<const CLI::App*> commands;
    // The filter accepts everything but is needed: without one, CLI11 answers only the subcommands
    // parsed in this run.
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        if (!command->get_group().empty()) {
            commands.push_back(command);
        }
    }
    return commands;
}

// Every name an option is given by: "-o", "--output".
std::vector<std::string> OptionNames(const CLI::Option& option) {
    std::vector<std::string> names;
    // CLI11 keeps names without their dashes, so they are put back here. Short names come first,
    // which gives "-o, --output" in the manual and "-o|--output" in the script.
    for (const std::string& name : option.get_snames()) {
        names.push_back("-" + name);
    }
    for (const std::string& name : option.get_lnames()) {
        names.push_back("--" + name);
    }
    return names;
}

// A flag expects no value.
bool TakesValue(const CLI::Option& option) { return option.get_expected_max() != 0; }

// The words of a value that is one of a few, from its name as the help
// shows it ("text|json", "checker|dark|R,G,B": the words in lower case).
std::vector<std::string> ValueWords(const CLI::Option& option) {
    std::vector<std::string> words;
    const std::string type = option.get_type_name();
    // A type name without a bar, such as FILE, is a placeholder rather than a choice; CompletionOf
    // then looks at the name itself.
    if (type.find('|') == std::string::npos) {
        return words;
    }
    std::stringstream parts(type);
    std::string word;
    while (std::getline(parts, word, '|')) {
        const bool lower = std::all_of(word.begin(), word.end(),
                                       [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
        // "checker|dark|R,G,B" gives checker and dark; R,G,B fails on its capitals and commas. The
        // test for empty is needed because all_of holds for an empty word. A digit also rules a
        // word out.
        if (lower && !word.empty()) {
            words.push_back(word);
        }
    }
    return words;
}

// What completes a value of an option: kind is "files", "folders",
// "words" (then words holds them) or "" for nothing.
struct ValueCompletion {
    // Written into the script as "value=" and this text, so each kind must match an arm of "case
    // $value" in BashCompletion.
    std::string kind;
    std::vector<std::string> words;
};

// Words win over placeholder names. FILE is matched as a prefix, so that FILE.png counts as a file
// too, while FOLDER and MODULE must match exactly. Any other type leaves kind empty.
ValueCompletion CompletionOf(const CLI::Option& option) {
    ValueCompletion completion;
    completion.words = ValueWords(option);
    const std::string type = option.get_type_name();
    if (!completion.words.empty()) {
        completion.kind = "words";
    } else if (type == "FOLDER") {
        completion.kind = "folders";
    } else if (type.rfind("FILE", 0) == 0 || type == "MODULE") {
        completion.kind = "files";
    }
    return completion;
}

// The space suits the lists given to compgen -W, the bar the patterns of a shell case.
std::string Joined(const std::vector<std::string>& words, const char* separator = " ") {
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) {
            text += separator;
        }
        text += word;
    }
    return text;
}

// Text for man(7): backslashes and hyphens escaped, and a line that would
// start with a control character kept as text.
std::string Roff(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '\\') {
            escaped += "\\e";
        } else if (c == '-') {
            escaped += "\\-";
        } else {
            escaped += c;
        }
    }
    // Done after the loop, which would otherwise escape the backslash of "\&" itself. The mark
    // prints nothing but keeps the dot or quote from being first on the line: ".qsc" becomes
    // "\&.qsc".
    if (!escaped.empty() && (escaped[0] == '.' || escaped[0] == '\'')) {
        escaped = "\\&" + escaped;
    }
    return escaped;
}

// "usage: qorhost render [OPTIONS] [MODULE]" from the command's own help.
std::string UsageOf(const CLI::App& app, const CLI::App& command) {
    std::stringstream help(command.help(app.get_name()));
    std::string line;
    while (std::getline(help, line)) {
        // The lower-case "usage" is the label that CommandLine's constructor sets, and 7 is the
        // length of "usage: ". If the label changes, no line matches and the page falls back to
        // the bare "qorhost render" form below.
        if (line.rfind("usage: ", 0) == 0) {
            return line.substr(7);
        }
    }
    return app.get_name() + " " + command.get_name();
}

// The option as the help names it, with its value: "-o, --output FILE.png".
std::string OptionHeading(const CLI::Option& option) {
    // The font marks stay outside Roff, which would turn their backslashes into printed ones.
    // Names are bold; operands and value names are italic.
    if (option.get_positional()) {
        return "\\fI" + Roff(option.get_name()) + "\\fR";
    }
    std::string heading;
    for (const std::string& name : OptionNames(option)) {
        heading += (heading.empty() ? "" : ", ") + ("\\fB" + Roff(name) + "\\fR");
    }
    if (TakesValue(option) && !option.get_type_name().empty()) {
        heading += " \\fI" + Roff(option.get_type_name()) + "\\fR";
    }
    return heading;
}

// The text is put together plain and escaped once at the end, so that the dashes in needed
// options' names and in defaults are covered as well.
std::string OptionText(const CLI::Option& option) {
    std::string text = option.get_description();
    if (option.get_required()) {
        text += " (required)";
    }
    for (const CLI::Option* needed : option.get_needs()) {
        text += " (needs " + needed->get_name() + ")";
    }
    if (!option.get_default_str().empty()) {
        text += " (default: " + option.get_default_str() + ")";
    }
    return Roff(text);
}

// The branch of the completion's "case $command" for command: its options,
// and what completes the value of each that takes one.
std::string CommandCase(const CLI::App& command) {
    // An option -o, --output with type FILE.png adds "-o --output" to the names and the arm
    // "-o|--output) value=files ;;". One named --format with type text|json adds the arm
    // "--format) value=words words="text json" ;;".
    std::vector<std::string> optionNames;
    std::string cases;
    std::string unoffered;
    for (const CLI::Option* option : command.get_options()) {
        // Operands have no dashed name to offer; the script completes them with file names.
        if (option->get_positional()) {
            continue;
        }
        const std::vector<std::string> own = OptionNames(*option);
        // Added before the flag test, so that flags are offered too although they get no arm.
        optionNames.insert(optionNames.end(), own.begin(), own.end());
        if (!TakesValue(*option)) {
            continue;
        }
        const ValueCompletion value = CompletionOf(*option);
        const std::string pattern = Joined(own, "|");
        if (value.kind.empty()) {
            // A number or a colour: nothing to offer.
            unoffered += (unoffered.empty() ? "" : "|") + pattern;
            continue;
        }
        cases += "        ";
        cases += pattern;
        cases += ") value=";
        cases += value.kind;
        if (!value.words.empty()) {
            cases += " words=\"" + Joined(value.words) + "\"";
        }
        cases += " ;;\n";
    }
    // These options share one arm. Without value=none the script would go on to its last step and
    // offer file names where a number or colour belongs.
    if (!unoffered.empty()) {
        cases += "        " + unoffered + ") value=none ;;\n";
    }
    std::string branch =
        "    " + command.get_name() + ")\n      options=\"" + Joined(optionNames) + "\"\n";
    if (!cases.empty()) {
        branch += "      case $prev in\n" + cases + "      esac\n";
    }
    return branch + "      ;;\n";
}

}  // namespace

// Names and words go into the script unescaped, inside double quotes or as case patterns, so they
// must hold no spaces or characters special to the shell.
std::string BashCompletion(const CLI::App& app) {
    const std::vector<const CLI::App*> commands = ListedCommands(app);
    std::vector<std::string> names;
    names.reserve(commands.size());
    for (const CLI::App* command : commands) {
        names.push_back(command->get_name());
    }
    std::ostringstream out;
    // The script settles the command first, then a value awaited by the previous word, then
    // options if the current word starts with a dash, and operands last. The value comes before
    // the dash test because CLI11 takes whatever follows such an option as its value. mapfile -t
    // reads one reply per line, which keeps file names with spaces whole.
    out << "# bash completion for " << app.get_name() << ", written by " << app.get_name()
        << " print-bash-completion from its own command line.\n"
        << "_qorhost() {\n"
        << "  local cur=${COMP_WORDS[COMP_CWORD]} prev=\"\" command=\"\" i\n"
        << "  [ \"$COMP_CWORD\" -gt 0 ] && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
        << "  COMPREPLY=()\n"
        << "  # The command is the first word after qorhost.\n"
        << "  [ \"$COMP_CWORD\" -gt 1 ] && command=${COMP_WORDS[1]}\n"
        << "  if [ -z \"$command\" ]; then\n"
        << "    mapfile -t COMPREPLY < <(compgen -W \"" << Joined(names)
        << " help --help --version\" -- \"$cur\")\n"
        << "    return\n"
        << "  fi\n"
        << "  local options=\"\" value=\"\" words=\"\" operands=files\n"
        << "  case $command in\n";
    // Each branch sets options and perhaps value and words, which the frame declared just before.
    // They must stand ahead of the "*) return" arm, which ends completion for a word that is no
    // listed command.
    for (const CLI::App* command : commands) {
        out << CommandCase(*command);
    }
    // CommandLine::Run handles help itself, so it is not among the added commands and needs its
    // own arm. It takes one operand, hence the test for word 2.
    out << "    help) operands=commands ;;\n"
        << "    *) return ;;\n"
        << "  esac\n"
        << "  case $value in\n"
        << "    none) return ;;\n"
        << "    words) mapfile -t COMPREPLY < <(compgen -W \"$words\" -- \"$cur\"); return ;;\n"
        << "    folders) mapfile -t COMPREPLY < <(compgen -d -- \"$cur\"); return ;;\n"
        << "    files) mapfile -t COMPREPLY < <(compgen -f -- \"$cur\"); return ;;\n"
        << "  esac\n"
        << "  if [[ $cur == -* ]]; then\n"
        << "    mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
        << "  elif [ \"$operands\" = commands ]; then\n"
        << "    [ \"$COMP_CWORD\" -eq 2 ] &&\n"
        << "      mapfile -t COMPREPLY < <(compgen -W \"" << Joined(names) << "\" -- \"$cur\")\n"
        << "  else\n"
        << "    mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
        << "  fi\n"
        << "}\n"
        << "complete -o filenames -F _qorhost " << app.get_name() << "\n";
    return out.str();
}

std::string ManualPage(const CLI::App& app, const std::string& version) {
    const std::string& name = app.get_name();
    std::ostringstream out;
    // The NAME line takes the app's description from two characters after its first colon:
    // "qorhost: loads channel modules" gives "loads channel modules". The description must
    // therefore keep its "name: " start. The prose on "--" and repeated options is written by hand
    // and has to follow the settings in CommandLine's constructor.
    out << ".\\\" Written by " << name << " print-manual-page from its own command line.\n"
        << ".TH QORHOST 1 \"\" \"" << name << " " << Roff(version) << "\" \"User Commands\"\n"
        << ".SH NAME\n"
        << name << " \\- "
        << Roff(app.get_description().substr(app.get_description().find(':') + 2)) << "\n"
        << ".SH SYNOPSIS\n"
        << ".B " << name << "\n.I COMMAND\n[\\fIARGUMENTS\\fR] [\\fIOPTIONS\\fR]\n.br\n"
        << ".B " << name << " help\n[\\fICOMMAND\\fR]\n.br\n"
        << ".B " << name << " \\-\\-version\n"
        << ".SH DESCRIPTION\n"
        << Roff(name +
                " loads a channel module as the engine does, renders with it, draws "
                "previews and sheets of its material through Direct3D 8 (in the Windows "
                "build), saves, loads and dumps scenes, and validates modules.")
        << "\n.PP\n"
        << Roff(
               "Each command takes its own arguments and options; \"--\" ends the options, and "
               "what follows it is an argument even when it starts with a dash. An option "
               "given twice takes its last value.")
        << "\n"
        << ".SH COMMANDS\n";
    for (const CLI::App* command : ListedCommands(app)) {
        // The full stop is added here, so summaries are written without one.
        out << ".SS \"" << Roff(UsageOf(app, *command)) << "\"\n"
            << Roff(command->get_description()) << ".\n";
        // The arguments first, then the options group by group, as the
        // help orders them; -h, --help is the same for every command.
        std::vector<std::string> groups = {"Arguments"};
        // Groups are kept in order of first appearance, each once.
        for (const CLI::Option* option : command->get_options()) {
            if (!option->get_positional() &&
                std::find(groups.begin(), groups.end(), option->get_group()) == groups.end()) {
                groups.push_back(option->get_group());
            }
        }
        for (const std::string& group : groups) {
            // The heading waits for the first option actually printed, since a group may hold
            // nothing but the help flag, which is skipped.
            bool headed = false;
            for (const CLI::Option* option : command->get_options()) {
                const std::string in = option->get_positional() ? "Arguments" : option->get_group();
                if (in != group || option->get_name() == "--help" ||
                    option->get_lnames() == std::vector<std::string>{"help"}) {
                    continue;
                }
                if (!headed) {
                    out << ".PP\n\\fI" << Roff(group) << ":\\fR\n";
                    headed = true;
                }
                // .TP takes the next line as the tag and what follows as its indented text, so the
                // heading has to stay on a single line.
                out << ".TP\n" << OptionHeading(*option) << "\n" << OptionText(*option) << "\n";
            }
        }
    }
    // Repeats by hand the meanings in kExitStatusText of command_line.cpp; change both together.
    out << ".SH EXIT STATUS\n"
        << ".TP\n.B 0\nsuccess\n"
        << ".TP\n.B 1\na module, scene or check failed\n"
        << ".TP\n.B 2\na bad command line; the error and where the help is are on standard "
           "error\n"
        << ".SH SEE ALSO\n"
        << Roff(name + " help COMMAND, or " + name +
                " COMMAND --help, prints a command's help as this page gives it.")
        << "\n";
    return out.str();
}

}  // namespace qorhost

namespace qorhost {

// The commands keep a pointer to line, so it must stay at the same address until Run has finished.
// As the App is read only then, commands added after this call are in the documents too.
void AddDocumentCommands(CommandLine& line) {
    // Hidden (no summary): the build runs them to write the installed files.
    const CommandLine* whole = &line;
    line.Add("print-bash-completion", "", [whole] {
        static_cast<void>(std::fputs(BashCompletion(whole->App()).c_str(), stdout));
        return kExitSuccess;
    });
    line.Add("print-manual-page", "", [whole] {
        static_cast<void>(std::fputs(ManualPage(whole->App(), QORHOST_VERSION).c_str(), stdout));
        return kExitSuccess;
    });
}

}  // namespace qorhost
