/*
 * Tells what kind of module a file is without loading it, and why this host could not load it.
 * ReadModuleFileKind reads the start of the file into memory, and ReadKind fills in format,
 * machine and C++ ABI from the PE or ELF headers and, for PE, the exported names. ModuleKindText
 * puts the result into words, and ForeignModuleReason compares it with this build's own format and
 * machine.
 */
#include "refhost/modules/module_file_kind.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "refhost/files/regular_file.h"
#include "refhost/modules/pe_image.h"

namespace refhost {

namespace {

// A module is small; a file past this size is read only as far as this,
// which holds the headers and the export table of any module there is.
constexpr std::uint64_t kMostBytesRead = 64ULL * 1024 * 1024;

constexpr std::uint32_t kPeI386 = 0x14C;
constexpr std::uint32_t kPeAmd64 = 0x8664;
constexpr std::uint32_t kPeArm64 = 0xAA64;
constexpr std::uint32_t kElfI386 = 3;
constexpr std::uint32_t kElfAmd64 = 62;
constexpr std::uint32_t kElfAarch64 = 183;

// Names a machine that has no text here by its number: 0x1C0 gives "machine 0x1C0".
std::string MachineNumber(std::uint32_t machine) {
    char text[32];
    static_cast<void>(std::snprintf(text, sizeof text, "machine 0x%X", machine));
    return text;
}

// Uses the same words as ElfMachine and OwnMachine, since ForeignModuleReason compares machines as
// text; a change to one must be made in all three.
std::string PeMachine(std::uint32_t machine) {
    switch (machine) {
        case kPeI386: return "32-bit x86";
        case kPeAmd64: return "x86-64";
        case kPeArm64: return "AArch64";
        default: return MachineNumber(machine);
    }
}

std::string ElfMachine(std::uint32_t machine) {
    switch (machine) {
        case kElfI386: return "32-bit x86";
        case kElfAmd64: return "x86-64";
        case kElfAarch64: return "AArch64";
        default: return MachineNumber(machine);
    }
}

// Searching backwards from position 0 tests that one place only, not the whole text.
bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

// The ABI the exported C++ names of a DLL were made in. A decorated name of
// the module's own class is taken first, then any C++ name.
void ReadAbi(const std::vector<std::string>& names, ModuleFileKind* kind) {
    // The second pass runs only when the first settled nothing. With the exports GetType and
    // ?Run@Tool@@QAEXXZ, pass 0 skips both because neither holds the class name; pass 1 passes
    // over GetType, which is undecorated, and takes the other as MSVC. With plain C names alone
    // the ABI stays unknown.
    for (int pass = 0; pass < 2 && kind->abi == ModuleFileKind::Abi::kUnknown; ++pass) {
        for (const std::string& name : names) {
            if (pass == 0 && name.find("Mev_DX8_MaterialChannel") == std::string::npos) {
                continue;
            }
            if (StartsWith(name, "??") || StartsWith(name, "?")) {
                kind->abi = ModuleFileKind::Abi::kMsvc;
            } else if (StartsWith(name, "_Z")) {
                kind->abi = ModuleFileKind::Abi::kGnu;
            } else {
                continue;
            }
            kind->abiName = name;
            break;
        }
    }
}

// Bytes that are neither PE nor ELF leave *kind as the caller set it. A PE file whose exports
// cannot be read still gets its format and machine, just no ABI.
void ReadKind(const std::vector<std::uint8_t>& bytes, ModuleFileKind* kind) {
    PeHeaders headers{};
    if (ReadPeHeaders(bytes, &headers)) {
        kind->format = ModuleFileKind::Format::kPe;
        kind->machine = PeMachine(headers.machine);
        kind->dll = headers.dll;
        std::vector<std::string> names;
        if (ReadExportedNames(bytes, &names)) {
            ReadAbi(names, kind);
        }
        return;
    }
    // The machine number is in bytes 18 and 19, so 20 bytes are the least that can be read here.
    if (bytes.size() >= 20 && bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' &&
        bytes[3] == 'F') {
        kind->format = ModuleFileKind::Format::kElf;
        // e_machine, in the byte order EI_DATA gives (2: big-endian).
        const bool big = bytes[5] == 2;
        // Little-endian bytes 0x3E 0x00 give 62, x86-64; a big-endian file holds the same number
        // as 0x00 0x3E.
        kind->machine = ElfMachine(big ? (std::uint32_t{bytes[18]} << 8) | bytes[19]
                                       : (std::uint32_t{bytes[19]} << 8) | bytes[18]);
        kind->dll = true;
        kind->abi = ModuleFileKind::Abi::kGnu;
    }
}

// This build's own kind of module.
#if defined(_WIN32)
constexpr ModuleFileKind::Format kOwnFormat = ModuleFileKind::Format::kPe;
#else
constexpr ModuleFileKind::Format kOwnFormat = ModuleFileKind::Format::kElf;
#endif

const char* OwnMachine() {
#if defined(__x86_64__) || defined(_M_X64)
    return "x86-64";
#elif defined(__i386__) || defined(_M_IX86)
    return "32-bit x86";
#elif defined(__aarch64__)
    return "AArch64";
#else
    return "";
#endif
}

}  // namespace

// True means that the file could be read, not that it is a module. error must not be null here,
// and *kind is untouched on failure.
bool ReadModuleFileKind(const std::string& path, ModuleFileKind* kind, std::string* error) {
    RegularFile file;
    std::string reason;
    const RegularFile::Fault fault = file.Open(path, &reason);
    if (fault != RegularFile::Fault::kNone) {
        *error = fault == RegularFile::Fault::kNotRegular
                     ? "it is " + reason + ", not a regular file"
                     : reason;
        return false;
    }
    // Capped before the cast, so that the size fits a 32-bit size_t too.
    const std::uint64_t size = file.Size() < kMostBytesRead ? file.Size() : kMostBytesRead;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::size_t got = 0;
    if (!bytes.empty() && !file.Read(bytes.data(), bytes.size(), &got, &reason)) {
        *error = reason;
        return false;
    }
    // Drops the zeros past what was really read, so that the header readers do not take them for
    // file content.
    bytes.resize(got);
    *kind = ModuleFileKind{};
    ReadKind(bytes, kind);
    return true;
}

std::string ModuleKindText(const ModuleFileKind& kind) {
    switch (kind.format) {
        case ModuleFileKind::Format::kElf: return "a Linux shared object for " + kind.machine;
        case ModuleFileKind::Format::kPe: {
            std::string text = std::string(kind.dll ? "a Windows DLL" : "a Windows program") +
                               " for " + kind.machine;
            if (kind.abi == ModuleFileKind::Abi::kMsvc) {
                text += " built in the MSVC C++ ABI (it exports " + kind.abiName + ")";
            } else if (kind.abi == ModuleFileKind::Abi::kGnu) {
                text += " built in the GNU C++ ABI (it exports " + kind.abiName + ")";
            }
            return text;
        }
        case ModuleFileKind::Format::kUnknown: break;
    }
    return "not a module file";
}

// An empty answer means no objection was found, which includes a file of unknown format and a DLL
// whose ABI could not be told. The tests go from the broadest mismatch to the narrowest and the
// first one is reported: a 32-bit MSVC DLL on an x86-64 Windows host is refused for its machine,
// and its ABI shows only in the description.
std::string ForeignModuleReason(const ModuleFileKind& kind) {
    if (kind.format == ModuleFileKind::Format::kUnknown) {
        return std::string();
    }
    const std::string what = "it is " + ModuleKindText(kind);
    if (kind.format != kOwnFormat) {
        return what + (kOwnFormat == ModuleFileKind::Format::kPe
                           ? ", which the Windows loader cannot load"
                           : ", which this system's loader cannot load");
    }
    if (kind.machine != OwnMachine()) {
        return what + ", and this host runs " + OwnMachine() + " modules only";
    }
    if (!kind.dll) {
        return what + ", not a DLL";
    }
    if (kind.abi == ModuleFileKind::Abi::kMsvc) {
        return what + ", and this host, built in the GNU C++ ABI, cannot call its class";
    }
    return std::string();
}

}  // namespace refhost
