// compare_sequences: runs the sequence driver of several builds on the same
// seeded sequences and compares what they print, line by line and bit for
// bit. On a difference it shrinks the first sequence that differs to the
// fewest operations that still differ, and prints it with the command that
// replays it. Exit status 0 when every build printed the same, 1 on a
// difference, 2 when a build could not be run or printed no whole run.
//
//   compare_sequences [--seed S] [--count N] [--length L]
//                     --build NAME:BITS=COMMAND --build NAME:BITS=COMMAND ...
//
// COMMAND is run by the shell with the driver's arguments after it; BITS is
// 64 or 32. The first build is the one the others are compared with.

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Build {
    std::string name;
    int bits = 64;
    std::string command;
};

struct Run {
    bool whole = false;
    std::string error;
    // The lines of each sequence, its "sequence N" line first.
    std::vector<std::vector<std::string>> sequences;
};

// A driver's argument, quoted for the shell.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

Run RunBuild(const Build& build, const std::vector<std::string>& arguments) {
    std::string command = build.command;
    for (const std::string& argument : arguments) {
        command += " " + Quoted(argument);
    }
    Run run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        run.error = "could not start: " + command;
        return run;
    }
    std::string text;
    char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        text.append(buffer, got);
    }
    const int status = pclose(pipe);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.rfind("sequence ", 0) == 0) {
            run.sequences.emplace_back();
        } else if (line.rfind("done: ", 0) == 0) {
            run.whole = true;
            continue;
        }
        if (!run.sequences.empty()) {
            run.sequences.back().push_back(line);
        }
    }
    if (status != 0 || !run.whole) {
        run.whole = false;
        std::ostringstream why;
        why << build.name << " (" << command << ") ended with status "
            << (WIFEXITED(status) ? WEXITSTATUS(status) : -1)
            << (run.whole ? "" : " before its last line") << "; its last lines:\n";
        const std::size_t from = text.size() > 2000 ? text.size() - 2000 : 0;
        why << text.substr(from);
        run.error = why.str();
    }
    return run;
}

bool IsSignallingNaN(std::uint32_t bits) {
    return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x00400000u) == 0 &&
           (bits & 0x003FFFFFu) != 0;
}

// One line of the first build against one of another. They agree when they
// are the same, or, between a 64-bit and a 32-bit build, when they differ
// only in floats the channel returned by value ("r:" and eight digits),
// where the 32-bit one is the 64-bit one's signalling NaN made quiet: on
// 32-bit x86 such a float comes back in an x87 register, whose load quiets
// it. Nowhere else is a difference allowed.
bool Agree(const std::string& first, const std::string& other, bool x87Between) {
    if (first == other) {
        return true;
    }
    if (!x87Between || first.size() != other.size()) {
        return false;
    }
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (first[i] == other[i]) {
            continue;
        }
        const std::size_t token = first.rfind("r:", i);
        if (token == std::string::npos || i < token + 2 || i >= token + 10 ||
            token + 10 > first.size() || other.compare(token, 2, "r:") != 0) {
            return false;
        }
        const std::uint32_t a = std::stoul(first.substr(token + 2, 8), nullptr, 16);
        const std::uint32_t b = std::stoul(other.substr(token + 2, 8), nullptr, 16);
        if (!IsSignallingNaN(a) || b != (a | 0x00400000u)) {
            return false;
        }
        i = token + 9;
    }
    return true;
}

struct Difference {
    bool found = false;
    std::size_t sequence = 0;
    std::size_t line = 0;
    std::size_t build = 0;  // the other build
};

