/*
 * Turns the raw command line into separate arguments, and those into the program's options. The
 * constructor writes the arguments one after another into a single buffer and notes where each
 * starts. ReadOptions stores pointers into that buffer, not copies, so the CommandLine must
 * outlive the Options filled from it. A failed allocation shows as a count of zero, which
 * ReadOptions refuses.
 */
#include "tests/abi_check/command_line.h"

#include <cstring>
#include <new>

namespace abi_check {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Copies the next argument from *from into *to (NUL-terminated) and moves
// both on. The rules of the platform's C runtime: blanks separate arguments
// outside quotes; 2n backslashes before a quote give n and the quote opens
// or closes; 2n+1 give n and a literal quote; other backslashes are literal;
// "" inside quotes is a literal quote.
void TakeArgument(const char** from, char** to) {
    const char* in = *from;
    char* out = *to;
    bool quoted = false;
    // An unclosed quote makes the argument run to the end of the text.
    while (*in != '\0' && (quoted || !IsBlank(*in))) {
        // What a run of backslashes means depends on the character after it, so the run is counted
        // before anything is written.
        int backslashes = 0;
        while (*in == '\\') {
            ++backslashes;
            ++in;
        }
        if (*in == '"') {
            // Three backslashes and a quote give one backslash and a literal quote; four give two
            // backslashes, and the quote opens or closes.
            for (int i = 0; i < backslashes / 2; ++i) {
                *out++ = '\\';
            }
            if (backslashes % 2 == 1) {
                *out++ = '"';
            } else if (quoted && in[1] == '"') {
                *out++ = '"';
                // Skips the first quote of the pair; the step shared below skips the second.
                // Quoting stays on, so "a""b" gives a"b.
                ++in;
            } else {
                quoted = !quoted;
            }
            ++in;
        } else {
            for (int i = 0; i < backslashes; ++i) {
                *out++ = '\\';
            }
            // Tested again because the run of backslashes may have ended at a separating blank or
            // at the terminator, which must not be copied.
            if (*in != '\0' && (quoted || !IsBlank(*in))) {
                *out++ = *in++;
            }
        }
    }
    *out++ = '\0';
    *from = in;
    *to = out;
}

}  // namespace

CommandLine::CommandLine(const char* text) : text_(nullptr), arguments_(nullptr), count_(0) {
    const std::size_t length = std::strlen(text);
    // No argument is longer than the text, and there are at most half as
    // many arguments as characters, plus one.
    text_ = new (std::nothrow) char[length + 1];
    // Each terminator takes the place of the blank after its argument, and the last takes the
    // extra byte: "a b" has 3 characters and fills 4 bytes with 2 arguments.
    arguments_ = new (std::nothrow) char*[length / 2 + 2];
    // One of the two may have been allocated; the destructor frees it, and deleting null does
    // nothing.
    if (text_ == nullptr || arguments_ == nullptr) {
        return;
    }
    char* out = text_;
    const char* in = text;
    while (true) {
        while (IsBlank(*in)) {
            ++in;
        }
        if (*in == '\0') {
            break;
        }
        arguments_[count_++] = out;
        TakeArgument(&in, &out);
    }
}

CommandLine::~CommandLine() {
    delete[] arguments_;
    delete[] text_;
}

// Stops at the first refusal, leaving the options read before it set, so the caller must test the
// result first.
bool ReadOptions(const CommandLine& line, Options* options) {
    if (line.Count() == 0) {
        options->error = "the command line could not be read";
        return false;
    }
    for (int i = 1; i < line.Count(); ++i) {
        const char* argument = line.Argument(i);
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0 ||
            std::strcmp(argument, "/?") == 0) {
            options->help = true;
        } else if (std::strcmp(argument, "--list") == 0) {
            options->list = true;
        } else if (std::strcmp(argument, "--version") == 0) {
            options->version = true;
        } else if (std::strcmp(argument, "--format") == 0 ||
                   std::strcmp(argument, "--junit") == 0) {
            if (i + 1 == line.Count()) {
                options->error = "this option needs a value:";
                options->offending = argument;
                return false;
            }
            // Advancing i keeps the value from being read as an argument of its own. It may begin
            // with a dash: "--junit --list" names a file "--list".
            const char* value = line.Argument(++i);
            // Only --format and --junit get here, so the third character tells them apart.
            if (argument[2] == 'j') {
                options->junit = value;
            } else if (std::strcmp(value, "json") == 0 || std::strcmp(value, "text") == 0) {
                options->json = value[0] == 'j';
            } else {
                options->error = "--format takes text or json, not";
                options->offending = value;
                return false;
            }
        } else if (argument[0] == '-' || argument[0] == '\0') {
            // An empty argument, written as "", ends here too rather than being taken as a module
            // path.
            options->error = "unknown option";
            options->offending = argument;
            return false;
        } else if (options->module != nullptr) {
            options->error = "more than one module given; the second is";
            options->offending = argument;
            return false;
        } else {
            options->module = argument;
        }
    }
    return true;
}

const char kUsage[] =
    "usage: abi_check.exe [--list] [--format text|json] [--junit FILE] [--version] [--help]\n"
    "                     [MODULE.dll]\n"
    "\n"
    "Checks a DX8 Material module built in the platform's usual C++ ABI the way\n"
    "a host of that ABI uses it: loads it, finds its entry points and its class\n"
    "by their exported names, calls every slot of the class's table, and drives\n"
    "it on Wine's or Windows' real Direct3D 8 device.\n"
    "\n"
    "  MODULE.dll  the module to check (default: 376A9C13-8D66-49EC-BAE5-D59BE13BC519.dll\n"
    "              beside this program, else in the folder above it)\n"
    "  --list      print the names of the checks and run none\n"
    "  --format F  text (a line per check, then the counts) or json (one document:\n"
    "              each check's status, passed, failed, crashed or skipped, and\n"
    "              the count of each), as qorhost validate gives them\n"
    "  --junit FILE  also write the verdicts to FILE as JUnit XML\n"
    "  --version   print the program's version\n"
    "  --help      print this text\n"
    "\n"
    "Exit status: 0 every check passed; 1 a check failed or crashed; 2 a bad command\n"
    "line, a JUnit file that cannot be written, a file that is not such a module, or\n"
    "a module or device that could not be had.\n";

}  // namespace abi_check
