// The check program's command line: split into arguments the way the
// platform's C runtime splits it for main (it has none of its own here), and
// read as the program's options.
#pragma once

namespace abi_check {

// The process's command line, split: argument 0 is the program.
class CommandLine {
public:
    // text: the whole command line, as GetCommandLineA answers it.
    explicit CommandLine(const char* text);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // 0 when there was no storage for the split.
    int Count() const { return count_; }
    // index: 0 to Count() - 1; owned by this object.
    const char* Argument(int index) const { return arguments_[index]; }

private:
    char* text_;
    char** arguments_;
    int count_;
};

struct Options {
    bool help = false;
    bool list = false;
    bool version = false;
    // --format json: one JSON document instead of lines.
    bool json = false;
    // --junit FILE, or null.
    const char* junit = nullptr;
    // The module named on the command line, or null for the default one.
    const char* module = nullptr;
    // Why the command line was refused, or null; `offending` is the
    // argument it names (may be null).
    const char* error = nullptr;
    const char* offending = nullptr;
};

// Reads --help (-h, /?), --list, --version, --format text|json, --junit FILE
// and at most one module path. False: the
// command line was refused, and options->error says why.
bool ReadOptions(const CommandLine& line, Options* options);

// The usage text, several lines.
extern const char kUsage[];

}  // namespace abi_check
