// What the validate checks share: opening the module without judging its
// descriptor (that is one check of its own), making channels, and telling
// failures with the numbers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/qor_channel.h"
#include "refhost/host/host.h"
#include "refhost/modules/module_library.h"
#include "tools/qorhost/material/float_text.h"
#include "tools/qorhost/validate/validate_checks.h"

namespace qorhost {

// The module with its entry points found, or null with *failure set.
std::unique_ptr<refhost::ModuleLibrary> OpenForCheck(const std::string& path, std::string* failure);

// A channel from InitDLL, adopted by host with the module's type record and
// its inputs created. Null, with *failure set, when InitDLL answers null or
// an input cannot be made.
Qor_Channel* NewChannelWithInputs(refhost::Host& host, const refhost::ModuleLibrary& module,
                                  std::string* failure);

// Writes what a check compared into context's artifact folder, as
// name.expected.qsc and name.actual.qsc, and answers the words that name
// both files for the failure ("expected bytes in ..., actual bytes in ..."),
// or why they could not be written.
std::string KeepComparedBytes(const CheckContext& context, const std::string& name,
                              const std::vector<std::uint8_t>& expected,
                              const std::vector<std::uint8_t>& actual);

// Sets *failure to text and answers false, so a check can `return Fail(...)`.
bool Fail(std::string* failure, const std::string& text);

// Draws floats for the checks: ordinary values, the edge cases (NaN with
// various payloads and signs, infinities, -0, denormals, the largest
// floats) and arbitrary bit patterns. Deterministic for a seed.
class FloatSource {
public:
    explicit FloatSource(std::uint32_t seed) : state_(seed != 0 ? seed : 1) {}
    // The next float's bits. Where the exact bits matter use these: a float
    // returned by value on 32-bit x86 passes the x87 unit, which quiets a
    // signalling NaN.
    std::uint32_t NextFloatBits();
    float Next() { return FloatFromBits(NextFloatBits()); }
    // Uniform random bits.
    std::uint32_t NextBits();

private:
    std::uint32_t state_;
};

}  // namespace qorhost
