// The command line: a reader over the arguments, the value flags shared by
// render, preview and save, and the usage text.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/platform/d3d8_types.h"

namespace qorhost {

// Process exit codes.
inline constexpr int kExitSuccess = 0;
// A module, scene or check failed.
inline constexpr int kExitFailure = 1;
// The command line was wrong; usage was printed.
inline constexpr int kExitUsage = 2;

// The values given with --diffuse, --emissive, --specular, --power, --alpha
// and --texture-factor. An unset value leaves its input as OneTimeInitialize
// wrote it.
struct MaterialInputs {
    std::optional<D3DXVECTOR3> diffuse;
    std::optional<D3DXVECTOR3> emissive;
    std::optional<D3DXVECTOR3> specular;
    std::optional<float> power;
    std::optional<float> alpha;
    std::optional<float> textureFactor;
};

// The arguments after the command's name, taken front to back.
class ArgumentList {
public:
    explicit ArgumentList(std::vector<std::string> arguments);

    bool Done() const { return next_ >= arguments_.size(); }
    // The next argument; requires !Done().
    const std::string& Peek() const { return arguments_[next_]; }
    std::string Take() { return arguments_[next_++]; }
    // The value after flag, which has just been taken. False, with *error
    // naming the flag, when none follows.
    bool TakeValue(const std::string& flag, std::string* value, std::string* error);
    // The next argument when it is no flag (does not start with "-").
    std::optional<std::string> TakePositional();

private:
    std::vector<std::string> arguments_;
    std::size_t next_;
};

enum class FlagResult {
    kTaken,    // a value flag and its value were taken into the inputs
    kNotMine,  // the next argument is not a value flag; nothing was taken
    kBad,      // a value flag with a missing or unreadable value; *error says which
};

// Takes one value flag at the front of args into inputs.
FlagResult TakeValueFlag(ArgumentList& args, MaterialInputs& inputs, std::string* error);

// A whole decimal integer from min to max. False for anything else.
bool ParseCount(const std::string& text, long min, long max, long* value);

// The most frames render and load evaluate in one run.
inline constexpr long kMostFrames = 1000000;

// The value of --frames, which has just been taken, into *frames: a whole
// number from 1 to kMostFrames. False, with *error saying what was wrong,
// for a missing or other value.
bool TakeFrameCount(ArgumentList& args, const std::string& flag, long* frames, std::string* error);

// "R,G,B": three floats as ParseFloat reads them.
bool ParseTriple(const std::string& text, D3DXVECTOR3* value);

void PrintUsage(std::FILE* out);

}  // namespace qorhost
