// Moving a float from one place in memory to another with all its bits.
//
// Where floating-point values go through the x87 unit (32-bit x86 without
// SSE math, as the GNU toolchain builds it by default), the compilers copy
// a float with an x87 load and store, and the x87 load turns a signalling
// NaN into a quiet one. The channel passes values through unchanged, so
// where a value only moves through memory (an argument on the stack, a
// vector returned through memory, a stored member) it copies the four bytes
// there. Reading the source as volatile bytes keeps the compiler from
// folding the copy back into a float load, which it does with a plain
// memcpy at -O2. The four reads are written out rather than looped: a
// by-value argument that the compiler copies on entry (the three vectors of
// SetMaterialStruct, which clang hands over as separate floats in the
// platform's usual ABI) is then read at fixed offsets, so the optimiser at
// -Os too reads the argument where it lies instead of an x87 copy of it.
// Elsewhere a float copy keeps its bits as it is.
#pragma once

#include <cstring>

namespace float_bits {

#if (defined(__i386__) || defined(_M_IX86)) && !defined(__SSE_MATH__)
inline void Copy(float& to, const float& from) {
    static_assert(sizeof(float) == 4, "a float is four bytes");
    const volatile unsigned char* source = reinterpret_cast<const volatile unsigned char*>(&from);
    const unsigned char bytes[sizeof(float)] = {source[0], source[1], source[2], source[3]};
    std::memcpy(&to, bytes, sizeof bytes);
}
#else
inline void Copy(float& to, const float& from) { to = from; }
#endif

}  // namespace float_bits
