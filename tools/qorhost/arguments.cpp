/*
 * Turns command-line words into checked values. ArgumentList keeps a position that only moves
 * forward; TakePositional and TakeValueFlag look before they take, so a word that is not theirs
 * stays for the next reader. ParseCount and ParseTriple write their result only after the whole
 * text has passed, so a failed parse leaves the caller's value as it was. TakeValue,
 * TakeFrameCount and TakeValueFlag also put a message in *error when they fail.
 */
#include "tools/qorhost/arguments.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "tools/qorhost/float_text.h"

namespace qorhost {

ArgumentList::ArgumentList(std::vector<std::string> arguments)
    : arguments_(std::move(arguments)), next_(0) {}

bool ArgumentList::TakeValue(const std::string& flag, std::string* value, std::string* error) {
    // The next word is taken whatever it looks like, because a value may begin with a minus sign:
    // after --power, -1 and -inf are values, not flags.
    if (Done()) {
        *error = flag + " needs a value";
        return false;
    }
    *value = Take();
    return true;
}

std::optional<std::string> ArgumentList::TakePositional() {
    // Done() has to come first, since Peek() needs an argument to look at. rfind from position 0
    // can match only at the start, so "a-b" is positional, while a lone "-" is not.
    if (Done() || Peek().rfind('-', 0) == 0) {
        return std::nullopt;
    }
    return Take();
}

bool ParseCount(const std::string& text, long min, long max, long* value) {
    // strtol alone would accept leading blanks, a sign and trailing text; this refuses " 5", "+5"
    // and "5x" beforehand.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // strtol reports overflow through errno and does not clear it on success, so an old ERANGE
    // would make a good number fail.
    errno = 0;
    const long parsed = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || parsed < min || parsed > max) {
        return false;
    }
    *value = parsed;
    return true;
}

bool TakeFrameCount(ArgumentList& args, const std::string& flag, long* frames, std::string* error) {
    std::string text;
    if (!args.TakeValue(flag, &text, error)) {
        return false;
    }
    if (!ParseCount(text, 1, kMostFrames, frames)) {
        *error = flag + " takes a whole number from 1 to " + std::to_string(kMostFrames) +
                 ", not \"" + text + "\"";
        return false;
    }
    return true;
}

bool ParseTriple(const std::string& text, D3DXVECTOR3* value) {
    const std::string::size_type first = text.find(',');
    const std::string::size_type second =
        first == std::string::npos ? std::string::npos : text.find(',', first + 1);
    // The missing second comma is tested first: npos + 1 wraps to 0, and the search for a third
    // comma would start over at the front. "1,2" and "1,2,3,4" both stop here.
    if (second == std::string::npos || text.find(',', second + 1) != std::string::npos) {
        return false;
    }
    // Parsed into a local, so that a bad third number does not leave the first two in *value. For
    // "1,2,3" the commas are at 1 and 3, and the pieces start at 0, 2 and 4.
    D3DXVECTOR3 parsed;
    if (!ParseFloat(text.substr(0, first), &parsed.x) ||
        !ParseFloat(text.substr(first + 1, second - first - 1), &parsed.y) ||
        !ParseFloat(text.substr(second + 1), &parsed.z)) {
        return false;
    }
    *value = parsed;
    return true;
}

FlagResult TakeValueFlag(ArgumentList& args, MaterialInputs& inputs, std::string* error) {
    if (args.Done()) {
        return FlagResult::kNotMine;
    }
    const std::string flag = args.Peek();
    // Past the chain below exactly one of these is set; it selects both the parser and the input
    // to fill.
    std::optional<D3DXVECTOR3>* triple = nullptr;
    std::optional<float>* single = nullptr;
    if (flag == "--diffuse") {
        triple = &inputs.diffuse;
    } else if (flag == "--emissive") {
        triple = &inputs.emissive;
    } else if (flag == "--specular") {
        triple = &inputs.specular;
    } else if (flag == "--power") {
        single = &inputs.power;
    } else if (flag == "--alpha") {
        single = &inputs.alpha;
    } else if (flag == "--texture-factor") {
        single = &inputs.textureFactor;
    } else {
        return FlagResult::kNotMine;
    }
    // Taken only once the flag is known, which keeps kNotMine free of side effects. After kBad the
    // flag, and its value if there was one, are gone from args. A flag given twice keeps its later
    // value.
    args.Take();
    std::string text;
    if (!args.TakeValue(flag, &text, error)) {
        return FlagResult::kBad;
    }
    if (triple != nullptr) {
        D3DXVECTOR3 value;
        if (!ParseTriple(text, &value)) {
            *error = flag + " takes three floats R,G,B, not \"" + text + "\"";
            return FlagResult::kBad;
        }
        *triple = value;
    } else {
        float value;
        if (!ParseFloat(text, &value)) {
            *error = flag + " takes a float, not \"" + text + "\"";
            return FlagResult::kBad;
        }
        *single = value;
    }
    return FlagResult::kTaken;
}

void PrintUsage(std::FILE* out) {
    static_cast<void>(std::fputs(
        "usage: qorhost COMMAND [ARGUMENTS]\n"
        "\n"
        "  describe [MODULE]                    the module's descriptor and input slots\n"
        "  render [MODULE] [VALUES] [--frames N] [--trace]\n"
        "                                       evaluate the default scene, print what\n"
        "                                       reached the device each frame\n"
        "  preview [MODULE] [VALUES | --scene FILE [--index N]] -o FILE.png [--size N] [--blend]\n"
        "                                       a lit sphere through Direct3D 8 (Windows build)\n"
        "  sheet [MODULE] [VALUES] --across NAME=V1,V2,... [--down NAME=V1,V2,...]\n"
        "        -o FILE.png [--size N] [--blend]\n"
        "                                       a grid of previews, one a swept value\n"
        "  save FILE [VALUES] [--module MODULE] write the default scene to FILE\n"
        "  load FILE [--frames N] [--module MODULE] [--trace]\n"
        "                                       load a scene and render it\n"
        "  dump FILE                            list the chunks and blocks of a scene file\n"
        "  validate MODULE [--list] [--only-failed] [--in-process] [--time-limit SECONDS]\n"
        "                                       run the checks against a channel module\n"
        "\n"
        "VALUES: --diffuse R,G,B --emissive R,G,B --specular R,G,B --power P --alpha A\n"
        "        --texture-factor F (floats; nan, inf, -inf and -0 are accepted)\n"
        "MODULE defaults to the module built beside qorhost.\n"
        "Exit status: 0 success, 1 a module, scene or check failed, 2 a bad command line.\n",
        out));
}

}  // namespace qorhost