Difference FirstDifference(const std::vector<Build>& builds, const std::vector<Run>& runs) {
    Difference difference;
    const Run& first = runs[0];
    for (std::size_t s = 0; s < first.sequences.size(); ++s) {
        for (std::size_t b = 1; b < runs.size(); ++b) {
            const bool x87 = builds[0].bits != builds[b].bits;
            const std::vector<std::string>& mine = first.sequences[s];
            static const std::vector<std::string> kNone;
            const std::vector<std::string>& theirs =
                s < runs[b].sequences.size() ? runs[b].sequences[s] : kNone;
            const std::size_t lines = std::max(mine.size(), theirs.size());
            for (std::size_t l = 0; l < lines; ++l) {
                const std::string a = l < mine.size() ? mine[l] : "(nothing)";
                const std::string c = l < theirs.size() ? theirs[l] : "(nothing)";
                if (!Agree(a, c, x87)) {
                    difference.found = true;
                    difference.sequence = s;
                    difference.line = l;
                    difference.build = b;
                    return difference;
                }
            }
        }
    }
    if (runs[0].sequences.size() != runs.back().sequences.size()) {
        difference.found = true;
        difference.sequence = runs[0].sequences.size();
    }
    return difference;
}

// The words of a sequence's operations, from its "op N WORD name" lines.
std::vector<std::string> WordsOf(const std::vector<std::string>& sequence) {
    std::vector<std::string> words;
    for (const std::string& line : sequence) {
        if (line.rfind("op ", 0) == 0) {
            std::istringstream fields(line);
            std::string op, index, word;
            fields >> op >> index >> word;
            words.push_back(word);
        }
    }
    return words;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : ",") + word;
    }
    return text;
}

// Runs every build on the candidates, at most a few thousand characters of
// words per run (a Windows command line holds 32767); answers the index of
// the first candidate on which the builds differ, or -1. error: set when a
// build could not be run.
long FirstDiffering(const std::vector<Build>& builds,
                    const std::vector<std::vector<std::string>>& candidates, std::string* error) {
    std::size_t start = 0;
    while (start < candidates.size()) {
        std::vector<std::string> arguments;
        std::size_t characters = 0;
        std::size_t end = start;
        while (end < candidates.size() && (end == start || characters < 12000)) {
            arguments.push_back("--replay");
            arguments.push_back(Joined(candidates[end]));
            characters += arguments.back().size() + 10;
            ++end;
        }
        std::vector<Run> runs;
        for (const Build& build : builds) {
            runs.push_back(RunBuild(build, arguments));
            if (!runs.back().error.empty()) {
                *error = runs.back().error;
                return -1;
            }
        }
        const Difference difference = FirstDifference(builds, runs);
        if (difference.found) {
            return static_cast<long>(start + difference.sequence);
        }
        start = end;
    }
    return -1;
}

// Leaves out ever smaller runs of operations as long as the builds still differ.
std::vector<std::string> Shrink(const std::vector<Build>& builds, std::vector<std::string> words,
                                int* rounds, std::string* error) {
    std::size_t chunk = words.size() / 2;
    while (chunk >= 1 && words.size() > 1) {
        std::vector<std::vector<std::string>> candidates;
        for (std::size_t at = 0; at < words.size(); at += chunk) {
            std::vector<std::string> fewer(words.begin(), words.begin() + static_cast<long>(at));
            const std::size_t after = std::min(words.size(), at + chunk);
            fewer.insert(fewer.end(), words.begin() + static_cast<long>(after), words.end());
            if (!fewer.empty()) {
                candidates.push_back(fewer);
            }
        }
        ++*rounds;
        const long differing = FirstDiffering(builds, candidates, error);
        if (!error->empty()) {
            return words;
        }
        if (differing >= 0) {
            words = candidates[static_cast<std::size_t>(differing)];
            chunk = std::min(chunk, words.size() / 2 > 0 ? words.size() / 2 : 1);
        } else {
            chunk /= 2;
        }
    }
    return words;
}

