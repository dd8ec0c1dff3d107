/*
 * Registers command-line options whose values are checked while the command line is parsed. Most
 * go through a callback that takes the raw text, parses it and either stores the result in the
 * caller's target or throws BadArgument with a sentence built by Refusal. The module path and the
 * two flags are bound straight to the caller's variables instead. Either way the command holds
 * pointers or references to those variables, so they must outlive it, and their values at
 * registration serve as the defaults.
 */
#include "tools/qorhost/commands/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "tools/qorhost/commands/usage_error.h"
#include "tools/qorhost/material/float_text.h"

namespace qorhost {

namespace {

// A refused frame count of 0 reads: --frames takes a whole number from 1 to 1000000, not "0". Only
// text comes from the user, so only text goes through Echoed.
std::string Refusal(const std::string& name, const std::string& takes, const std::string& text) {
    return name + " takes " + takes + ", not \"" + Echoed(text) + "\"";
}

std::string NumberText(double value) {
    char text[32];
    // %g keeps six significant digits and drops trailing zeros, so 2.5 stays 2.5 and 3600.0
    // becomes 3600.
    static_cast<void>(std::snprintf(text, sizeof text, "%g", value));
    return text;
}

}  // namespace

std::string Echoed(const std::string& argument, std::size_t limit) {
    std::string echoed;
    // The limit counts characters of the argument, not of the result: a tab counts as one but is
    // shown as the four characters \x09. With the default limit, an argument of 100 characters
    // shows its first 64 and then "... (100 characters)".
    const bool cut = argument.size() > limit;
    const std::size_t shown = cut ? limit : argument.size();
    for (std::size_t at = 0; at < shown; ++at) {
        // Without the cast, bytes from 0x80 up could be negative and pass for control characters;
        // as it is, they are copied unchanged.
        const unsigned char c = static_cast<unsigned char>(argument[at]);
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            static_cast<void>(std::snprintf(escaped, sizeof escaped, "\\x%02X", c));
            echoed += escaped;
        } else {
            echoed += static_cast<char>(c);
        }
    }
    if (cut) {
        echoed += "... (" + std::to_string(argument.size()) + " characters)";
    }
    return echoed;
}

bool ParseCount(const std::string& text, long min, long max, long* value) {
    // strtol would skip leading spaces, take a sign and stop at the first odd character. Allowing
    // digits alone rules all that out, so "-5", " 5" and "5x" are refused, while "007" is read as
    // 7.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // strtol sets errno on overflow but doesn't clear it on success, so an old ERANGE would make a
    // good number fail.
    errno = 0;
    const long parsed = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || parsed < min || parsed > max) {
        return false;
    }
    *value = parsed;
    return true;
}

bool ParseTriple(const std::string& text, D3DXVECTOR3* value) {
    const std::string::size_type first = text.find(',');
    const std::string::size_type second =
        first == std::string::npos ? std::string::npos : text.find(',', first + 1);
    // Exactly two commas are needed. In "1,0.5,0" they are at 1 and 5, so the middle piece starts
    // at 2 and is 5 - 1 - 1 = 3 characters long.
    if (second == std::string::npos || text.find(',', second + 1) != std::string::npos) {
        return false;
    }
    // Parsed into a local, so that a bad third number doesn't leave *value half changed.
    D3DXVECTOR3 parsed;
    if (!ParseFloat(text.substr(0, first), &parsed.x) ||
        !ParseFloat(text.substr(first + 1, second - first - 1), &parsed.y) ||
        !ParseFloat(text.substr(second + 1), &parsed.z)) {
        return false;
    }
    *value = parsed;
    return true;
}

CLI::Option* AddCountOption(CLI::App& command, const std::string& name, long min, long max,
                            const std::string& unit, long* target, const std::string& help) {
    // Built here and captured by value, as name is, because the callback runs during parsing,
    // after this function has returned.
    const std::string takes = unit + " from " + std::to_string(min) + " to " + std::to_string(max);
    return command
        .add_option_function<std::string>(
            name,
            [name, min, max, takes, target](const std::string& text) {
                if (!ParseCount(text, min, max, target)) {
                    throw BadArgument(Refusal(name, takes, text));
                }
            },
            help + " (" + std::to_string(min) + " to " + std::to_string(max) + ")")
        ->type_name("N")
        ->default_str(std::to_string(*target));
}

CLI::Option* AddSecondsOption(CLI::App& command, const std::string& name, double most,
                              double* target, const std::string& help) {
    const std::string takes = "a positive number of seconds up to " + NumberText(most);
    return command
        .add_option_function<std::string>(
            name,
            [name, most, takes, target](const std::string& text) {
                // The text is read with float precision and widened only for the comparison and
                // the store. Infinity passes the first test and fails the second for any finite
                // limit.
                float seconds = 0.0f;
                // Ordered comparisons: a NaN fails both.
                if (!ParseFloat(text, &seconds) || !(seconds > 0.0f) ||
                    !(static_cast<double>(seconds) <= most)) {
                    throw BadArgument(Refusal(name, takes, text));
                }
                *target = seconds;
            },
            help + " (above 0, at most " + NumberText(most) + ")")
        ->type_name("SECONDS")
        ->default_str(NumberText(*target));
}

