// The few symbols the compiler and the platform's headers expect of a C
// runtime, for the binaries of the MSVC-ABI build.
#include <windows.h>

// After windows.h, which declares GUID and IID.
#include <cguid.h>

extern "C" {

// Any object that uses floating point refers to this; its value is unused.
int _fltused = 0x9875;

// A pure virtual operation was called (an object used during its own
// construction or destruction): nothing sensible can go on.
int __cdecl _purecall() { __builtin_trap(); }

// Declared by <cguid.h>; the platform keeps it in a uuid library, which this
// build does not link.
const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// The table of std::type_info, which every type descriptor of the run-time
// type information points to. Nothing calls through it: the platform's
// typeid and dynamic_cast compare descriptors by their decorated names, and
// static descriptors are never destroyed. Named by its decorated name, as the
// C runtime would define it.
extern const void* const typeInfoTable[1] __asm__("??_7type_info@@6B@") = {nullptr};

}  // extern "C"