void PrintSequence(const std::vector<Build>& builds, const std::vector<Run>& runs,
                   const Difference& difference) {
    const std::vector<std::string>& mine = runs[0].sequences[difference.sequence];
    const std::vector<std::string>& theirs = runs[difference.build].sequences[difference.sequence];
    std::cout << "the first difference, line " << difference.line + 1 << " of the sequence:\n";
    for (std::size_t l = 0; l < difference.line && l < mine.size(); ++l) {
        std::cout << "    " << mine[l] << "\n";
    }
    std::cout << "  " << builds[0].name << ": "
              << (difference.line < mine.size() ? mine[difference.line] : "(nothing)") << "\n";
    std::cout << "  " << builds[difference.build].name << ": "
              << (difference.line < theirs.size() ? theirs[difference.line] : "(nothing)") << "\n";
}

int Usage(const std::string& error) {
    std::cerr << "error: " << error << "\n"
              << "usage: compare_sequences [--seed S] [--count N] [--length L] "
                 "--build NAME:BITS=COMMAND --build NAME:BITS=COMMAND...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> driverArguments;
    std::vector<Build> builds;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 == argc) {
            return Usage("a value must follow " + option);
        }
        const std::string value = argv[++i];
        if (option == "--seed" || option == "--count" || option == "--length") {
            driverArguments.push_back(option);
            driverArguments.push_back(value);
        } else if (option == "--build") {
            const std::size_t colon = value.find(':');
            const std::size_t equals = value.find('=');
            if (colon == std::string::npos || equals == std::string::npos || equals < colon) {
                return Usage("not NAME:BITS=COMMAND: " + value);
            }
            Build build;
            build.name = value.substr(0, colon);
            const std::string bits = value.substr(colon + 1, equals - colon - 1);
            if (bits != "32" && bits != "64") {
                return Usage("BITS is 32 or 64, not " + bits);
            }
            build.bits = std::stoi(bits);
            build.command = value.substr(equals + 1);
            builds.push_back(build);
        } else {
            return Usage("unknown option " + option);
        }
    }
    if (builds.size() < 2) {
        return Usage("at least two builds are compared");
    }

    std::vector<Run> runs;
    for (const Build& build : builds) {
        runs.push_back(RunBuild(build, driverArguments));
        if (!runs.back().error.empty()) {
            std::cout << "error: " << runs.back().error << "\n";
            return 2;
        }
    }
    std::size_t operations = 0;
    for (const std::vector<std::string>& sequence : runs[0].sequences) {
        operations += WordsOf(sequence).size();
    }
    const Difference difference = FirstDifference(builds, runs);
    if (!difference.found) {
        std::cout << "the same in every build:";
        for (const Build& build : builds) {
            std::cout << " " << build.name;
        }
        std::cout << "; " << runs[0].sequences.size() << " sequences, " << operations
                  << " operations\n";
        return 0;
    }
    if (difference.sequence >= runs[0].sequences.size()) {
        std::cout << "DIFFERENT: the builds printed different numbers of sequences\n";
        return 1;
    }
    std::cout << "DIFFERENT: sequence " << difference.sequence << " differs between "
              << builds[0].name << " and " << builds[difference.build].name << "\n";
    PrintSequence(builds, runs, difference);

    const std::vector<std::string> words = WordsOf(runs[0].sequences[difference.sequence]);
    int rounds = 0;
    std::string error;
    const std::vector<std::string> shortest = Shrink(builds, words, &rounds, &error);
    if (!error.empty()) {
        std::cout << "error while shrinking: " << error << "\n";
        return 2;
    }
    std::cout << "shrunk from " << words.size() << " to " << shortest.size() << " operations in "
              << rounds << " rounds; replayed:\n";
    std::vector<Run> replays;
    for (const Build& build : builds) {
        replays.push_back(RunBuild(build, {"--replay", Joined(shortest)}));
    }
    const Difference shrunk = FirstDifference(builds, replays);
    if (shrunk.found && shrunk.sequence < replays[0].sequences.size()) {
        PrintSequence(builds, replays, shrunk);
    }
    std::cout << "replay it with:\n";
    for (const Build& build : builds) {
        std::cout << "  " << build.command << " --replay " << Joined(shortest) << "\n";
    }
    return 1;
}