CLI::Option* AddFloatOption(CLI::App& command, const std::string& name,
                            std::optional<float>* target, const std::string& help) {
    return command
        .add_option_function<std::string>(
            name,
            [name, target](const std::string& text) {
                // No range is checked. The optional stays empty when the option isn't given, which
                // keeps a given 0 apart from no value at all.
                float value;
                if (!ParseFloat(text, &value)) {
                    throw BadArgument(Refusal(name, "a float", text));
                }
                *target = value;
            },
            help)
        ->type_name("F");
}

CLI::Option* AddTripleOption(CLI::App& command, const std::string& name,
                             std::optional<D3DXVECTOR3>* target, const std::string& help) {
    return command
        .add_option_function<std::string>(
            name,
            [name, target](const std::string& text) {
                D3DXVECTOR3 value;
                // A text such as "1,2" is refused here and *target keeps what it had.
                if (!ParseTriple(text, &value)) {
                    throw BadArgument(Refusal(name, "three floats R,G,B", text));
                }
                *target = value;
            },
            help)
        ->type_name("R,G,B");
}

// The shared group puts the six options under one heading in the help, and that heading tells what
// happens to a value left out.
void AddMaterialValueOptions(CLI::App& command, MaterialInputs* inputs) {
    const std::string group =
        "Material values (floats; nan, inf, -inf and -0 are accepted; default: the value the "
        "module writes into its input)";
    AddTripleOption(command, "--diffuse", &inputs->diffuse, "the \"Diffuse\" input")->group(group);
    AddTripleOption(command, "--emissive", &inputs->emissive, "the \"Emmisive\" input")
        ->group(group);
    AddTripleOption(command, "--specular", &inputs->specular, "the \"Specular\" input")
        ->group(group);
    AddFloatOption(command, "--power", &inputs->power, "the \"Power\" input")->group(group);
    AddFloatOption(command, "--alpha", &inputs->alpha, "the \"Alpha Diffuse\" input")->group(group);
    AddFloatOption(command, "--texture-factor", &inputs->textureFactor,
                   "the \"Texture Blend Factor\" input")
        ->group(group);
}

// Both forms write to the same string, so they exclude each other; otherwise one would overwrite
// the other. Positional arguments are filled in the order they are added, so a command with a FILE
// must add it before calling this.
void AddModuleArgument(CLI::App& command, std::string* path) {
    CLI::Option* operand = command.add_option("MODULE", *path, "the channel module")->type_name("");
    operand->default_str("the one built beside qorhost");
    CLI::Option* option =
        command
            .add_option("--module", *path, "the same as MODULE (the older form of save and load)")
            ->type_name("MODULE");
    operand->excludes(option);
}

CLI::Option* AddFormatOption(CLI::App& command, std::string* format) {
    return command
        .add_option_function<std::string>(
            "--format",
            [format](const std::string& text) {
                // The comparison is exact, so "JSON" is refused.
                if (text != "text" && text != "json") {
                    throw BadArgument(Refusal("--format", "text or json", text));
                }
                *format = text;
            },
            "text for people, json for programs")
        ->type_name("text|json")
        ->default_str(*format);
}

bool HasPngExtension(const std::string& path) {
    static const std::string kExtension = ".png";
    // Besides guarding the substr below, this refuses a bare ".png", which has no name before the
    // extension.
    if (path.size() <= kExtension.size()) {
        return false;
    }
    const std::string tail = path.substr(path.size() - kExtension.size());
    // Only the path's side is lowered, since kExtension is lower case already: "out.PNG" matches.
    // The cast is needed because tolower is undefined for negative values other than EOF.
    return std::equal(tail.begin(), tail.end(), kExtension.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

CLI::Option* AddPngOutputOption(CLI::App& command, std::string* path) {
    return command
        .add_option_function<std::string>(
            "-o,--output",
            [path](const std::string& text) {
                // Checked during parsing, so a wrong name is reported before the command does any
                // work.
                if (!HasPngExtension(text)) {
                    throw BadArgument(Refusal("-o", "a file name ending in .png", text) +
                                      ": only PNG is written");
                }
                *path = text;
            },
            "the PNG file to write")
        ->type_name("FILE.png")
        ->required();
}

// The count already in *frames becomes the default shown in the help.
CLI::Option* AddFrameCountOption(CLI::App& command, long* frames) {
    return AddCountOption(command, "--frames", 1, kMostFrames, "a whole number", frames,
                          "how many frames to evaluate");
}

void AddTraceAndQuietFlags(CLI::App& command, bool* trace, bool* quiet) {
    // Kept in a variable so that --quiet can name it in excludes, which works in both directions
    // whichever flag comes first.
    CLI::Option* traceFlag =
        command.add_flag("--trace", *trace, "print every call between host and module");
    command
        .add_flag("--quiet", *quiet,
                  "print only the summary line, not what reached the device in each frame")
        ->excludes(traceFlag);
}

}  // namespace qorhost
