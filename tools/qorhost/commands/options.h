// The kinds of value qorhost's options take, each read and range-checked by
// its own rule before anything is computed from it. A refused value is a
// usage error (BadArgument) that names the option, what it takes and the
// value given, cut to a readable length.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "host/platform/d3d8_types.h"
#include "tools/qorhost/material/material_inputs.h"

namespace qorhost {

// An argument as an error message quotes it: at most limit characters and
// then the whole length, control characters escaped, so that the error
// stays one readable line.
inline constexpr std::size_t kEchoedLength = 64;
std::string Echoed(const std::string& argument, std::size_t limit = kEchoedLength);

// Reads a whole text as a decimal integer from min to max. False for
// anything else, leaving *value alone.
bool ParseCount(const std::string& text, long min, long max, long* value);

// "R,G,B": three floats as ParseFloat reads them.
bool ParseTriple(const std::string& text, D3DXVECTOR3* value);

// A whole number from min to max into *target, which the caller keeps alive
// as long as the command. unit names what is counted in the error ("a whole
// number of pixels from 16 to 4096").
CLI::Option* AddCountOption(CLI::App& command, const std::string& name, long min, long max,
                            const std::string& unit, long* target, const std::string& help);

// A number of seconds, greater than 0 and at most most, into *target.
CLI::Option* AddSecondsOption(CLI::App& command, const std::string& name, double most,
                              double* target, const std::string& help);

// Any float, nan, inf and -0 included, into *target.
CLI::Option* AddFloatOption(CLI::App& command, const std::string& name,
                            std::optional<float>* target, const std::string& help);

// Three floats R,G,B into *target.
CLI::Option* AddTripleOption(CLI::App& command, const std::string& name,
                             std::optional<D3DXVECTOR3>* target, const std::string& help);

// The material value options (--diffuse, --emissive, --specular, --power,
// --alpha, --texture-factor) into *inputs.
void AddMaterialValueOptions(CLI::App& command, MaterialInputs* inputs);

// The module of every command that loads one: the optional MODULE argument
// (after the command's other arguments), or --module MODULE, the form save
// and load took before and every command still accepts; the path of a
// channel module into *path, which keeps its default (the module built
// beside qorhost) when neither is given.
void AddModuleArgument(CLI::App& command, std::string* path);

// -o,--output FILE.png into *path, required: a name that does not end in
// ".png" (in any case) is refused, since a PNG is all that is written.
CLI::Option* AddPngOutputOption(CLI::App& command, std::string* path);

// --format text|json into *format ("text" unless given).
CLI::Option* AddFormatOption(CLI::App& command, std::string* format);

// Whether path ends in ".png", in any case.
bool HasPngExtension(const std::string& path);

// The most frames render and load evaluate in one run.
inline constexpr long kMostFrames = 1000000;
// --frames N, from 1 to kMostFrames, into *frames.
CLI::Option* AddFrameCountOption(CLI::App& command, long* frames);

// --trace into *trace and --quiet into *quiet, which exclude each other:
// render and load print every call, or only their summary line.
void AddTraceAndQuietFlags(CLI::App& command, bool* trace, bool* quiet);

}  // namespace qorhost
