// What the check program prints: whole lines on its standard output, made of
// parts of any length (a path can be longer than a TextLine holds).
#pragma once

#include <cstdint>

#include "hostlib/text_line.h"

namespace abi_check {

// Writes text as it is, with no line end.
void Write(const char* text);

inline const char* TextOf(const char* text) { return text; }
inline const char* TextOf(const TextLine& line) { return line.Text(); }

// The parts one after the other, then a line end.
template <typename... Parts>
void PrintLine(const Parts&... parts) {
    (Write(TextOf(parts)), ...);
    Write("\n");
}

inline TextLine Number(std::int32_t value) { return TextLine().AddInt(value); }

}  // namespace abi_check
