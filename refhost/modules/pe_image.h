// What a Windows module file says of itself in its headers, its import table
// and its export table, read from its bytes: which machine it is for, the
// DLLs it imports (so that a module the loader refuses for a missing DLL can
// be told by the DLL's name) and the names it exports (which tell the C++
// ABI it was built in). Plain byte reading, so every build can tell a
// Windows module when it is given one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace refhost {

struct PeHeaders {
    // The file header's machine: 0x14C for 32-bit x86, 0x8664 for x86-64.
    std::uint32_t machine;
    // A DLL rather than a program.
    bool dll;
    // PE32+ (a 64-bit image) rather than PE32.
    bool pe32Plus;
};

// The headers of the PE image in bytes. False, leaving *headers alone, when
// the bytes are not such an image.
bool ReadPeHeaders(const std::vector<std::uint8_t>& bytes, PeHeaders* headers);

// The DLL names of the import table of the PE image in bytes (a module file
// as it is on disk), in table order. False, leaving *names alone, when the
// bytes are not such an image or any offset, size or name runs past them.
bool ReadImportedDllNames(const std::vector<std::uint8_t>& bytes, std::vector<std::string>* names);

// The names of the export table of the PE image in bytes, in table order;
// none for an image without the table. False, leaving *names alone, as for
// ReadImportedDllNames.
bool ReadExportedNames(const std::vector<std::uint8_t>& bytes, std::vector<std::string>* names);

}  // namespace refhost
