// What a module file is, read from its headers and its export names before
// any loader sees it: a Linux shared object or a Windows DLL, for which
// machine, and in which C++ ABI its class was built. A module this host
// cannot call is refused with that description, never loaded: a GNU C++
// host calling into a module of the platform's usual Windows C++ ABI would
// take one table of virtual operations for the other.
#pragma once

#include <string>

#include "host/platform/export.h"

namespace refhost {

struct ModuleFileKind {
    enum class Format { kUnknown, kElf, kPe };
    enum class Abi { kUnknown, kGnu, kMsvc };

    Format format = Format::kUnknown;
    // "x86-64", "32-bit x86", "AArch64", ... or "machine 0x1C4" when unnamed.
    std::string machine;
    // A Windows DLL rather than a program (true for every ELF file).
    bool dll = false;
    // Told by the exported names of a Windows DLL: decorated (??...) for the
    // platform's usual C++ ABI, mangled (_Z...) for the GNU one. Every ELF
    // file is kGnu.
    Abi abi = Abi::kUnknown;
    // The exported name that tells abi; empty for an ELF file or kUnknown.
    std::string abiName;
};

// Reads the kind of the module file at path. False, with *error one line
// without the path ("it is a FIFO, not a regular file", "permission
// denied"), when the file is not a regular file that can be read; a file of
// neither format is read as Format::kUnknown.
QOR_HOST_API bool ReadModuleFileKind(const std::string& path, ModuleFileKind* kind,
                                     std::string* error);

// What kind is, as a phrase: "a Windows DLL for 32-bit x86 built in the
// MSVC C++ ABI (it exports ??0Mev_DX8_MaterialChannel@@QAE@XZ)", "a Linux
// shared object for x86-64".
QOR_HOST_API std::string ModuleKindText(const ModuleFileKind& kind);

// Empty when this build's loader can load a module of kind and this host can
// call it (a file of neither format is left to the loader); otherwise the
// reason, "it is ... : ...", naming what the file is and what this host runs.
QOR_HOST_API std::string ForeignModuleReason(const ModuleFileKind& kind);

// Why the Windows module at path does not load for want of a DLL it imports:
// "it imports NAME, which is not beside it or on the search path"; empty
// when each is to be found, or elsewhere than in the Windows build.
QOR_HOST_API std::string MissingImportReason(const std::string& path);

}  // namespace refhost
