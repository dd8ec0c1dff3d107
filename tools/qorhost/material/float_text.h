// Floats as qorhost reads them from the command line and prints them.
#pragma once

#include <cstdint>
#include <string>

namespace qorhost {

// Reads a whole text as a 32-bit float: decimal or hexadecimal notation, or
// "nan", "inf", "infinity" with an optional sign (any case); "-0" keeps its
// sign. False, leaving *value alone, for an empty text, trailing characters
// or a finite number too large for a float.
bool ParseFloat(const std::string& text, float* value);

// Six significant digits, or as many more as it takes to read back the
// same float; "nan", "-nan", "inf", "-inf" and "-0" for those values.
std::string FormatFloat(float value);

// The float's bits as 0x followed by eight upper-case hexadecimal digits.
std::string FloatBitsText(float value);
// The same for bits held as an integer. Prefer it where a signalling NaN
// may be among them: a float passed by value on 32-bit x86 may be quieted.
std::string BitsText(std::uint32_t bits);

std::uint32_t FloatBits(float value);
float FloatFromBits(std::uint32_t bits);

}  // namespace qorhost
